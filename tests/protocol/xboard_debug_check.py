#!/usr/bin/env python3
"""Reads xboard's debug log (-debug) and the games it saved after a match, and fails unless
the engine took every word xboard sent it and showed its thinking in a form xboard reads.

Usage: xboard_debug_check.py DEBUG_LOG GAMES_PGN

Checks, for the first engine (the one under test):
  - no "Unknown command" and no "Illegal move" answer to anything xboard sent;
  - when xboard sent "post", the engine wrote thinking lines (depth score time nodes pv);
  - xboard read them: the saved games carry its score/depth comments on the engine's moves.
"""

import re
import sys

LINE = re.compile(r"^\d+ ([<>])(first|second)\s*: ?(.*)$")
THINKING = re.compile(r"^\d+ -?\d+ \d+ \d+( |$)")
# xboard's comment after a move when it parsed the engine's thinking: {+0.25/7 1.3}.
SCORE_COMMENT = re.compile(r"\{[+-]?\d+\.\d+/\d+")
ENGINE_NAME = "Quodrel"


def read_debug(path):
    sent, received = [], []
    with open(path, encoding="latin-1") as log:
        for raw in log:
            match = LINE.match(raw.rstrip("\r\n"))
            if match and match.group(2) == "first":
                (sent if match.group(1) == ">" else received).append(match.group(3))
    return sent, received


def engine_comments(pgn_text):
    """Score comments on the engine's moves, over all games: (moves with one, moves)."""
    with_comment, moves = 0, 0
    for game in re.split(r"\n(?=\[Event )", pgn_text):
        white = re.search(r'\[White "([^"]*)"\]', game)
        if not white:
            continue
        engine_white = ENGINE_NAME in white.group(1)
        body = re.sub(r"^\[.*\]\s*$", "", game, flags=re.MULTILINE)
        # A move, then maybe its comment; moves alternate from White.
        tokens = re.findall(r"\{[^}]*\}|[^\s{}]+", body)
        ply = 0
        for i, token in enumerate(tokens):
            if token.startswith("{") or re.match(r"^\d+\.+$", token) or \
                    token in ("1-0", "0-1", "1/2-1/2", "*"):
                continue
            if (ply % 2 == 0) == engine_white:
                moves += 1
                following = tokens[i + 1] if i + 1 < len(tokens) else ""
                with_comment += bool(SCORE_COMMENT.match(following))
            ply += 1
    return with_comment, moves


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    sent, received = read_debug(sys.argv[1])
    faults = []
    words = sorted({line.split()[0] for line in sent if line.split()
                    and not re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?$", line.split()[0])})
    unknown = [line for line in received if line.startswith("Unknown command")]
    illegal = [line for line in received if line.startswith("Illegal move")]
    thinking = [line for line in received if THINKING.match(line)]
    if unknown:
        faults.append("%d 'Unknown command' answers" % len(unknown))
    if illegal:
        faults.append("refused moves: %s" % illegal[:5])
    if "post" in words and not thinking:
        faults.append("'post' was sent but no thinking line came")
    with open(sys.argv[2], encoding="latin-1") as pgn:
        with_comment, moves = engine_comments(pgn.read())
    if thinking and with_comment == 0:
        faults.append("xboard read none of the thinking lines (no score comments)")
    print("xboard sent (moves aside): %s" % " ".join(words))
    print("engine: %d lines, %d thinking lines; %d of its %d moves carry xboard's score comment"
          % (len(received), len(thinking), with_comment, moves))
    for fault in faults:
        print("FAULT: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
