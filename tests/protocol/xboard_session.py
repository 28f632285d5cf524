#!/usr/bin/env python3
"""Drives the engine through pipes the way xboard (protocol 2) drives it, with the features the
engine announces, and checks every line the engine writes.

Usage: xboard_session.py ENGINE [--book FILE] [--keep]

The engine runs in a fresh temporary directory (holding a copy of the book, when one is
given). One engine process plays every game, as under xboard. Checks:
  - start-up output holds no line that xboard would take for a command, an error or a
    failed start;
  - the handshake prints exactly the engine's feature lines, "feature done=1" last, and
    the protocol version is taken as the argument of "protover";
  - "pong N" answers "ping N" after everything sent before it, an engine move included;
  - with "post", thinking lines come only while the engine searches its move or analyses,
    are well formed (depth, score, centiseconds, nodes), deepen, and their principal
    variations are legal from the position searched; a book move shows as "(book) MOVE";
  - "hint" is answered by one "Hint: MOVE" line with a legal move;
  - moves in standard algebraic notation are played like their coordinate form;
  - the front end's clock ("time") and "st" bound the engine's thinking time, and "?"
    makes it move at once;
  - "analyze" shows thinking lines for the position in front, follows moves, "undo" and
    "setboard" without playing, and "exit" ends it;
  - every "move" is legal (tests/protocol/chess_rules.py, an implementation of its own)
    and comes only when the engine is to move, within the clock of "level 40 5 0";
  - results are announced only when true, and a mate or stalemate that the engine's own
    move or the opponent's move brings about is announced;
  - "Unknown command" comes exactly once for every word the engine does not know, and
    "Illegal move: " only for moves that are illegal;
  - nothing else is printed in xboard mode; "quit" ends the process with status 0 and
    nothing on standard error.

Most games send "sd 2" after "level", as xboard does when started with -sd 2: it keeps the
engine's thinking to milliseconds so the test stays quick under the sanitizers. One game
without it checks the engine's own time allotment under "level 40 5 0".
"""

import argparse
import collections
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from chess_rules import Board, START_FEN  # noqa: E402
from engine_pipe import EngineError, EnginePipe  # noqa: E402

FEATURES = [
    'feature myname="Quodrel 1.20 by Velmorin"',
    "feature sigint=0",
    "feature setboard=1",
    "feature ping=1",
    "feature memory=1",
    "feature time=1",
    "feature colors=0",
    "feature analyze=1",
    "feature playother=1",
    "feature sigterm=0",
    "feature reuse=1",
    "feature debug=1",
    "feature smp=1",
    'feature variants="normal,fischerandom"',
    'feature option="Search -combo *designed /// full"',
    'feature option="Style -combo calm /// normal /// aggressive /// *mixed /// random"',
    'feature option="Hash -spin 1 1 32768"',
    'feature option="EvalFile -string quodrel.nnue"',
    'feature option="Limit Strength -check 0"',
    'feature option="Elo -spin 1500 1320 2400"',
    "feature done=1",
]
THINKING = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+)(?: (.*))?$")
# "memory" resizes the search table as "sethashtable" does, with its messages.
MEMORY_LINES = re.compile(r"^(\d+ KB alocated for hash tables|\d+ situations \(\d+ in hashtables\)|)$")
RESULT_LINES = {
    "1/2-1/2 {Draw by triple repetition}": ("1/2-1/2", "repetition"),
    "1/2-1/2 {Draw by 50 move rule}": ("1/2-1/2", "fifty"),
    "1/2-1/2 {Draw by insufficient material}": ("1/2-1/2", "material"),
    "0-1 {Black mates}": ("0-1", "mate"),
    "1-0 {White mates}": ("1-0", "mate"),
    "1/2-1/2 {Stalemate}": ("1/2-1/2", "stalemate"),
}
# xboard takes an engine line for a command or an error by its start, and for a failed
# start when it holds one of these texts anywhere.
COMMAND_STARTS = ("move", "feature", "illegal move", "error", "tell", "askuser", "resign",
                  "offer", "1-0", "0-1", "1/2-1/2", "hint", "pong", "exit", "quit", "reset")
