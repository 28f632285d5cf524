#!/usr/bin/env python3
"""Hostile sessions against the built engine, one case a row: lines longer than any reader
keeps, a front end that goes away during a think, a standard input shared with other
programs, files written where there is no room, tables larger than the address space.

Usage: hostile_session.py ENGINE
Each case starts the engine in a fresh temporary directory and prints PASS or FAIL with the
reason; the exit status is 1 when any case failed.
"""
import fcntl
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ENGINE = None
PATIENCE = 20.0  # seconds for anything that must happen "at once"; reached only on failure


class Engine:
    """The engine on pipes in `directory`, its output read line by line. `limit_file_size`
    makes every file the engine writes stop at that many bytes, as a full disk does (the
    signal of the limit ignored, so that the write fails instead)."""

    def __init__(self, directory, args=(), stdin=None, limit_address_space=None,
                 limit_file_size=None):
        def limits():
            if limit_address_space is not None:
                resource.setrlimit(resource.RLIMIT_AS, (limit_address_space, limit_address_space))
            if limit_file_size is not None:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit_file_size, limit_file_size))

        self.process = subprocess.Popen(
            [ENGINE, *args], cwd=directory, stdin=stdin if stdin is not None else subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=limits)
        self.lines = []

    def send(self, text):
        self.process.stdin.write(text.encode())
        self.process.stdin.flush()

    def expect(self, predicate, what):
        """Reads lines until one satisfies `predicate`; returns it."""
        deadline = time.time() + PATIENCE
        while time.time() < deadline:
            raw = self.process.stdout.readline()
            if not raw:
                raise AssertionError(f"output ended before {what}; last lines: {self.lines[-5:]}")
            line = raw.decode(errors="replace").rstrip("\n")
            self.lines.append(line)
            if predicate(line):
                return line
        raise AssertionError(f"no {what} within {PATIENCE} s")

    def finish(self):
        if self.process.stdin and not self.process.stdin.closed:
            try:
                self.send("quit\n")
                self.process.stdin.close()
            except BrokenPipeError:
                pass
        rest = self.process.stdout.read().decode(errors="replace")
        self.lines.extend(rest.splitlines())
        self.process.wait(timeout=PATIENCE)
        return self.lines


def knight_shuffle(moves):
    cycle = ["g1f3", "g8f6", "f3g1", "f6g8"]
    return [cycle[i % 4] for i in range(moves)]


# Lines of any length: a UCI move list past 65,536 characters is played to its last move.
def case_long_move_list(directory):
    moves = knight_shuffle(4 * 3000)
    text = "position startpos moves " + " ".join(moves) + " " * 8000 + " g1f3"
    assert len(text) > 65536 + 100, len(text)
    engine = Engine(directory, ["--uci"])
    engine.send("uci\n" + text + "\ngo depth 1\n")
    best = engine.expect(lambda l: l.startswith("bestmove"), "bestmove").split()[1]
    engine.finish()
    # The last move, g1f3, leaves Black to move: a Black move starts on rank 7 or 8.
    assert best[1] in "78", f"bestmove {best}: the last move of the list was not played"


# A line longer than any reader takes is refused whole: no part of it is acted on.
def case_overlong_line_refused(directory):
    engine = Engine(directory, ["--uci"])
    engine.send("uci\ngo depth 1" + " " * (1 << 21) + "\nisready\n")
    engine.expect(lambda l: l == "readyok", "readyok")
    lines = engine.finish()
    assert not any(l.startswith("bestmove") for l in lines), "part of the line was acted on"
    assert any(l.startswith("info string line too long") for l in lines), lines[-5:]


def think_then_close(directory, script):
    engine = Engine(directory)
    engine.send(script)
    time.sleep(1.5)  # the engine is thinking on its move
    start = time.time()
    engine.process.stdin.close()
    engine.process.wait(timeout=PATIENCE)
    elapsed = time.time() - start
    assert elapsed < 5, f"the process ended {elapsed:.1f} s after the end of its input"


# The end of the input during a think at the console or under XBoard ends the process promptly.
# (a position out of the book and three minutes a move: the engine thinks long).
OUT_OF_BOOK = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"


def case_end_of_input_during_console_think(directory):
    think_then_close(directory, f"level 40 120 0\nsetboard {OUT_OF_BOOK}\ngo\n")


def case_end_of_input_during_xboard_think(directory):
    think_then_close(directory, f"xboard\nprotover 2\nlevel 40 120 0\nsetboard {OUT_OF_BOOK}\ngo\n")


