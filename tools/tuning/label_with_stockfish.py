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
import subprocess
import sys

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
    engine = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")
        engine.stdin.flush()

    def read_until(prefix):
        for line in engine.stdout:
            yield line
            if line.startswith(prefix):
                return
        sys.exit("stockfish ended unexpectedly")

    send("uci")
    send("setoption name Threads value 1")
    send("setoption name Hash value 16")
    send("isready")
    for _ in read_until("readyok"):
        pass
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
            send("position fen " + fen)
            send("go depth %d" % depth)
            score = None
            for reply in read_until("bestmove"):
                words = reply.split()
                if words and words[0] == "info" and "score" in words:
                    at = words.index("score")
                    score = (words[at + 1], int(words[at + 2]))
            if score is None or score[0] != "cp" or abs(score[1]) > MAX_CP:
                continue
            cp = score[1] if fen.split()[1] == "w" else -score[1]
            out.write("%s;%.4f\n" % (fen, 1 / (1 + 10 ** (-cp / 400))))
            written += 1
    send("quit")
    engine.wait()
    print("%d positions labelled" % written)


if __name__ == "__main__":
    main()
