#!/usr/bin/env python3
"""Reads the games.pgn that xboard saved after a match and fails when the engine lost a game
in any way other than being mated: an illegal move, a false claim, time, a crash or an exit.

Usage: match_report.py GAMES_PGN [EXPECTED_GAME_COUNT]
"""

import re
import sys

ENGINE_NAME = "Quodrel"
RESULTS = ("1-0", "0-1", "1/2-1/2", "*")


def read_games(text):
    """Splits a PGN file into games: (tags, movetext)."""
    games, tags, moves = [], {}, []
    for line in text.splitlines():
        tag = re.match(r'\[(\w+) "(.*)"\]\s*$', line)
        if tag:
            if moves:
                games.append((tags, " ".join(moves)))
                tags, moves = {}, []
            tags[tag.group(1)] = tag.group(2)
        elif line.strip():
            moves.append(line.strip())
    if tags or moves:
        games.append((tags, " ".join(moves)))
    return games


def final_reason(movetext):
    """The comment that xboard writes just before the result at the end of the moves."""
    found = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", movetext)
    return found.group(1).strip() if found else ""


def ply_count(movetext):
    without_comments = re.sub(r"\{[^{}]*\}", " ", movetext)
    tokens = [t for t in without_comments.split() if not re.match(r"^\d+\.+$", t)]
    return len([t for t in tokens if t not in RESULTS])


def judge(tags, movetext):
    """Returns (engine colour, outcome for the engine, reason, fault or None)."""
    if ENGINE_NAME in tags.get("White", ""):
        colour, lost, won = "white", "0-1", "1-0"
    elif ENGINE_NAME in tags.get("Black", ""):
        colour, lost, won = "black", "1-0", "0-1"
    else:
        return "?", "?", "", "the engine is neither White nor Black"
    result = tags.get("Result", "*")
    reason = final_reason(movetext)
    if result == "*":
        return colour, "unfinished", reason, "the game did not finish"
    if result == won:
        return colour, "won", reason, None
    if result != lost:
        return colour, "drew", reason, None
    mated = re.search(r"mate", reason, re.IGNORECASE) and not re.search(
        r"false|illegal|invalid|forfeit", reason, re.IGNORECASE)
    if mated:
        return colour, "lost", reason, None
    return colour, "lost", reason, "forfeit: " + (reason or "no reason given")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    try:
        with open(sys.argv[1], encoding="latin-1") as pgn:
            games = read_games(pgn.read())
    except OSError as error:
        print("no games: %s" % error)
        return 1
    expected = int(sys.argv[2]) if len(sys.argv) > 2 else None
    faults = 0
    score = {"won": 0, "drew": 0, "lost": 0}
    for number, (tags, movetext) in enumerate(games, 1):
        colour, outcome, reason, fault = judge(tags, movetext)
        score[outcome] = score.get(outcome, 0) + 1
        print("game %d: quodrel %s, %s %s after %d plies {%s}%s"
              % (number, colour, outcome, tags.get("Result", "*"), ply_count(movetext), reason,
                 "  <-- " + fault if fault else ""))
        faults += fault is not None
    print("quodrel: %d won, %d drawn, %d lost of %d games (TimeControl %s)"
          % (score["won"], score["drew"], score["lost"], len(games),
             games[0][0].get("TimeControl", "?") if games else "?"))
    if expected is not None and len(games) != expected:
        print("expected %d games, found %d" % (expected, len(games)))
        faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
