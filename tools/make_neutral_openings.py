#!/usr/bin/env python3
"""Writes neutral opening positions (FEN, one a line) for engine matches, independent of the
engine's own book: from the start position, each ply picks at random (fixed seed) among
Stockfish's five best moves that stay within MARGIN centipawns of the best, and a position
is kept only when Stockfish scores it within LIMIT centipawns of equality at depth 12.

Usage: tools/make_neutral_openings.py [COUNT [PLIES [SEED]]] > tools/openings/neutral.epd
"""
import random
import sys

from engine_pipe import EnginePipe

count = int(sys.argv[1]) if len(sys.argv) > 1 else 100
plies = int(sys.argv[2]) if len(sys.argv) > 2 else 8
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
MARGIN, LIMIT = 40, 50


class Stockfish(EnginePipe):
    def __init__(self):
        super().__init__(["/usr/games/stockfish"])
        self.send("uci")
        self.wait("uciok")

    def wait(self, start):
        """The words of each line up to and including the first that begins with `start`."""
        return [line.split() for line in self.read_until(start)]

    def analyse(self, moves, depth, multipv):
        self.send("setoption name MultiPV value %d" % multipv)
        self.send("position startpos moves " + " ".join(moves))
        self.send("go depth %d" % depth)
        best = {}
        for words in self.wait("bestmove"):
            if "multipv" not in words or "pv" not in words or "score" not in words:
                continue
            kind, value = words[words.index("score") + 1:words.index("score") + 3]
            score = int(value) if kind == "cp" else (100000 if int(value) > 0 else -100000)
            best[int(words[words.index("multipv") + 1])] = (score, words[words.index("pv") + 1])
        return [best[k] for k in sorted(best)]

    def fen(self, moves):
        self.send("position startpos moves " + " ".join(moves))
        self.send("d")
        for words in self.wait("Checkers"):
            if words[:1] == ["Fen:"]:
                return " ".join(words[1:])
        raise RuntimeError("no FEN")


def main():
    rng = random.Random(seed)
    engine = Stockfish()
    seen = set()
    while len(seen) < count:
        moves = []
        for _ in range(plies):
            lines = engine.analyse(moves, 8, 5)
            if not lines:
                break
            good = [move for score, move in lines if score >= lines[0][0] - MARGIN]
            moves.append(rng.choice(good))
        if len(moves) < plies:
            continue
        score, _ = engine.analyse(moves, 12, 1)[0]
        fen = engine.fen(moves)
        if abs(score) <= LIMIT and fen not in seen:
            seen.add(fen)
            print(fen, flush=True)
    engine.quit()


main()