FAILED_START_TEXTS = ("not found", "No such file", "Permission denied", "unknown host",
                      "can't alloc", "No remote directory")

# The engine's commands; a word of a result comment that is one of them is acted on.
ENGINE_COMMANDS = set("""new newgame force reverse display loadboard saveboard loadgame
    savegame visualthinking sound xboard protover accepted levellock levelmode nodes depth sd
    level quiescentsearch usebook emotion emotionrandom sethashtable hint xhint undo takeback
    remove setboard go move quit rejected ping post nopost time otim st memory playother result
    draw random hard easy computer ? name rating help analyze exit .""".split())
CLOCK_CENTIS = 30000  # level 40 5 0: five minutes for forty moves
MOVES_PER_CONTROL = 40
STARTUP_SECONDS = 60
REPLY_SECONDS = 60  # ceiling for one reply under "sd 2", sanitizer builds included
MATE_IN_TWO = "6k1/5ppp/8/8/8/8/5PPP/2RR2K1 w - - 0 1"
DESIGNED_SEARCH_DEEPEST = 37  # the deepest thinking line of each search
FULL_SEARCH_DEEPEST = 128


# A failed check of the session, or the engine gone silent or away (engine_pipe.EngineError).
SessionError = EngineError


class Engine(EnginePipe):
    """The engine process run in `work_dir`, its standard error kept for the report."""

    def __init__(self, program, work_dir):
        super().__init__([program], cwd=work_dir, keep_stderr=True)


