#!/usr/bin/env python3
"""What the engine writes where it runs, and the books a UCI GUI gives it.

Usage: uci_files_books.py ENGINE FIXTURE_DIR

Each case runs the engine in a fresh empty directory:
  - a UCI session (started with --uci, or with "uci" as the first line), --help and
    --version leave the directory as they found it, a game and a changed book included;
  - the console and XBoard keep their settings file and logs;
  - "Book File" naming a Polyglot book (made by polyglot make-book), a book of games out of
    order and a text that is no book: each file stays byte for byte as it was; the Polyglot
    book is played move for move, the book of games is played, the text is refused with an
    info string and the engine searches instead;
  - "Debug Log File" writes the conversation from the moment it is set (">> " the lines read,
    "<< " the lines written) to that file only, and stops at "<empty>".
"""

import hashlib
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time

TIMEOUT = 60
CONSOLE_FILES = {"quodrel.ini", "quodrellog.log", "quodrellog2.log"}
# The game of the Polyglot fixture (tests/data/books/one_game.pgn) in UCI coordinates.
FIXTURE_GAME = ("e2e4 g8f6 e4e5 d7d5 e5d6 e7d6 g1f3 f8e7 f1c4 e8g8 e1g1 b8c6 d2d4 c8g4 c2c3 "
                "f8e8 h2h3 g4h5 f1e1 d6d5").split()
UCI_GAME = ["uci", "isready", "setoption name Hash value 4", "ucinewgame",
            "position startpos moves e2e4 e7e5", "go depth 4",
            "setoption name Book File value missing.bin", "setoption name OwnBook value true",
            "setoption name Search value designed", "position startpos moves d2d4", "go depth 2",
            "quit"]


class Failure(Exception):
    pass


