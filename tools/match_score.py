#!/usr/bin/env python3
"""Scores a match PGN for the engine whose name contains NAME: wins, draws, losses, the
score, an Elo estimate with a 95% margin, how the games ended, and every game NAME lost by
forfeit (time, an illegal move, a false claim, a crash or a stalled engine).

Usage: tools/match_score.py GAMES.pgn NAME
"""
import math
import re
import sys
from collections import Counter

path, name = sys.argv[1], sys.argv[2]
text = open(path, errors="replace").read()
games = re.split(r"\n(?=\[Event )", text.strip()) if text.strip() else []
wins = draws = losses = 0
endings = Counter()
FORFEIT_WORDS = ("time", "illegal", "false", "crash", "disconnect", "forfeit", "stall", "exit",
                 "died", "invalid")
forfeits = []
for game in games:
    tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', game))
    result = tags.get("Result", "*")
    ours_white = name in tags.get("White", "")
    if result == "1/2-1/2":
        draws += 1
    elif result in ("1-0", "0-1"):
        if (result == "1-0") == ours_white:
            wins += 1
        else:
            losses += 1
    else:
        continue
    comment = re.findall(r"\{([^{}]*)\}\s*(?:1-0|0-1|1/2-1/2)\s*$", game)
    ending = (comment[0] if comment else "?").strip()
    endings[ending] += 1
    lost = result in ("1-0", "0-1") and (result == "1-0") != ours_white
    if lost and any(word in ending.lower() for word in FORFEIT_WORDS):
        forfeits.append(f"game {wins + draws + losses}: {ending}")
n = wins + draws + losses
if n == 0:
    print("no finished games")
    sys.exit(1)
score = (wins + 0.5 * draws) / n
# Elo and its 95% margin from the per-game score deviation.
var = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
def elo(p):
    p = min(max(p, 1e-3), 1 - 1e-3)
    return -400 * math.log10(1 / p - 1)
margin = 1.96 * math.sqrt(var / n)
print(f"+{wins} ={draws} -{losses} of {n}: {100 * score:.1f}%  Elo {elo(score):+.0f} "
      f"(95%: {elo(score - margin):+.0f} .. {elo(score + margin):+.0f})")
for ending, count in endings.most_common():
    print(f"  {count:3d}  {ending}")
print(f"forfeits of {name}: {len(forfeits)}")
for line in forfeits:
    print(f"  {line}")