class Session:
    """One xboard session: the handshake, then games, then "quit"."""

    def __init__(self, engine, rng):
        self.engine = engine
        self.rng = rng
        self.board = Board()
        # The answers still due, in the order the engine must give them: ("unknown",),
        # ("illegal", word), ("pong", n), ("hint",), ("move",) for the engine's move, and
        # ("memory",) for the resize messages. The engine answers its input in order.
        self.expected = collections.deque()
        self.game_over = None
        self.engine_clock = CLOCK_CENTIS
        self.engine_moves = 0
        self.move_count = 0
        self.post = False
        self.analysing = False
        self.deepest = DESIGNED_SEARCH_DEEPEST
        self.next_board = None   # in analysis: the position a line just sent leads to
        self.last_depth = 0      # deepest thinking line of the search in progress
        self.book_move = None    # the move a "(book)" line announced
        self.next_ping = 100
        self.figures = {"games": 0, "engine moves": 0, "slowest reply (s)": 0.0,
                        "unknown commands": 0, "illegal moves refused": 0, "results": 0,
                        "thinking lines": 0, "pongs": 0, "hints": 0}

    # --- sending -------------------------------------------------------------------

    def send(self, text, unknown=0):
        """Sends one line; `unknown` is the number of its words the engine does not know."""
        self.expected.extend([("unknown",)] * unknown)
        self.engine.send(text)

    def send_unknown_words(self, text):
        """Sends a line of words the engine does not know; "move" is a command of its own
        that does nothing, so it gets no answer."""
        words = text.split()
        if any(word in ENGINE_COMMANDS for word in words if word != "move"):
            raise SessionError("test error: %r holds a command of the engine" % text)
        self.send(text, unknown=sum(word != "move" for word in words))

    def send_clocks(self):
        self.send("time %d" % self.engine_clock)
        self.send("otim %d" % CLOCK_CENTIS)

    def ping(self, number):
        self.send("ping %d" % number)
        self.expected.append(("pong", str(number)))

    # --- reading -------------------------------------------------------------------

    def handle_line(self, line):
        """Checks one line of the engine in xboard mode; returns the move it played, if any."""
        if self.expected and self.expected[0] == ("memory",) and not MEMORY_LINES.match(line):
            self.expected.popleft()  # the resize messages are over (or there were none)
        if line == "Unknown command":
            self.take_due(("unknown",), line)
            self.figures["unknown commands"] += 1
            return None
        if line.startswith("Illegal move: "):
            self.take_due(("illegal", line[len("Illegal move: "):]), line)
            self.figures["illegal moves refused"] += 1
            return None
        if line.startswith("pong "):
            self.take_due(("pong", line[len("pong "):]), line)
            self.figures["pongs"] += 1
            return None
        if line.startswith("Hint"):
            self.take_hint(line)
            return None
        if line.startswith("move "):
            return self.take_engine_move(line[len("move "):])
        if line in RESULT_LINES:
            self.take_result(line)
            return None
        match = THINKING.match(line)
        if match:
            self.take_thinking(line, match)
            return None
        if self.expected and self.expected[0] == ("memory",) and MEMORY_LINES.match(line):
            return None
        raise SessionError("unexpected line in xboard mode: %r" % line)

    def take_due(self, item, line):
        if not self.expected or self.expected[0] != item:
            raise SessionError("%r where %s was due" % (line, self.due()))
        self.expected.popleft()

    def due(self):
        if not self.expected:
            return "nothing"
        names = {"unknown": "'Unknown command'", "move": "the engine's move",
                 "hint": "a hint", "memory": "the table's messages"}
        item = self.expected[0]
        if item[0] in names:
            return names[item[0]]
        return "'%s %s'" % ("Illegal move:" if item[0] == "illegal" else item[0], item[1])

    def take_hint(self, line):
        if not line.startswith("Hint: ") or len(line.split()) != 2:
            raise SessionError("a hint not in the form 'Hint: MOVE': %r" % line)
        self.take_due(("hint",), line)
        move = line.split()[1]
        if not self.board.is_legal(move):
            raise SessionError("illegal hint %s in %s" % (move, self.board.fen()))
        self.figures["hints"] += 1

    @staticmethod
    def is_legal_line(start, pv):
        board = start.copy()
        for move in pv:
            if not board.is_legal(move):
                return False
            board.push(move)
        return True

    def take_thinking(self, line, match):
        searching = self.expected and self.expected[0] == ("move",) and self.post
        if not (searching or self.analysing):
            raise SessionError("a thinking line while the engine was not thinking: %r" % line)
        depth, score, centis, nodes = (int(match.group(i)) for i in range(1, 5))
        pv = (match.group(5) or "").split()
        if pv[:1] == ["(book)"]:
            if (depth, score, centis, nodes) != (0, 0, 0, 0) or len(pv) != 2 \
                    or not self.board.is_legal(pv[1]) or self.analysing:
                raise SessionError("malformed book line: %r" % line)
            self.book_move = pv[1]
            return
        if depth <= self.last_depth and self.analysing:
            # Every line sent during analysis stops the search, which then starts again at
            # depth 1, whether or not the line changed the position.
            self.last_depth = 0
        if depth <= self.last_depth or depth > self.deepest:
            raise SessionError("thinking depth %d after depth %d: %r"
                               % (depth, self.last_depth, line))
        if abs(score) >= 100000 and not 100000 < abs(score) <= 100100:
            raise SessionError("score out of range: %r" % line)
        if not pv:
            raise SessionError("a thinking line without its principal variation: %r" % line)
        starts = [self.board] + ([self.next_board] if self.next_board is not None else [])
        if not any(self.is_legal_line(start, pv) for start in starts):
            raise SessionError("illegal principal variation %r from %s"
                               % (line, " or ".join(start.fen() for start in starts)))
        self.last_depth = depth
        self.figures["thinking lines"] += 1

    def take_engine_move(self, move):
        if not self.expected or self.expected[0] != ("move",):
            raise SessionError("the engine's move %s where %s was due" % (move, self.due()))
        if move != move.lower() or not self.board.is_legal(move):
            raise SessionError("illegal engine move %s in %s" % (move, self.fen_hint()))
        if self.book_move is not None and self.book_move != move:
            raise SessionError("book line for %s, then the move %s" % (self.book_move, move))
        self.expected.popleft()
        self.board.push(move)
        self.last_depth = 0
        self.book_move = None
        self.figures["engine moves"] += 1
        return move

    def take_result(self, line):
        claimed = RESULT_LINES[line]
        truth = self.board.outcome()
        if truth != claimed:
            raise SessionError("false result %r; the position gives %s" % (line, truth))
        if self.game_over is not None:
            raise SessionError("a second result for the same game: " + line)
        self.game_over = claimed
        self.figures["results"] += 1

    def wait_quiet(self, waiting_for, seconds=REPLY_SECONDS):
        """Reads until every answer due has come. The engine answers in order, so afterwards
        every line sent so far has been handled."""
        deadline = time.monotonic() + seconds
        while self.expected:
            self.handle_line(self.engine.read_line(deadline, waiting_for))

    def wait_engine_move(self, seconds):
        """Reads until the engine's move, which is due once the lines before it are answered;
        returns the move and charges the seconds it took to the engine's clock."""
        start = time.monotonic()
        deadline = start + seconds
        while True:
            move = self.handle_line(self.engine.read_line(deadline, "the engine's move"))
            if move is not None:
                spent = time.monotonic() - start
                self.figures["slowest reply (s)"] = max(self.figures["slowest reply (s)"],
                                                         round(spent, 2))
                self.charge_engine_clock(spent)
                return move
            if self.game_over is not None:
                raise SessionError("a result instead of the engine's move")

    def charge_engine_clock(self, seconds):
        self.engine_clock -= int(seconds * 100)
        if self.engine_clock <= 0:
            raise SessionError("the engine's flag fell (level 40 5 0)")
        self.engine_moves += 1
        if self.engine_moves % MOVES_PER_CONTROL == 0:
            self.engine_clock += CLOCK_CENTIS

    def fen_hint(self):
        return self.board.fen()

    # --- protocol pieces -----------------------------------------------------------

    def startup_and_handshake(self):
        self.engine.send("xboard")
        self.engine.send("protover 2")
        deadline = time.monotonic() + STARTUP_SECONDS
        startup_lines = 0
        while True:
            line = self.engine.read_line(deadline, "the feature lines")
            if line.startswith("feature "):
                break
            startup_lines += 1
            check_startup_line(line)
        features = [line]
        while len(features) < len(FEATURES):
            features.append(self.engine.read_line(deadline, "the feature lines"))
        if features != FEATURES:
            raise SessionError("feature lines %r, expected %r" % (features, FEATURES))
        for feature in FEATURES:
            self.send("accepted " + feature.split()[1].split("=")[0])
        self.ping(1)  # the protocol version "2" was taken by protover: no answer before this
        self.wait_quiet("the answer to 'ping 1' after the handshake")
        if startup_lines == 0:
            raise SessionError("no start-up lines before the handshake")

    def start_game(self, fen=None, depth_two=True):
        """What xboard sends at the start of every game: the engine ends up in force mode,
        on the initial position or on `fen`, with thinking output on."""
        self.figures["games"] += 1
        self.board = Board(fen or START_FEN)
        self.game_over = None
        self.move_count = 0
        self.engine_clock = CLOCK_CENTIS
        self.engine_moves = 0
        self.send("new")
        self.send("random")
        self.send("level 40 5 0")
        if depth_two:
            self.send("sd 2")
        self.send("post")
        self.post = True
        self.send("hard")
        self.send("easy")
        self.send("force")
        if fen:
            self.send("setboard " + fen)

    def engine_go(self, seconds=REPLY_SECONDS):
        """xboard starting the engine that is on move: clocks and "go"."""
        self.send("computer")
        self.send_clocks()
        self.send("go")
        self.expected.append(("move",))
        return self.engine_answer(seconds)

    def opponent_move(self, move, start_engine=False, text=None):
        """Sends the opponent's (legal) move with the clocks, as `text` when given (another
        notation of the same move). The engine answers it, unless the move ended the game;
        `start_engine` is xboard's first move of a game, which the engine receives in force
        mode followed by "go"."""
        self.send_clocks()
        self.board.push(move)
        self.move_count += 1
        self.send(text or move)
        if self.board.outcome() is not None:
            self.expect_game_end_announcement()
            return None
        if start_engine:
            self.send("go")
        self.expected.append(("move",))
        return self.engine_answer(REPLY_SECONDS)

    def engine_answer(self, seconds):
        move = self.wait_engine_move(seconds)
        self.move_count += 1
        if self.board.outcome() is not None:
            self.expect_game_end_announcement()
        return move

    def illegal_move(self, move):
        if self.board.is_legal(move):
            raise SessionError("test error: %s is legal" % move)
        self.send(move)
        self.expected.append(("illegal", move.lower()))

    def expect_game_end_announcement(self):
        """After a move that ends the game by mate, stalemate or lack of material the
        engine must say so; a repetition or fifty-move draw is checked when it comes."""
        truth = self.board.outcome()
        self.wait_quiet("the lines before the result")
        if truth[1] in ("mate", "stalemate", "material"):
            deadline = time.monotonic() + REPLY_SECONDS
            while self.game_over is None:
                self.handle_line(self.engine.read_line(deadline, "the result " + str(truth)))

    def finish_game(self, result, comment):
        """xboard's end of a game: the result with its comment, then force mode."""
        self.send("result %s {%s}" % (result, comment))
        self.send("force")
        self.ping(self.next_ping)  # everything the game brought has been read after the pong
        self.next_ping += 1
        self.wait_quiet("the end of the game")

    def play_random_game(self, engine_white, plies, illegal_every=5):
        """The opponent plays random legal moves (and now and then an illegal one first);
        the engine answers each under "sd 2"."""
        self.start_game()
        if engine_white:
            self.engine_go()
        while self.game_over is None and self.board.outcome() is None and self.move_count < plies:
            if self.move_count % illegal_every == 1:
                self.illegal_move(self.pick_illegal_move())
            move = self.rng.choice(sorted(self.board.legal_moves()))
            self.opponent_move(move, start_engine=self.move_count == 0)
        self.wait_quiet("the end of the game")
        outcome = self.game_over or self.board.outcome()
        if outcome is None:
            self.finish_game("1/2-1/2", "Game drawn by agreement")
        else:
            self.finish_game(outcome[0], "Xboard adjudication: " + outcome[1])

    def pick_illegal_move(self):
        """An illegal move of a kind a front end might pass on: a piece moved wrongly, a
        move into check, a promotion without its piece, or squares without a piece."""
        legal = set(self.board.legal_moves())
        candidates = [m for m in self.board.pseudo_moves() if m not in legal]
        candidates += [m[:4] for m in legal if len(m) == 5]
        squares = ["%s%d" % (f, r) for f in "abcdefgh" for r in range(1, 9)]
        while len(candidates) < 3:
            move = self.rng.choice(squares) + self.rng.choice(squares)
            if move not in legal and move[:2] != move[2:]:
                candidates.append(move)
        return self.rng.choice(sorted(candidates))


