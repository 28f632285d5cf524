#!/usr/bin/env python3
"""Pondering under XBoard ("hard"/"easy") through pipes, as xboard drives it.

Usage: xboard_ponder.py ENGINE

Every case starts a fresh engine, lets it move out of the book on a one-minute clock with
"post" on, then acts while the engine may be pondering on the reply its line expects:
  - with "hard" the engine thinks on the opponent's time (its processor time grows while it
    waits), with no "hard" or after "easy" it does not;
  - while it ponders nothing is printed: no thinking line, no move; "ping" is answered at once;
  - the expected reply (a hit) and any other reply (a miss) are answered by one legal move
    within the move's time, thinking lines after the reply being well formed and legal;
    after a hit the search goes on from the ponder: its move comes at once (the move's share
    of the clock was spent pondering) and its thinking lines count the time pondered;
  - "?", "force", "new", "undo", "remove", "result", "post", "nopost" and "otim"/"time" while
    pondering are handled as when idle: no move is sent where none is due, a later "ping" is
    answered, and "quit" ends the process at once.
Both searches are checked.
"""

import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Board  # noqa: E402
from xboard_session import Engine, SessionError  # noqa: E402

FEN = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"
THINKING = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+)(?: (.*))?$")
PONDER_SECONDS = 1.5  # the engine is left pondering this long before each step
# Processor time in that wait: a pondering engine uses more (on a machine shared with other
# jobs, far less than the wait), an idle one at most a few clock ticks.
PONDERING_CPU_SECONDS = 0.15
IDLE_CPU_SECONDS = 0.05
PONG_SECONDS = 0.5  # "ping" while pondering: answered within this
MOVE_SECONDS = 8.0  # a reply on the one-minute clock (sanitizer builds included)
QUIET_SECONDS = 1.0  # how long "no output" is watched
HIT_SECONDS = 1.0  # a reply after a hit, whose share of the clock was spent pondering


class Game:
    def __init__(self, program, search, ponder_word):
        self.ponders = ponder_word == "hard"
        self.engine = Engine(program, tempfile.mkdtemp(prefix="quodrel-xponder-"))
        self.pings = 0
        self.send("xboard")
        self.send("protover 2")
        self.wait_for(lambda line: line == "feature done=1", 10, "feature done=1")
        for line in ("new", ponder_word, "option Search=" + search, "level 0 1 0", "post",
                     "setboard " + FEN, "time 6000", "otim 6000"):
            if line:
                self.send(line)
        self.board = Board(FEN)
        self.send("go")
        move, pv = self.wait_move(self.board, MOVE_SECONDS)
        self.board.push(move)
        if len(pv) < 2 or pv[0] != move:
            raise SessionError("no reply expected after %s: %r" % (move, pv))
        self.expected = pv[1]

    def send(self, line):
        self.engine.send(line)

    def wait_for(self, wanted, seconds, what):
        deadline = time.monotonic() + seconds
        while True:
            line = self.engine.read_line(deadline, what)
            if wanted(line):
                return line

    def wait_move(self, board, seconds):
        """The engine's next move (legal in `board`) and the last thinking line's PV; the
        centiseconds of the thinking lines go to `self.line_times`."""
        deadline = time.monotonic() + seconds
        pv = []
        self.line_times = []
        while True:
            line = self.engine.read_line(deadline, "the engine's move")
            if line.startswith("move "):
                move = line.split()[1]
                if not board.is_legal(move):
                    raise SessionError("illegal move " + move)
                return move, pv
            match = THINKING.match(line)
            if not match:
                raise SessionError("unexpected line " + repr(line))
            pv = (match.group(5) or "").split()
            check_line(board, pv)
            self.line_times.append(int(match.group(3)))

    def expect_quiet(self, seconds=QUIET_SECONDS):
        try:
            line = self.engine.read_line(time.monotonic() + seconds, "silence")
        except SessionError as error:
            if "no answer" in str(error):
                return
            raise
        raise SessionError("printed while it should stay quiet: %r" % line)

    def ping(self, seconds):
        """Sends "ping N" and wants "pong N" as the next line within `seconds`."""
        self.pings += 1
        sent = time.monotonic()
        self.send("ping %d" % self.pings)
        line = self.engine.read_line(sent + seconds, "pong")
        if line != "pong %d" % self.pings:
            raise SessionError("%r before the pong" % line)
        return time.monotonic() - sent

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.engine.proc.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def quit(self):
        self.send("quit")
        if self.engine.proc.wait(timeout=5) != 0:
            raise SessionError("quit: exit status %d" % self.engine.proc.returncode)
        time.sleep(0.2)  # the reading thread takes what the process left on standard error
        if self.engine.stderr_text:
            raise SessionError("standard error: " + self.engine.stderr_text.decode("latin-1"))


