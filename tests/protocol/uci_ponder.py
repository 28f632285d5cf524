#!/usr/bin/env python3
"""Pondering as a UCI GUI drives it through pipes: "go ponder", then "ponderhit" or "stop".

Usage: uci_ponder.py ENGINE

Each case sets a position, sends "go ponder" with the limits of a move, waits, then sends
"ponderhit" or "stop" and checks when the bestmove comes and that it (and its ponder move)
is legal:
  - no bestmove while pondering, however long the move's own time would have been;
  - after "ponderhit" the bestmove comes within the move's time counted from the ponderhit;
  - a search that has ended by itself (a mate found) still waits for "ponderhit" or "stop";
  - "stop" during pondering is answered by a bestmove at once.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Board  # noqa: E402
from uci_session import UciSession  # noqa: E402
from xboard_session import Engine, SessionError  # noqa: E402

SLACK_SECONDS = 1.5
PONDER_SECONDS = 1.2  # longer than any move time below: a clock running would have ended it

MATE_FEN = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"
MIDDLE_FEN = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"

# (name, fen, go arguments, what ends the pondering, most seconds from it to the bestmove)
CASES = [
    ("ponderhit with a clock", MIDDLE_FEN, "wtime 10000 btime 10000", "ponderhit", 1.0),
    ("ponderhit with a move time", MIDDLE_FEN, "movetime 300", "ponderhit", 0.3),
    ("stop while pondering", MIDDLE_FEN, "wtime 60000 btime 60000", "stop", 0.0),
    ("ponderhit after a mate was found", MATE_FEN, "wtime 60000 btime 60000", "ponderhit", 0.0),
]


def run_case(session, fen, go, release, most_seconds):
    board = Board(fen)
    session.engine.send("position fen " + fen)
    session.engine.send("go ponder " + go)
    deadline = time.monotonic() + PONDER_SECONDS
    while True:  # the search must not answer by itself while pondering
        try:
            line = session.read(deadline, "nothing while pondering")
        except SessionError as error:
            if "no answer" in str(error):
                break
            raise
        if line.startswith("bestmove"):
            raise SessionError("bestmove while pondering: %r" % line)
        session.check_info(line, board)
    session.engine.send(release)
    sent = time.monotonic()
    move, last = session.wait_bestmove(board, most_seconds + SLACK_SECONDS)
    taken = time.monotonic() - sent
    if taken > most_seconds + SLACK_SECONDS:
        raise SessionError("bestmove %.2f s after %s" % (taken, release))
    reply = session.engine.transcript[-1].split()
    if len(reply) == 4 and reply[2] == "ponder":
        after = board.copy()
        after.push(move)
        if not after.is_legal(reply[3]):
            raise SessionError("ponder move %s illegal after %s" % (reply[3], move))
    return taken


def main():
    program = os.path.abspath(sys.argv[1])
    work_dir = tempfile.mkdtemp(prefix="quodrel-ponder-")
    engine = Engine(program, work_dir)
    session = UciSession(engine, None)
    current = "handshake"
    try:
        session.handshake()
        session.engine.send("setoption name Ponder value true")
        session.ready()
        figures = []
        for current, fen, go, release, most in CASES:
            taken = run_case(session, fen, go, release, most)
            figures.append("%s %.2f s" % (current, taken))
            session.ready()
        engine.send("quit")
        engine.proc.wait(timeout=5)
    except SessionError as error:
        if engine.proc.poll() is None:
            engine.proc.kill()
        print("FAILED in '%s': %s" % (current, error))
        print("\n".join(engine.transcript[-40:]))
        return 1
    print("UCI pondering passed: " + ", ".join(figures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