def check_startup_line(line):
    lower = line.lower()
    if any(lower.startswith(start) for start in COMMAND_STARTS):
        raise SessionError("start-up line read by xboard as a command: %r" % line)
    if any(text in line for text in FAILED_START_TEXTS):
        raise SessionError("start-up line read by xboard as a failed start: %r" % line)


# --- the games --------------------------------------------------------------------------

def game_engine_mates(s):
    # White mates in one; under "sd 2" the engine finds it and announces it. After the
    # mate every move is refused.
    s.start_game("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1")
    move = s.engine_go()
    if s.game_over != ("1-0", "mate"):
        raise SessionError("missed or did not announce the mate in one; played " + move)
    s.illegal_move("g8h8")
    s.finish_game("1-0", "White mates")


def game_opponent_mates(s):
    # The engine plays black, on move after the set-up; the opponent mates it next move.
    s.start_game("k7/8/1K6/8/8/8/8/7R b - - 0 1")
    s.engine_go()
    mates = [m for m in s.board.legal_moves() if mates_at_once(s.board, m)]
    if mates:
        s.opponent_move(mates[0])
        if s.game_over != ("1-0", "mate"):
            raise SessionError("the opponent's mate was not announced")
    s.finish_game("1-0", "White mates")


def game_opponent_stalemates(s):
    s.start_game("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1")
    s.opponent_move("c1c7", start_engine=True)
    if s.game_over != ("1/2-1/2", "stalemate"):
        raise SessionError("the stalemate was not announced")
    s.finish_game("1/2-1/2", "Stalemate")


