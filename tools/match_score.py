#!/usr/bin/env python3
"""Scores a match PGN for the engine whose name contains NAME: wins, draws, losses, the
score, an Elo estimate with a 95% margin, how the games ended, and every game NAME lost by
forfeit (time, an illegal move, a false claim, a crash or a stalled engine).

Usage: tools/match_score.py GAMES.pgn NAME
"""
import re
import sys
from collections import Counter

from sprt import score_line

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
print(score_line(wins, draws, losses))
for ending, count in endings.most_common():
    print(f"  {count:3d}  {ending}")
print(f"forfeits of {name}: {len(forfeits)}")
for line in forfeits:
    print(f"  {line}")