def check_line(board, pv):
    after = board.copy()
    for move in pv:
        if not after.is_legal(move):
            raise SessionError("illegal principal variation %r" % pv)
        after.push(move)


def other_move(g):
    return next(m for m in g.board.legal_moves() if m != g.expected)


def reply(g, move):
    """The opponent's move with the clocks before it; the engine answers with a legal move."""
    g.send("time 5700")
    g.send("otim 5600")
    g.send(move)
    g.board.push(move)
    answer, _ = g.wait_move(g.board, MOVE_SECONDS)
    g.board.push(answer)
    g.ping(MOVE_SECONDS)


def step_hit(g):
    sent = time.monotonic()
    reply(g, g.expected)
    if g.ponders:
        # The move's share of the clock is far below the time pondered: the search that went
        # on from the ponder moves at once, and what it shows counts the pondered time.
        taken = time.monotonic() - sent
        if taken > HIT_SECONDS:
            raise SessionError("%.2f s for the reply after a hit" % taken)
        if any(centis < PONDER_SECONDS * 90 for centis in g.line_times):
            raise SessionError("thinking after a hit started afresh: %r" % g.line_times)


def step_miss(g):
    reply(g, other_move(g))


def step_move_now(g):
    g.send("?")
    g.expect_quiet()
    reply(g, g.expected)


def step_force(g):
    g.send("force")
    g.send(g.expected)
    g.expect_quiet()


def step_words(g):
    for word in ("undo", "remove", "new", "result 1-0 {White wins}"):
        g.send(word)
    g.expect_quiet()


def step_post(g):
    g.send("nopost")
    g.send("post")
    g.expect_quiet()
    reply(g, g.expected)


def step_quit(g):
    sent = time.monotonic()
    g.quit()
    if time.monotonic() - sent > 2.0:
        raise SessionError("quit took %.2f s while pondering" % (time.monotonic() - sent))


# (name, the word that turns pondering on, the step after the engine's first move)
CASES = [
    ("ponder hit", "hard", step_hit),
    ("ponder miss", "hard", step_miss),
    ("move now while pondering", "hard", step_move_now),
    ("force and a move while pondering", "hard", step_force),
    ("undo, remove, new, result while pondering", "hard", step_words),
    ("post and nopost while pondering", "hard", step_post),
    ("quit while pondering", "hard", step_quit),
    ("pondering off by default", "", step_hit),
    ("pondering off after easy", "easy", step_hit),
]


def run_case(program, search, word, step):
    g = Game(program, search, word)
    try:
        cpu_before = g.cpu_seconds()
        g.expect_quiet(PONDER_SECONDS)
        pondered = g.cpu_seconds() - cpu_before
        if pondered < PONDERING_CPU_SECONDS if g.ponders else pondered > IDLE_CPU_SECONDS:
            raise SessionError("%.2f s of processor time in %.1f s waiting with %r"
                               % (pondered, PONDER_SECONDS, word or "nothing"))
        taken = g.ping(PONG_SECONDS)
        step(g)
        if g.engine.proc.poll() is None:
            g.ping(MOVE_SECONDS)
            g.quit()
        return taken
    except SessionError:
        if g.engine.proc.poll() is None:
            g.engine.proc.kill()
        print("\n".join(g.engine.transcript[-30:]))
        raise


def main():
    program = os.path.abspath(sys.argv[1])
    slowest = 0.0
    for search in ("designed", "full"):
        for name, word, step in CASES:
            try:
                slowest = max(slowest, run_case(program, search, word, step))
            except SessionError as error:
                print("FAILED in '%s' (%s search): %s" % (name, search, error))
                return 1
    print("XBoard pondering passed; slowest pong while pondering %.3f s" % slowest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
