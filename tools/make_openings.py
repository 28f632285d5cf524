#!/usr/bin/env python3
"""Writes a PGN of short, varied openings for engine matches: the first PLIES moves of
games from the default book (data/quodrelmasters.book), spread evenly over the file.

Usage: tools/make_openings.py [COUNT [PLIES [OFFSET]]] > openings.pgn
OFFSET (0 <= OFFSET < 1) shifts the picks by that share of the spacing between them, so
that matches can be given different openings.
"""
import os
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 50
plies = int(sys.argv[2]) if len(sys.argv) > 2 else 8
offset = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def moves_of(line):
    out, i = [], 0
    while i + 4 <= len(line):
        move = line[i:i + 4]
        i += 4
        # A promotion letter is followed by the next move's file letter, never by a digit.
        promotes = move[3] in "18" and i < len(line) and line[i] in "qrbn"
        if promotes and (i + 1 == len(line) or not line[i + 1].isdigit()):
            move += line[i]
            i += 1
        out.append(move)
    return out


seen, starts = set(), []
with open(os.path.join(root, "data", "quodrelmasters.book")) as book:
    for line in book:
        moves = moves_of(line.strip())
        if len(moves) < plies:
            continue
        key = " ".join(moves[:plies])
        if key not in seen:
            seen.add(key)
            starts.append(moves[:plies])
step = max(1, len(starts) // count)
first = int(offset * step) % step
for n, moves in enumerate(starts[first::step][:count]):
    text = " ".join(f"{i // 2 + 1}. {m}" if i % 2 == 0 else m for i, m in enumerate(moves))
    print(f'[Event "opening {n + 1}"]\n[Result "*"]\n\n{text} *\n')
