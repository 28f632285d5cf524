#!/usr/bin/env python3
"""Drives the engine through pipes the way a UCI GUI does, and checks every line it writes.

Usage: uci_session.py ENGINE [--book FILE] [--keep] [--seed N] [--threads N]

The engine runs in a fresh temporary directory (with a copy of the book when one is given).
It starts in its console, so the session sends "uci" first and skips the banner and board
until "id name". Checks:
  - the handshake: "id name", "id author", well-formed "option" lines holding the options
    the engine documents (with their real defaults), "uciok";
  - after "uciok" only UCI lines are written; every "info" line is well formed and its pv is
    a legal line (tests/protocol/chess_rules.py, an implementation of its own);
  - a game against random replies at 10 s + 0.1 s with "position startpos moves ..." after
    every move: every bestmove legal, the engine's clock never runs out;
  - a few moves with "movestogo", then "go depth", "go nodes" and "go movetime";
  - "go infinite": no bestmove of its own, "isready" answered at once during the search,
    "stop" answered by a legal bestmove at once;
  - a mate in one reported as "score mate 1" and played; "bestmove 0000" without moves;
  - an illegal move in "position ... moves" refuses the position: "bestmove 0000";
  - garbage lines are ignored without stopping "isready";
  - "quit" during a search ends the process at once with status 0, nothing on stderr.
With --threads N the session sets "Threads" to N after the handshake and runs the same checks.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Board, START_FEN  # noqa: E402
from xboard_session import Engine, SessionError  # noqa: E402

STARTUP_SECONDS = 60
READY_SECONDS = 1.0     # readyok during a search: "at once" with room for a loaded machine
STOP_SECONDS = 2.0      # bestmove after stop
SLACK_SECONDS = 2.0     # beyond a movetime
BASE_MS, INC_MS = 10000, 100
GAME_PLIES = 60

# Options the engine must offer: name -> (type, default or None when not checked).
REQUIRED_OPTIONS = {
    "Hash": ("spin", "16"),
    "OwnBook": ("check", None),
    "Book File": ("string", None),
    "Quiescence": ("check", "true"),
    "Style": ("combo", None),
    "Clear Hash": ("button", None),
    "Move Overhead": ("spin", None),
    "Search": ("combo", "full"),
    "Ponder": ("check", "false"),
    "MultiPV": ("spin", "1"),
    "Threads": ("spin", "1"),
    "UCI_LimitStrength": ("check", "false"),
    "UCI_Elo": ("spin", "1500"),
}
STYLE_VARS = {"calm", "normal", "aggressive", "mixed", "random"}
UCI_LINE_STARTS = ("id ", "option ", "uciok", "readyok", "bestmove ", "info ", "copyprotection",
                   "registration")
MOVE_RE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
INFO_RE = re.compile(
    r"^info depth (\d+) seldepth (\d+)(?: multipv \d+)? score (cp -?\d+|mate -?\d+) nodes (\d+) nps (\d+) "
    r"time (\d+) hashfull (\d+) pv( [a-h][1-8][a-h][1-8][qrbn]?)+$")
OPTION_RE = re.compile(
    r"^option name (.+?) type (check|spin|combo|button|string)"
    r"(?: default ?(.*?))?(?: min (-?\d+) max (-?\d+))?((?: var \S+)*)$")


class UciSession:
    def __init__(self, engine, rng, threads=1):
        self.engine = engine
        self.rng = rng
        self.threads = threads
        self.options = {}
        self.figures = {"bestmoves": 0, "info lines": 0, "longest think (s)": 0.0,
                        "lowest clock (ms)": BASE_MS, "readyok in search (s)": 0.0}

    # --- reading -------------------------------------------------------------------

    def read(self, deadline, waiting_for):
        line = self.engine.read_line(deadline, waiting_for)
        if not line.startswith(UCI_LINE_STARTS):
            raise SessionError("not a UCI line: %r" % line)
        return line

    def check_info(self, line, board):
        if line.startswith("info string"):
            return
        found = INFO_RE.match(line)
        if not found:
            raise SessionError("malformed info line: %r" % line)
        depth, seldepth = int(found.group(1)), int(found.group(2))
        if depth < 1 or seldepth < depth or int(found.group(7)) > 1000:
            raise SessionError("implausible figures: %r" % line)
        after = board.copy()
        for move in line.split(" pv ", 1)[1].split():
            if not after.is_legal(move):
                raise SessionError("pv move %s illegal in %s: %r" % (move, after.fen(), line))
            after.push(move)
        self.figures["info lines"] += 1

    def wait_bestmove(self, board, seconds, allow_none=False):
        """Reads to the bestmove of the current search; returns (move, last info line)."""
        deadline = time.monotonic() + seconds
        last_info = None
        while True:
            line = self.read(deadline, "bestmove")
            if line.startswith("info"):
                self.check_info(line, board)
                if not line.startswith("info string"):
                    last_info = line
                continue
            if not line.startswith("bestmove "):
                raise SessionError("unexpected line during a search: %r" % line)
            move = line.split()[1]
            if move == "0000" and allow_none:
                return move, last_info
            if not MOVE_RE.match(move) or not board.is_legal(move):
                raise SessionError("illegal bestmove %s in %s" % (move, board.fen()))
            self.figures["bestmoves"] += 1
            return move, last_info

    def ready(self, seconds=10):
        self.engine.send("isready")
        deadline = time.monotonic() + seconds
        while True:
            line = self.read(deadline, "readyok")
            if line == "readyok":
                return
            if not line.startswith("info string"):
                raise SessionError("unexpected line before readyok: %r" % line)

    # --- parts ---------------------------------------------------------------------

    def handshake(self):
        self.engine.send("uci")
        deadline = time.monotonic() + STARTUP_SECONDS
        while not self.engine.read_line(deadline, "id name").startswith("id name "):
            pass  # the banner and board the console prints before "uci"
        if not self.read(deadline, "id author").startswith("id author "):
            raise SessionError("no 'id author' after 'id name'")
        while True:
            line = self.read(deadline, "uciok")
            if line == "uciok":
                break
            found = OPTION_RE.match(line)
            if not found:
                raise SessionError("malformed option line: %r" % line)
            name, kind, default = found.group(1), found.group(2), found.group(3)
            varis = found.group(6).split()[1::2] if found.group(6) else []
            self.options[name] = (kind, default, varis)
        for name, (kind, default) in REQUIRED_OPTIONS.items():
            if name not in self.options:
                raise SessionError("option %r is not offered" % name)
            if self.options[name][0] != kind:
                raise SessionError("option %r has type %s" % (name, self.options[name][0]))
            if default is not None and self.options[name][1] != default:
                raise SessionError("option %r defaults to %r" % (name, self.options[name][1]))
        if set(self.options["Style"][2]) != STYLE_VARS:
            raise SessionError("Style offers %s" % self.options["Style"][2])
        self.engine.send("setoption name Hash value 16")
        self.engine.send("setoption name Move Overhead value 50")
        self.engine.send("setoption name Style value normal")
        self.engine.send("setoption name Threads value %d" % self.threads)
        self.ready(seconds=30)

    def garbage(self):
        for line in ["joho", "setoption name No Such Option value 3", "position fen not a fen",
                     "position", "go_away", "\x01\x02\xff", "ucinewgame extra words",
                     "position startpos moves z9z9", "debug maybe"]:
            self.engine.send(line)
        self.ready()

    def play_game(self):
        """A game at 10 s + 0.1 s against random replies, the position resent every move."""
        self.engine.send("ucinewgame")
        self.ready()
        board, moves = Board(), []
        clock = {True: BASE_MS, False: BASE_MS}
        engine_white = self.rng.random() < 0.5
        for _ in range(GAME_PLIES):
            if board.outcome():
                break
            if board.white_to_move == engine_white:
                self.engine.send("position startpos moves " + " ".join(moves)
                                 if moves else "position startpos")
                self.engine.send("go wtime %d btime %d winc %d binc %d"
                                 % (clock[True], clock[False], INC_MS, INC_MS))
                start = time.monotonic()
                move, _ = self.wait_bestmove(board, clock[engine_white] / 1000 + SLACK_SECONDS)
                spent = int((time.monotonic() - start) * 1000)
                clock[engine_white] -= spent
                if clock[engine_white] <= 0:
                    raise SessionError("lost on time: %d ms over" % -clock[engine_white])
                clock[engine_white] += INC_MS
                self.figures["longest think (s)"] = max(self.figures["longest think (s)"],
                                                        spent / 1000)
                self.figures["lowest clock (ms)"] = min(self.figures["lowest clock (ms)"],
                                                        clock[engine_white])
            else:
                move = self.rng.choice(board.legal_moves())
            board.push(move)
            moves.append(move)

    def movestogo_and_limits(self):
        board = Board()
        moves = []
        for to_go in (3, 2, 1):
            self.engine.send("position startpos moves " + " ".join(moves) if moves
                             else "position startpos")
            self.engine.send("go wtime 3000 btime 3000 movestogo %d" % to_go)
            start = time.monotonic()
            move, _ = self.wait_bestmove(board, 3 + SLACK_SECONDS)
            if time.monotonic() - start > 3.0:
                raise SessionError("movestogo %d: over the clock" % to_go)
            board.push(move)
            if not board.legal_moves():
                # The engine mated a careless random reply: the limits below start afresh.
                board = Board()
                break
            reply = self.rng.choice(board.legal_moves())
            board.push(reply)
            moves += [move, reply]
        fen = board.fen()
        for go, seconds in (("go depth 3", 60), ("go nodes 20000", 60),
                            ("go movetime 300", 0.3 + SLACK_SECONDS)):
            self.engine.send("position fen " + fen)
            self.engine.send(go)
            self.wait_bestmove(board, seconds)

    def infinite_stop_and_isready(self):
        board = Board()
        board.push("e2e4")
        self.engine.send("position startpos moves e2e4")
        self.engine.send("go infinite")
        deadline = time.monotonic() + 0.5
        while time.monotonic() < deadline:  # the search must not end on its own
            try:
                line = self.read(deadline, "nothing")
            except SessionError as error:
                if "no answer" in str(error):
                    break
                raise
            if not line.startswith("info"):
                raise SessionError("during go infinite: %r" % line)
            self.check_info(line, board)
        self.engine.send("isready")
        sent = time.monotonic()
        deadline = sent + READY_SECONDS
        while True:
            line = self.read(deadline, "readyok during the search")
            if line == "readyok":
                break
            if not line.startswith("info"):
                raise SessionError("before readyok during a search: %r" % line)
            self.check_info(line, board)
        self.figures["readyok in search (s)"] = round(time.monotonic() - sent, 3)
        self.engine.send("stop")
        self.wait_bestmove(board, STOP_SECONDS)

    def mate_and_no_moves(self):
        mate_fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"
        self.engine.send("position fen " + mate_fen)
        self.engine.send("go depth 4")
        move, last = self.wait_bestmove(Board(mate_fen), 60)
        if move != "a1a8" or last is None or " score mate 1 " not in last:
            raise SessionError("mate in one: bestmove %s after %r" % (move, last))
        stalemate_fen = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"
        self.engine.send("position fen " + stalemate_fen)
        self.engine.send("go depth 3")
        move, _ = self.wait_bestmove(Board(stalemate_fen), 30, allow_none=True)
        if move != "0000":
            raise SessionError("bestmove %s without a legal move" % move)

    def illegal_replay(self):
        self.engine.send("position startpos moves e2e4 e7e5 e1e3 g1f3")
        self.engine.send("go depth 2")
        board = Board()
        board.push("e2e4")
        board.push("e7e5")
        move, _ = self.wait_bestmove(board, 60, allow_none=True)
        if move != "0000":  # the position asked for was refused: no move of another one
            raise SessionError("bestmove %s after a refused position" % move)

    def quit_while_searching(self):
        self.engine.send("position startpos")
        self.engine.send("go infinite")
        time.sleep(0.3)
        self.engine.send("quit")
        try:
            status = self.engine.proc.wait(timeout=STOP_SECONDS + 1)
        except subprocess.TimeoutExpired:
            raise SessionError("the engine did not end after 'quit' during a search")
        if status != 0:
            raise SessionError("exit status %d" % status)


def run(program, book, keep, seed, threads):
    work_dir = tempfile.mkdtemp(prefix="quodrel-uci-")
    if book and os.path.exists(book):
        shutil.copy(book, os.path.join(work_dir, "quodrelmasters.book"))
    engine = Engine(program, work_dir)
    session = UciSession(engine, random.Random(seed), threads)
    current = "handshake"
    try:
        for current, part in (("handshake", session.handshake), ("garbage", session.garbage),
                              ("game", session.play_game),
                              ("movestogo and limits", session.movestogo_and_limits),
                              ("go infinite", session.infinite_stop_and_isready),
                              ("mate and no moves", session.mate_and_no_moves),
                              ("illegal replay", session.illegal_replay),
                              ("quit", session.quit_while_searching)):
            part()
        time.sleep(0.2)
        if engine.stderr_text:
            raise SessionError("standard error: " + engine.stderr_text.decode("latin-1"))
    except SessionError as error:
        if engine.proc.poll() is None:
            engine.proc.kill()
        print("FAILED in '%s': %s" % (current, error))
        print("seed %d; working directory %s" % (seed, work_dir))
        print("--- last lines of the session ---")
        print("\n".join(engine.transcript[-60:]))
        return 1
    if not keep:
        shutil.rmtree(work_dir, ignore_errors=True)
    print("UCI session passed: " + ", ".join("%s %s" % kv for kv in session.figures.items()))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("engine")
    parser.add_argument("--book", help="book file copied into the engine's directory")
    parser.add_argument("--keep", action="store_true", help="keep the working directory")
    parser.add_argument("--seed", type=int, default=20240601)
    parser.add_argument("--threads", type=int, default=1, help="the engine's Threads option")
    args = parser.parse_args()
    return run(os.path.abspath(args.engine), args.book, args.keep, args.seed, args.threads)


if __name__ == "__main__":
    sys.exit(main())