def game_material_draw(s):
    # The opponent takes the last pawn: king and knight against king.
    s.start_game("8/8/3k4/8/3p4/1N6/8/4K3 w - - 0 1")
    s.opponent_move("b3d4", start_engine=True)
    if s.game_over != ("1/2-1/2", "material"):
        raise SessionError("the draw by insufficient material was not announced")
    s.finish_game("1/2-1/2", "Insufficient material")


def game_repetition_in_force_mode(s):
    # Moves in force mode, as xboard sends a game it replays: the third occurrence of the
    # initial position is announced, and the game is over for the engine.
    s.start_game()
    for move in ("g1f3", "g8f6", "f3g1", "f6g8") * 2:
        s.board.push(move)
        s.send(move)
    s.wait_quiet("the repetition")
    deadline = time.monotonic() + REPLY_SECONDS
    while s.game_over is None:
        s.handle_line(s.engine.read_line(deadline, "the repetition result"))
    if s.game_over != ("1/2-1/2", "repetition"):
        raise SessionError("wrong result for the repetition")
    s.finish_game("1/2-1/2", "Draw by repetition")


def game_timed(s):
    # No "sd": the engine's own allotment under "level 40 5 0" decides how long it thinks,
    # out of book after the set-up.
    s.start_game("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
                 depth_two=False)
    s.engine_go(seconds=CLOCK_CENTIS / 100)
    s.opponent_move(s.rng.choice(sorted(s.board.legal_moves())))
    s.finish_game("1/2-1/2", "Game drawn by agreement")