class Engine:
    def __init__(self, program, args, work_dir):
        self.proc = subprocess.Popen([program] + args, cwd=work_dir, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in iter(self.proc.stdout.readline, b""):
            self.lines.put(raw.decode("latin-1").rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        self.proc.stdin.write((text + "\n").encode("latin-1"))
        self.proc.stdin.flush()

    def until(self, prefix):
        """The lines up to and including the first that starts with `prefix`."""
        seen = []
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                line = self.lines.get(timeout=max(deadline - time.monotonic(), 0.01))
            except queue.Empty:
                raise Failure("no %r within %d s after %s" % (prefix, TIMEOUT, seen[-5:]))
            if line is None:
                raise Failure("the engine ended while waiting for %r" % prefix)
            seen.append(line)
            if line.startswith(prefix):
                return seen

    def finish(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=TIMEOUT)


def run_whole(program, args, lines, work_dir):
    text = "".join(line + "\n" for line in lines)
    subprocess.run([program] + args, cwd=work_dir, input=text.encode(), timeout=TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def check_files(program):
    cases = [
        # (what, arguments, input lines, files expected afterwards)
        ("--uci session", ["--uci"], UCI_GAME, set()),
        ("uci as the first line", [], UCI_GAME, set()),
        ("uci first after blanks", [], ["", "  uci"] + UCI_GAME[1:], set()),
        ("--version", ["--version"], ["new", "quit"], set()),
        ("--help", ["--help"], ["new", "quit"], set()),
        ("console", [], ["new", "quit"], CONSOLE_FILES),
        ("console, no command", [], [], CONSOLE_FILES),
        ("xboard", [], ["xboard", "protover 2", "new", "quit"], CONSOLE_FILES),
        ("console then uci", [], ["new", "uci", "isready", "quit"], CONSOLE_FILES),
    ]
    failures = []
    for what, args, lines, expected in cases:
        with tempfile.TemporaryDirectory() as work_dir:
            run_whole(program, args, lines, work_dir)
            found = set(os.listdir(work_dir))
            if found != expected:
                failures.append("%s: files %s, expected %s" % (what, sorted(found),
                                                                sorted(expected)))
    return failures


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def book_session(program, work_dir, book_name):
    engine = Engine(program, ["--uci"], work_dir)
    engine.send("uci")
    engine.until("uciok")
    engine.send("setoption name Book File value " + book_name)
    engine.send("setoption name OwnBook value true")
    engine.send("isready")
    return engine, engine.until("readyok")


def go_from(engine, moves):
    engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
    engine.send("go wtime 20000 btime 20000")
    lines = engine.until("bestmove")
    return lines[-1].split()[1], "info string book move" in lines


def check_books(program, fixture_dir):
    failures = []
    with open(os.path.join(fixture_dir, "one_game.bin"), "rb") as f:
        polyglot = f.read()
    cases = [
        # (file name, content, message expected at loading, what "go" from the start plays)
        ("fixture.bin", polyglot, "info string 20 Polyglot entries", {"e2e4"}),
        ("games.txt", b"g1f3d7d5\nd2d4d7d5c2c4\ne2e4e7e5\nd2d4d7d5c2c4\n", "games",
         {"g1f3", "d2d4", "e2e4"}),
        ("notes.txt", b"Four lines\nof plain text\nthat are\nno book\n",
         "info string book refused", None),
    ]
    for name, content, message, first_moves in cases:
        with tempfile.TemporaryDirectory() as work_dir:
            path = os.path.join(work_dir, name)
            with open(path, "wb") as f:
                f.write(content)
            before = digest(path)
            engine, lines = book_session(program, work_dir, name)
            if not any(line.startswith(message) or line.endswith(message) for line in lines):
                failures.append("%s: no %r at loading: %s" % (name, message, lines))
            move, from_book = go_from(engine, [])
            if first_moves is None and from_book:
                failures.append("%s: a book move from a refused file" % name)
            if first_moves is not None and (move not in first_moves or not from_book):
                failures.append("%s: first move %s (book %s)" % (name, move, from_book))
            if name == "fixture.bin":
                for ply in range(1, len(FIXTURE_GAME)):
                    move, from_book = go_from(engine, FIXTURE_GAME[:ply])
                    if move != FIXTURE_GAME[ply] or not from_book:
                        failures.append("fixture.bin: ply %d played %s (book %s), the game %s"
                                        % (ply, move, from_book, FIXTURE_GAME[ply]))
                move, from_book = go_from(engine, FIXTURE_GAME)
                if from_book:
                    failures.append("fixture.bin: a book move past the book's game")
            engine.send("quit")
            engine.finish()
            if digest(path) != before:
                failures.append("%s: the file was changed" % name)
            if os.listdir(work_dir) != [name]:
                failures.append("%s: files %s" % (name, sorted(os.listdir(work_dir))))
    return failures


def check_debug_log(program):
    failures = []
    with tempfile.TemporaryDirectory() as work_dir:
        engine = Engine(program, ["--uci"], work_dir)
        engine.send("uci")
        engine.until("uciok")
        engine.send("setoption name Debug Log File value talk.log")
        engine.send("isready")
        engine.until("readyok")
        engine.send("position startpos moves e2e4")
        engine.send("go depth 3")
        bestmove = engine.until("bestmove")[-1]
        engine.send("setoption name Debug Log File value <empty>")
        engine.send("isready")
        engine.until("readyok")
        engine.send("go depth 2")
        engine.until("bestmove")
        engine.send("setoption name Debug Log File value no/such/dir/x.log")
        refusal = engine.until("info string")[-1]
        engine.send("quit")
        engine.finish()
        if sorted(os.listdir(work_dir)) != ["talk.log"]:
            failures.append("debug log: files %s" % sorted(os.listdir(work_dir)))
        else:
            with open(os.path.join(work_dir, "talk.log")) as f:
                log = f.read().splitlines()
            wanted = [">> isready", "<< readyok", ">> position startpos moves e2e4",
                      ">> go depth 3", "<< " + bestmove,
                      ">> setoption name Debug Log File value <empty>"]
            if [line for line in log if not line.startswith("<< info")] != wanted:
                failures.append("debug log: %s" % log)
            if not any(line.startswith("<< info depth 3") for line in log):
                failures.append("debug log: no info line of the search")
        if "cannot be opened" not in refusal:
            failures.append("debug log: an unopenable file answered %r" % refusal)
    return failures


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, fixture_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        failures = (check_files(program) + check_books(program, fixture_dir)
                    + check_debug_log(program))
    except (Failure, subprocess.SubprocessError) as error:
        failures = [str(error)]
    for failure in failures:
        print("FAIL", failure)
    print("uci_files_books: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
