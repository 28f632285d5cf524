#!/usr/bin/env python3
"""Chess960 through pipes as a UCI GUI plays it: "UCI_Chess960" set, a Chess960 position
with castling rights on both sides, castling sent and received as the king taking its own
rook.

Usage: uci_chess960.py ENGINE

Checks:
  - the handshake declares "option name UCI_Chess960 type check default false";
  - in a position where both sides may castle either way, the engine's bestmove (and the
    first pv move) is legal, and castling asked for through searchmoves comes back as the
    king taking its rook ("g1h1", "g1a1", and "e1h1" after an ordinary opening);
  - after White castles and Black castles ("position ... moves g1a1 b8a8") the engine's
    bestmove is one of the legal moves of the position they leave.
The legal move lists were taken from Stockfish ("go perft 1" in Chess960 mode).
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from engine_pipe import EngineError, EnginePipe  # noqa: E402

FEN = "rk5r/pp4pp/8/8/8/8/PP4PP/R5KR w HAha - 0 1"
LEGAL_START = set(
    "a1b1 a1c1 a1d1 a1e1 a1f1 a2a3 a2a4 b2b3 b2b4 g1a1 g1f1 g1f2 g1h1 g2g3 g2g4 h2h3 h2h4"
    .split())
LEGAL_AFTER_CASTLING = set(
    "a2a3 a2a4 b2b3 b2b4 c1b1 c1c2 d1d2 d1d3 d1d4 d1d5 d1d6 d1d7 d1d8 d1e1 d1f1 d1g1 g2g3"
    " g2g4 h1e1 h1f1 h1g1 h2h3 h2h4".split())
SECONDS = 60


# A failed check, or the engine gone silent or away.
Failure = EngineError


class Engine(EnginePipe):
    def __init__(self, program, workdir):
        super().__init__([os.path.abspath(program)], cwd=workdir)

    def until(self, word):
        """The lines up to and including the first that begins with `word`."""
        return self.read_until(word, SECONDS)

    def go(self, position, go):
        self.send("position " + position)
        self.send("go " + go)
        lines = self.until("bestmove")
        refused = [line for line in lines if "refused" in line or "illegal" in line]
        if refused:
            raise Failure("%s: %s" % (position, refused))
        return lines

    def close(self):
        if self.quit() is None:
            raise Failure("no exit after quit")


def bestmove(lines):
    return lines[-1].split()[1]


def first_pv(lines):
    for line in lines:
        if line.startswith("info") and " pv " in line:
            return line.split(" pv ", 1)[1].split()
    return []


def run(program):
    with tempfile.TemporaryDirectory() as workdir:
        engine = Engine(program, workdir)
        engine.send("uci")
        handshake = engine.until("uciok")
        if "option name UCI_Chess960 type check default false" not in handshake:
            raise Failure("UCI_Chess960 not declared: %s" % handshake)
        engine.send("setoption name UCI_Chess960 value true")
        engine.send("isready")
        engine.until("readyok")
        start = "fen " + FEN

        lines = engine.go(start, "depth 6")
        if bestmove(lines) not in LEGAL_START:
            raise Failure("illegal bestmove %s" % lines[-1])
        pv = first_pv(lines)
        if not pv or pv[0] not in LEGAL_START:
            raise Failure("illegal pv %s" % pv)
        italian = "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6"
        for position, castling in ((start, "g1h1"), (start, "g1a1"), (italian, "e1h1")):
            lines = engine.go(position, "depth 4 searchmoves " + castling)
            if bestmove(lines) != castling or first_pv(lines)[:1] != [castling]:
                raise Failure("castling %s came back as %s" % (castling, lines[-1]))

        lines = engine.go(start + " moves g1a1 b8a8", "depth 6")
        if bestmove(lines) not in LEGAL_AFTER_CASTLING:
            raise Failure("illegal bestmove after both castled: %s" % lines[-1])
        engine.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        run(sys.argv[1])
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    print("Chess960 session passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