# Three places where a rule of thumb gives a claim or a castling that xboard (4.9.1 with
# -testClaims, its default) punishes with a forfeit: measured with a stand-in engine.

def game_minor_against_minor(s):
    # Bishop takes the last pawn: king and bishop against king and knight is no draw for
    # xboard ("False draw claim: 'Draw by insufficient material'"); the engine plays on.
    s.start_game("4k3/8/8/8/2n5/4p3/8/2B1K3 w - - 0 1")
    s.opponent_move("c1e3", start_engine=True)
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def game_fifty_moves(s):
    # 100 reversible half-moves without a repetition, in force mode. xboard accepts a
    # fifty-move claim only from the 100th ("False draw claim: 'Draw by 50 move rule'"
    # after the 99th).
    s.start_game("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1")
    seen = {s.board.repetition_key()}
    for _ in range(100):
        quiet = []
        for move in sorted(s.board.legal_moves()):
            after = s.board.copy()
            after.push(move)
            if after.halfmove > 0 and after.repetition_key() not in seen:
                if after.outcome() in (None, ("1/2-1/2", "fifty")):
                    quiet.append(move)
        move = s.rng.choice(quiet)
        s.board.push(move)
        seen.add(s.board.repetition_key())
        s.send(move)
    s.finish_game("1/2-1/2", "Draw by 50 move rule")


def game_castling_with_another_rook(s):
    # The rook on h1 is taken there and the other rook comes to h1: the king may no
    # longer castle on that side ("Illegal move" from xboard if the engine did).
    s.start_game("k7/7R/8/8/8/8/6b1/4K2R b K - 0 1")
    for move in ("g2h1", "h7h1", "a8b8"):
        s.board.push(move)
        s.send(move)
    s.illegal_move("e1g1")
    s.send_unknown_words("black white")  # never sent to an engine with colors=0
    s.engine_go()
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def game_pings_hints_and_silent_words(s):
    # Pongs come in order: at once in force mode, after the engine's move when the ping
    # follows "go" or the opponent's move. Hints are one move in the protocol's form, in the
    # book and out of it. Words with nothing to act on get no answer at all.
    s.start_game()
    s.send("memory 2")
    s.expected.append(("memory",))
    s.ping(2)
    s.send("hint")
    s.expected.append(("hint",))
    for line in ("draw", "name Fairy-Max", "rating 2100 1900", "random", "computer", "?"):
        s.send(line)
    s.ping(3)
    s.wait_quiet("pong 3 after the hint and the silent words")
    s.send_clocks()
    s.send("go")
    s.expected.append(("move",))
    s.ping(4)
    s.engine_answer(REPLY_SECONDS)
    s.wait_quiet("pong 4 after the engine's move")
    move = s.rng.choice(sorted(s.board.legal_moves()))
    s.send_clocks()
    s.board.push(move)
    s.send(move)
    s.expected.append(("move",))
    s.ping(5)
    s.engine_answer(REPLY_SECONDS)
    s.wait_quiet("pong 5 after the reply to the opponent's move")
    # Without "post" the engine thinks silently (a thinking line now fails the check).
    s.send("nopost")
    s.post = False
    s.opponent_move(s.rng.choice(sorted(s.board.legal_moves())))
    # After "result" the game is over for the engine: a move is taken, not answered.
    s.send("result 1/2-1/2 {Game drawn by agreement}")
    move = s.rng.choice(sorted(s.board.legal_moves()))
    s.board.push(move)
    s.send(move)
    s.ping(6)
    s.wait_quiet("pong 6: no move after the result")
    s.send("force")


