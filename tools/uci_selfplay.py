#!/usr/bin/env python3
"""Plays two UCI engines against each other (usually two builds of this engine) from book
openings, each opening twice with colours reversed, and prints the first engine's score
with an Elo estimate. Meant for comparing versions quickly: at a fixed number of nodes a
move (`--nodes`), which measures what the search and evaluation decide, or on a clock
(`--clock BASE_MS+INC_MS`), which also counts their speed. No pondering; the engines'
own books are off.

Usage: tools/uci_selfplay.py ENGINE_A ENGINE_B PAIRS (--nodes N | --clock 2000+20)
                             [--offset 0..1] [--pgn OUT.pgn]
An engine is a command line, e.g. "build/quodrel --uci".
"""
import argparse
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "protocol"))
from chess_rules import Board  # noqa: E402

MAX_PLIES = 400


class Engine:
    def __init__(self, command):
        # Each engine in a scratch directory of its own: the engine writes its game record
        # and log where it runs.
        self.dir = tempfile.mkdtemp(prefix="uci-selfplay-")
        words = shlex.split(command)
        if os.path.exists(words[0]):
            words[0] = os.path.abspath(words[0])
        self.proc = subprocess.Popen(words, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1,
                                     cwd=self.dir)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name OwnBook value false")
        self.send("setoption name Hash value 16")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def wait_for(self, word):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            if line.split()[:1] == [word]:
                return line.split()

    def new_game(self):
        self.send("ucinewgame")
        self.send("isready")
        self.wait_for("readyok")

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=10)
        shutil.rmtree(self.dir, ignore_errors=True)


def openings(count, offset):
    out = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_openings.py"),
                          str(count), "8", str(offset)], capture_output=True, text=True,
                         check=True).stdout
    lines = []
    for block in out.split("[Event ")[1:]:
        text = block.split("\n\n", 1)[1]
        lines.append([w for w in text.split() if w[0].isalpha()])
    return lines


def play(white, black, start, args):
    """Returns ("1-0" | "0-1" | "1/2-1/2", reason) for one game."""
    board = Board()
    moves = []
    for move in start:
        board.push(move)
        moves.append(move)
    clock = {True: args.base, False: args.base}
    for engine in (white, black):
        engine.new_game()
    while True:
        outcome = board.outcome()
        if outcome:
            return outcome
        if len(moves) >= MAX_PLIES:
            return ("1/2-1/2", "length")
        engine = white if board.white_to_move else black
        engine.send("position startpos moves " + " ".join(moves))
        if args.nodes:
            engine.send("go nodes %d" % args.nodes)
        else:
            engine.send("go wtime %d btime %d winc %d binc %d"
                        % (clock[True], clock[False], args.inc, args.inc))
        started = time.monotonic()
        reply = engine.wait_for("bestmove")
        used = int((time.monotonic() - started) * 1000)
        side = board.white_to_move
        if not args.nodes:
            clock[side] -= used
            if clock[side] < 0:
                return ("0-1", "time") if side else ("1-0", "time")
            clock[side] += args.inc
        move = reply[1] if len(reply) > 1 else "0000"
        if not board.is_legal(move):
            return ("0-1", "illegal " + move) if side else ("1-0", "illegal " + move)
        board.push(move)
        moves.append(move)


def elo(p):
    p = min(max(p, 1e-3), 1 - 1e-3)
    return -400 * math.log10(1 / p - 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine_a")
    parser.add_argument("engine_b")
    parser.add_argument("pairs", type=int)
    parser.add_argument("--nodes", type=int, default=0)
    parser.add_argument("--clock", default="")
    parser.add_argument("--offset", type=float, default=0.0)
    parser.add_argument("--pgn", default="")
    args = parser.parse_args()
    if bool(args.nodes) == bool(args.clock):
        parser.error("give either --nodes or --clock")
    args.base = args.inc = 0
    if args.clock:
        base, _, inc = args.clock.partition("+")
        args.base, args.inc = int(base), int(inc or 0)
    a, b = Engine(args.engine_a), Engine(args.engine_b)
    results = []  # A's points per game
    reasons = {}
    pgn = open(args.pgn, "a") if args.pgn else None
    for n, start in enumerate(openings(args.pairs, args.offset)):
        for a_white in (True, False):
            white, black = (a, b) if a_white else (b, a)
            result, reason = play(white, black, start, args)
            points = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
            results.append(points if a_white else 1.0 - points)
            reasons[reason] = reasons.get(reason, 0) + 1
            if pgn:
                pgn.write('[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n{%s} %s\n\n'
                          % ("A" if a_white else "B", "B" if a_white else "A", result, reason,
                             result))
        games = len(results)
        score = sum(results) / games
        print("after %d games: A %.1f (%.1f%%)" % (games, sum(results), 100 * score),
              file=sys.stderr, flush=True)
    a.quit()
    b.quit()
    games = len(results)
    score = sum(results) / games
    var = sum((r - score) ** 2 for r in results) / games
    margin = 1.96 * math.sqrt(var / games)
    wins, draws = results.count(1.0), results.count(0.5)
    print("A: +%d =%d -%d of %d: %.1f%%  Elo %+.0f (95%%: %+.0f .. %+.0f)"
          % (wins, draws, games - wins - draws, games, 100 * score, elo(score),
             elo(score - margin), elo(score + margin)))
    print("endings: " + ", ".join("%s %d" % kv for kv in sorted(reasons.items())))


if __name__ == "__main__":
    main()
