#!/usr/bin/env python3
"""Relabels tuning positions with Stockfish's judgement instead of the game's result.

Reads "FEN;RESULT" lines (as `quodrel-full-tune selfplay` writes them), searches each
position with Stockfish to a fixed depth and writes "FEN;SCORE", where SCORE is White's
expected score from Stockfish's centipawns, 1 / (1 + 10^(-cp / 400)). Positions with a mate
score or more than 15 pawns either way are left out. The fit (`tune.sh`) then follows a far
less noisy target than one game's result.

When OUT already holds labels (a run that was stopped), a cut-off last line is dropped, the
labels are kept and the run goes on after the last position they hold.

Usage: tools/tuning/label_with_stockfish.py IN OUT [DEPTH [STOCKFISH]]
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from engine_pipe import EnginePipe  # noqa: E402
from sprt import expected_score  # noqa: E402

MAX_CP = 1500


def resume_point(target):
    """Keeps the whole lines of an earlier run's OUT. Returns their last FEN and how often it
    occurs there (a position can recur in other games), or (None, 0)."""
    if not os.path.exists(target):
        return None, 0
    with open(target, "rb") as old:
        data = old.read()
    data = data[:data.rfind(b"\n") + 1]
    with open(target, "wb") as old:
        old.write(data)
    fens = [line.split(";")[0].strip() for line in data.decode().splitlines()]
    return (fens[-1], fens.count(fens[-1])) if fens else (None, 0)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    program = sys.argv[4] if len(sys.argv) > 4 else (shutil.which("stockfish") or
                                                      "/usr/games/stockfish")
    engine = EnginePipe([program])
    engine.uci([("Threads", "1"), ("Hash", "16")])
    written = 0
    skip_to, times = resume_point(target)
    with open(source) as lines, open(target, "a") as out:
        for line in lines:
            fen = line.split(";")[0].strip()
            if skip_to is not None:
                times -= fen == skip_to
                if times == 0:
                    skip_to = None
                continue
            if not fen:
                continue
            engine.send("position fen " + fen)
            engine.send("go depth %d" % depth)
            score = None
            for reply in engine.read_until("bestmove"):
                words = reply.split()
                if words and words[0] == "info" and "score" in words:
                    at = words.index("score")
                    score = (words[at + 1], int(words[at + 2]))
            if score is None or score[0] != "cp" or abs(score[1]) > MAX_CP:
                continue
            cp = score[1] if fen.split()[1] == "w" else -score[1]
            out.write("%s;%.4f\n" % (fen, expected_score(cp)))
            written += 1
    engine.quit(seconds=None)
    print("%d positions labelled" % written)


if __name__ == "__main__":
    main()