# A standard input shared with other programs keeps its flags, even when the engine is killed.
def case_shared_input_keeps_its_flags(directory):
    read_end, write_end = os.pipe()
    flags = fcntl.fcntl(read_end, fcntl.F_GETFL)
    engine = Engine(directory, ["--uci"], stdin=read_end)
    os.write(write_end, b"uci\n")
    engine.expect(lambda l: l == "uciok", "uciok")
    during = fcntl.fcntl(read_end, fcntl.F_GETFL)
    engine.process.send_signal(signal.SIGKILL)
    engine.process.wait(timeout=PATIENCE)
    after = fcntl.fcntl(read_end, fcntl.F_GETFL)
    os.close(read_end)
    os.close(write_end)
    assert during == flags and after == flags, \
        f"flags {flags:#o} became {during:#o} while the engine read and {after:#o} after it died"


# A full disk: a saved game that does not fit is not "Saved" and leaves the old file whole.
def case_full_disk_keeps_the_saved_game(directory):
    old = "an older game, complete\n" * 5
    with open(os.path.join(directory, "fresh.txt"), "w") as f:
        f.write(old)
    engine = Engine(directory, limit_file_size=200)  # a saved game takes about 260 bytes
    engine.send("savegame fresh.txt\nsaveboard /dev/full\nquit\n")
    lines = engine.finish()
    with open(os.path.join(directory, "fresh.txt")) as f:
        kept = f.read()
    assert kept == old, f"the old file became {len(kept)} bytes: {kept[:60]!r}"
    assert "Saved" not in lines, "a file that was not written was reported saved"
    leftovers = [n for n in os.listdir(directory) if ".new-" in n]
    assert not leftovers, f"temporary files left: {leftovers}"


# A full disk: the record of the game keeps the last complete record, never one cut short.
def case_full_disk_keeps_a_whole_game_record(directory):
    engine = Engine(directory, limit_file_size=700)  # the record of 20 moves takes more
    moves = [f"{f}{a}{f}{b}" for a, b in (("2", "3"), ("7", "6"), ("3", "4"), ("6", "5"))
             for f in "abcdefgh"]  # no position repeats: a3 b3 ... a6 b6 ... a4 ... h5
    moves = [moves[i // 2 + 8 * (i % 2) + 8 * (i // 16)] for i in range(32)]
    engine.send("force\n" + "\n".join(moves) + "\nquit\n")
    engine.finish()
    with open(os.path.join(directory, "quodrellastgame.pgn")) as f:
        record = f.read()
    assert record.endswith("}\n"), f"the record was cut at {len(record)} bytes"
    assert "a2a3" in record, "no move was recorded before the disk was full"


def peak_resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    raise AssertionError("no VmHWM")


# A table larger than the address space allows: the largest one that could be had is kept
# (not the default), and no memory is filled for a table that is then thrown away.
def case_table_too_large_keeps_the_largest(directory):
    with open(ENGINE, "rb") as f:
        if b"__asan_init" in f.read():
            return  # the sanitizers reserve far more address space than any limit leaves
    for search in ("full", "designed"):
        engine = Engine(directory, ["--uci"], limit_address_space=1536 << 20)
        engine.send(f"uci\nsetoption name Search value {search}\n"
                    "setoption name Hash value 4096\nisready\n")
        engine.expect(lambda l: l == "readyok", "readyok")
        said = [l for l in engine.lines if "not enough memory" in l]
        peak = peak_resident_mb(engine.process.pid)
        engine.finish()
        assert said and said[0].startswith("info string not enough memory: a table of "), said
        kept = int(said[0].split("a table of ")[1].split()[0])
        assert kept > 16, f"{search}: only {kept} MB kept"
        assert peak < kept + 400, f"{search}: {peak} MB resident at the peak for {kept} MB kept"


CASES = [
    case_long_move_list,
    case_overlong_line_refused,
    case_end_of_input_during_console_think,
    case_end_of_input_during_xboard_think,
    case_shared_input_keeps_its_flags,
    case_full_disk_keeps_the_saved_game,
    case_full_disk_keeps_a_whole_game_record,
    case_table_too_large_keeps_the_largest,
]


def main():
    global ENGINE
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    ENGINE = os.path.abspath(sys.argv[1])
    failed = 0
    for case in CASES:
        directory = tempfile.mkdtemp(prefix="quodrel-hostile-")
        try:
            case(directory)
            print(f"PASS {case.__name__}")
        except Exception as error:  # every failure is reported, the other cases still run
            failed += 1
            print(f"FAIL {case.__name__}: {error}")
        finally:
            shutil.rmtree(directory, ignore_errors=True)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