def game_hint_out_of_book(s):
    s.start_game("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9")
    s.send("hint")
    s.expected.append(("hint",))
    s.wait_quiet("the searched hint")
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def game_san_moves_and_playother(s):
    # Moves in standard algebraic notation, in force mode and as the opponent's move after
    # "playother"; an ambiguous one is refused as typed.
    s.start_game("4k3/4p3/8/8/8/2N1N3/4P3/4K3 w - - 0 1")
    s.send("Nd5")
    s.expected.append(("illegal", "Nd5"))
    for san, move in (("Ncd5", "c3d5"), ("e6", "e7e6"), ("Nc7+", "d5c7"), ("Kd7", "e8d7")):
        s.send(san)
        s.board.push(move)
    s.send("playother")
    s.opponent_move("c7e6", text="Nxe6")
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def game_front_end_clocks(s):
    # The front end's clock rules: three seconds left of "level 40 5 0" (the engine's own
    # count would say five minutes) must not make the engine overstep them; nor "st 1".
    fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9"
    s.start_game(fen, depth_two=False)
    s.engine_clock = 300
    s.engine_go(seconds=3)
    s.finish_game("1/2-1/2", "Game drawn by agreement")
    s.start_game(fen, depth_two=False)
    s.send("st 1")
    start = time.monotonic()
    s.engine_go(seconds=10)
    if time.monotonic() - start > 2.0:
        raise SessionError("'st 1' took %.2f s" % (time.monotonic() - start))
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def analysis_step(s, line, after=None):
    """Sends `line` during analysis with a ping after it: the thinking lines before the pong
    belong to the old position, those after it to `after`, the position the line leaves
    (unchanged when None)."""
    s.next_board = after
    s.send(line)
    s.ping(s.next_ping)
    s.next_ping += 1
    s.wait_quiet("the pong after %r in analysis" % line)
    if after is not None:
        s.board = after
    s.next_board = None
    s.last_depth = 0


def board_after(fen, *moves):
    board = Board(fen)
    for move in moves:
        board.push(move)
    return board


def wait_thinking(s, lines):
    """Reads until `lines` thinking lines of the analysis have come."""
    deadline = time.monotonic() + REPLY_SECONDS
    target = s.figures["thinking lines"] + lines
    while s.figures["thinking lines"] < target:
        s.handle_line(s.engine.read_line(deadline, "the analysis' thinking lines"))


def game_analysis(s):
    # Analysis: thinking lines without "post" for the position in front, moves and "undo"
    # taken without an answer, "." ignored, and after "exit" silence.
    s.start_game()
    s.send("nopost")
    s.post = False
    s.send("analyze")
    s.analysing = True
    wait_thinking(s, 2)
    analysis_step(s, "e2e4", board_after(START_FEN, "e2e4"))
    wait_thinking(s, 2)
    analysis_step(s, ".")
    analysis_step(s, "Nf6", board_after(START_FEN, "e2e4", "g8f6"))
    wait_thinking(s, 1)
    analysis_step(s, "undo", board_after(START_FEN, "e2e4"))
    wait_thinking(s, 1)
    analysis_step(s, "setboard " + MATE_IN_TWO, Board(MATE_IN_TWO))
    wait_thinking(s, 1)
    analysis_step(s, "exit")
    s.analysing = False
    s.ping(s.next_ping)  # nothing but the pong: the analysis has ended
    s.next_ping += 1
    s.wait_quiet("silence after 'exit'")
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def game_analysis_full_search(s):
    # The same analysis with the full-strength search selected, which deepens up to its own
    # ply limit.
    s.send("searchmode full")
    s.deepest = FULL_SEARCH_DEEPEST
    game_analysis(s)
    s.deepest = DESIGNED_SEARCH_DEEPEST
    s.send("searchmode designed")


def game_move_now(s):
    # "?" makes the engine play at once the best move it has, a minute before "st 60" would.
    s.start_game("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
                 depth_two=False)
    s.send("st 60")
    s.send_clocks()
    s.send("go")
    s.expected.append(("move",))
    time.sleep(1)
    start = time.monotonic()
    s.send("?")
    s.engine_answer(REPLY_SECONDS)
    if time.monotonic() - start > 5:
        raise SessionError("'?' took %.1f s to bring the move" % (time.monotonic() - start))
    s.finish_game("1/2-1/2", "Game drawn by agreement")


def mates_at_once(board, move):
    after = board.copy()
    after.push(move)
    return after.outcome() == ("1-0", "mate") or after.outcome() == ("0-1", "mate")


GAMES = [
    # First, while no "sd" has been sent: a depth limit stays in force for the session.
    ("timed move under level 40 5 0", game_timed),
    ("random game, engine black", lambda s: s.play_random_game(engine_white=False, plies=24)),
    ("random game, engine white", lambda s: s.play_random_game(engine_white=True, plies=24)),
    ("engine mates from a set-up position", game_engine_mates),
    ("opponent mates", game_opponent_mates),
    ("opponent stalemates", game_opponent_stalemates),
    ("capture to insufficient material", game_material_draw),
    ("repetition in force mode", game_repetition_in_force_mode),
    ("king and minor piece against king and minor piece", game_minor_against_minor),
    ("fifty-move rule", game_fifty_moves),
    ("castling after the rook was taken in its corner", game_castling_with_another_rook),
    ("pings, hints and words with nothing to do", game_pings_hints_and_silent_words),
    ("hint out of the book", game_hint_out_of_book),
    ("algebraic moves and playother", game_san_moves_and_playother),
    ("the front end's clock and st", game_front_end_clocks),
    ("analysis", game_analysis),
    ("analysis with the full search", game_analysis_full_search),
    ("move now", game_move_now),
]


def run(program, book, keep, seed):
    work_dir = tempfile.mkdtemp(prefix="quodrel-session-")
    if book and os.path.exists(book):
        shutil.copy(book, os.path.join(work_dir, "quodrelmasters.book"))
    engine = Engine(program, work_dir)
    session = Session(engine, random.Random(seed))
    current = "start-up"
    try:
        session.startup_and_handshake()
        for name, play in GAMES:
            current = name
            play(session)
        current = "quit"
        engine.send("quit")
        try:
            status = engine.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise SessionError("the engine did not end after 'quit'")
        time.sleep(0.1)
        while True:
            try:
                line = engine.lines.get_nowait()
            except queue.Empty:
                break
            if line is not None:
                engine.transcript.append("< " + line)
                raise SessionError("output after 'quit': %r" % line)
        if status != 0:
            raise SessionError("exit status %d" % status)
        if engine.stderr_text:
            raise SessionError("standard error: " + engine.stderr_text.decode("latin-1"))
    except SessionError as error:
        if engine.proc.poll() is None:
            engine.proc.kill()
        print("FAILED in '%s': %s" % (current, error))
        print("seed %d; working directory %s" % (seed, work_dir))
        print("--- last lines of the session ---")
        print("\n".join(engine.transcript[-60:]))
        if engine.stderr_text:
            print("--- standard error ---")
            print(engine.stderr_text.decode("latin-1")[-4000:])
        return 1
    if not keep:
        shutil.rmtree(work_dir, ignore_errors=True)
    print("session passed: " + ", ".join("%s %s" % kv for kv in session.figures.items()))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("engine")
    parser.add_argument("--book", help="book file copied into the engine's directory")
    parser.add_argument("--keep", action="store_true", help="keep the working directory")
    parser.add_argument("--seed", type=int, default=20240601)
    args = parser.parse_args()
    return run(os.path.abspath(args.engine), args.book, args.keep, args.seed)


if __name__ == "__main__":
    sys.exit(main())
