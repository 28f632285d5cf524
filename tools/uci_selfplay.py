#!/usr/bin/env python3
"""Plays two UCI engines against each other (usually two builds of this engine) from book
openings, each opening twice with colours reversed, and prints the first engine's score
with an Elo estimate. Meant for comparing versions quickly: at a fixed number of nodes a
move (`--nodes`), which measures what the search and evaluation decide, or on a clock
(`--clock BASE_MS+INC_MS`), which also counts their speed. No pondering; the engines'
own books are off.

With --sprt the match is a sequential probability ratio test of "A is elo1 stronger" against
"A is elo0 stronger" (logistic Elo, game pairs counted as pentanomial outcomes unless
--trinomial): pairs are played until the log-likelihood ratio leaves its bounds or PAIRS
pairs have been played, and the verdict is H1 accepted, H0 accepted or inconclusive.

Usage: tools/uci_selfplay.py ENGINE_A ENGINE_B PAIRS (--nodes N | --clock 2000+20)
           [--offset 0..1] [--pgn OUT.pgn] [--concurrency N]
           [--options-a "NAME=VALUE;NAME=VALUE"] [--options-b ...]
           [--sprt [--elo0 0] [--elo1 5] [--alpha 0.05] [--beta 0.05] [--trinomial]]
           [--time-stats] [--control-moves 40]
An engine is a command line, e.g. "build/quodrel --uci". With --concurrency N, N pairs of
engines play side by side (on a clock, keep N below the number of free cores).
--options-a and --options-b set UCI options of one engine after the match's own (no book,
Hash 16), e.g. --options-a "Threads=2".
With --control-moves N the clock is a control of N moves in BASE_MS (sent as movestogo), its
time given again after each N moves of a side. On a clock, --time-stats also prints how each engine spent its clock: what it had left when
its games ended, and its mean time a move by move number.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "protocol"))
from chess_rules import Board  # noqa: E402
from engine_pipe import EnginePipe, command_words  # noqa: E402
from sprt import Sprt, score_line  # noqa: E402

MAX_PLIES = 400
# Move numbers (of the whole game, the opening's moves counted) grouped for --time-stats.
MOVE_RANGES = ((1, 10), (11, 20), (21, 30), (31, 40), (41, 60), (61, 80), (81, MAX_PLIES))


def parse_options(text):
    """'Threads=2;Move Overhead=10' -> [("Threads", "2"), ("Move Overhead", "10")]."""
    pairs = []
    for item in filter(None, (part.strip() for part in text.split(";"))):
        name, sep, value = item.partition("=")
        if not sep or not name.strip():
            raise ValueError("an option is NAME=VALUE: %r" % item)
        pairs.append((name.strip(), value.strip()))
    return pairs


class Engine(EnginePipe):
    """A UCI engine in a scratch directory of its own (the engine writes its game record and
    log where it runs), its book off and its table at 16 MB, then `options`."""

    def __init__(self, command, options=()):
        self.dir = tempfile.mkdtemp(prefix="uci-selfplay-")
        words = command_words(command)
        if os.path.exists(words[0]):
            words[0] = os.path.abspath(words[0])
        super().__init__(words, cwd=self.dir)
        self.send("uci")
        self.wait_for("uciok")
        self.set_option("OwnBook", "false")
        self.set_option("Hash", "16")
        for name, value in options:
            self.set_option(name, value)

    def wait_for(self, word):
        """The words of the first line that begins with `word`."""
        return self.read_until(word)[-1].split()

    def new_game(self):
        self.send("ucinewgame")
        self.ready()

    def quit(self, seconds=10):
        status = super().quit(seconds)
        shutil.rmtree(self.dir, ignore_errors=True)
        return status


def openings(count, offset):
    out = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_openings.py"),
                          str(count), "8", str(offset)], capture_output=True, text=True,
                         check=True).stdout
    lines = []
    for block in out.split("[Event ")[1:]:
        text = block.split("\n\n", 1)[1]
        lines.append([w for w in text.split() if w[0].isalpha()])
    return lines


def play(white, black, start, args, spent=None):
    """Returns ("1-0" | "0-1" | "1/2-1/2", reason) for one game. When given, `spent` gets
    "clock" (each side's clock, True for white, as the game ends) and "moves" (white or not,
    move number, milliseconds used) of every move."""
    board = Board()
    moves = []
    for move in start:
        board.push(move)
        moves.append(move)
    clock = {True: args.base, False: args.base}
    if spent is not None:
        spent["clock"], spent["moves"] = clock, []
    for engine in (white, black):
        engine.new_game()
    while True:
        outcome = board.outcome()
        if outcome:
            return outcome
        if len(moves) >= MAX_PLIES:
            return ("1/2-1/2", "length")
        engine = white if board.white_to_move else black
        engine.send("position startpos moves " + " ".join(moves))
        if args.nodes:
            engine.send("go nodes %d" % args.nodes)
        else:
            go = "go wtime %d btime %d winc %d binc %d" % (clock[True], clock[False],
                                                           args.inc, args.inc)
            if args.control_moves:
                played = (len(moves) - len(start)) // 2  # by the side to move, since the start
                go += " movestogo %d" % (args.control_moves - played % args.control_moves)
            engine.send(go)
        started = time.monotonic()
        reply = engine.wait_for("bestmove")
        used = int((time.monotonic() - started) * 1000)
        side = board.white_to_move
        if not args.nodes:
            if spent is not None:
                spent["moves"].append((side, len(moves) // 2 + 1, used))
            clock[side] -= used
            if clock[side] < 0:
                return ("0-1", "time") if side else ("1-0", "time")
            clock[side] += args.inc
            if args.control_moves:
                played = (len(moves) - len(start)) // 2 + 1
                if played % args.control_moves == 0:
                    clock[side] += args.base  # the control's moves are made: its time again
        move = reply[1] if len(reply) > 1 else "0000"
        if not board.is_legal(move):
            return ("0-1", "illegal " + move) if side else ("1-0", "illegal " + move)
        board.push(move)
        moves.append(move)


def play_pair(a, b, start, args):
    """Plays the opening twice with colours reversed: [(A's points, reason, result, A white,
    the game's clock record of play())]."""
    games = []
    for a_white in (True, False):
        white, black = (a, b) if a_white else (b, a)
        spent = {}
        result, reason = play(white, black, start, args, spent)
        points = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
        games.append((points if a_white else 1.0 - points, reason, result, a_white, spent))
    return games


class ClockUse:
    """Each engine's clock at the end of its games and its time a move by move number."""

    def __init__(self):
        self.left = {"A": [], "B": []}
        self.moves = {"A": {}, "B": {}}  # range index -> [total ms, moves]

    def add(self, a_white, spent):
        if "clock" not in spent:
            return
        for name, white in (("A", a_white), ("B", not a_white)):
            self.left[name].append(spent["clock"][white])
        for white, number, used in spent["moves"]:
            name = "A" if white == a_white else "B"
            index = next(i for i, (_, last) in enumerate(MOVE_RANGES) if number <= last)
            total = self.moves[name].setdefault(index, [0, 0])
            total[0] += used
            total[1] += 1

    def lines(self):
        out = []
        for name in ("A", "B"):
            left = sorted(self.left[name])
            if not left:
                continue
            out.append("%s clock left at the end: mean %d ms, median %d, lowest %d, highest %d"
                       % (name, sum(left) / len(left), left[len(left) // 2], left[0], left[-1]))
            ranges = []
            for index, (first, last) in enumerate(MOVE_RANGES):
                if index in self.moves[name]:
                    total, count = self.moves[name][index]
                    label = "%d-%d" % (first, last) if last < MAX_PLIES else "%d+" % first
                    ranges.append("%s %d (%d)" % (label, total / count, count))
            out.append("%s ms a move by move number (moves): %s" % (name, ", ".join(ranges)))
        return out


class Match:
    """The shared state of the workers: the openings still to play, the results, the test."""

    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        # The book gives a few thousand distinct openings: a longer match cycles through them.
        starts = openings(args.pairs, args.offset)
        self.queue = [starts[n % len(starts)] for n in range(args.pairs)]
        self.results = []  # A's points per game
        self.reasons = {}
        self.error = None
        self.sprt = (Sprt(args.elo0, args.elo1, args.alpha, args.beta, not args.trinomial)
                     if args.sprt else None)
        self.verdict = None
        self.pgn = open(args.pgn, "a") if args.pgn else None
        self.clock_use = ClockUse()

    def next_opening(self):
        with self.lock:
            if self.verdict or self.error or not self.queue:
                return None
            return self.queue.pop(0)

    def record(self, games):
        with self.lock:
            for points, reason, result, a_white, spent in games:
                self.results.append(points)
                self.clock_use.add(a_white, spent)
                self.reasons[reason] = self.reasons.get(reason, 0) + 1
                if self.pgn:
                    self.pgn.write('[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n{%s} %s\n\n'
                                   % ("A" if a_white else "B", "B" if a_white else "A",
                                      result, reason, result))
                    self.pgn.flush()
                if self.sprt and self.args.trinomial:
                    self.sprt.add(int(points * 2))
            if self.sprt and not self.args.trinomial:
                self.sprt.add(int(sum(g[0] for g in games) * 2))
            line = "after %d games: A %.1f (%.1f%%)" % (
                len(self.results), sum(self.results), 100 * sum(self.results) / len(self.results))
            if self.sprt:
                line += "  " + self.sprt.status()
                self.verdict = self.verdict or self.sprt.verdict()
            print(line, file=sys.stderr, flush=True)

    def worker(self):
        engines = []
        try:
            for command, options in ((self.args.engine_a, self.args.options_a),
                                     (self.args.engine_b, self.args.options_b)):
                engines.append(Engine(command, options))
        except (OSError, RuntimeError) as error:
            self.error = self.error or "cannot start the engines: %s" % error
            for engine in engines:
                engine.proc.kill()
            return
        a, b = engines
        try:
            while True:
                start = self.next_opening()
                if start is None:
                    break
                self.record(play_pair(a, b, start, self.args))
        except (OSError, RuntimeError, ValueError) as error:
            self.error = self.error or "a game failed: %s" % error
        finally:
            for engine in (a, b):
                try:
                    engine.quit()
                except (OSError, subprocess.SubprocessError):
                    engine.proc.kill()


def parse_clock(text):
    """Base and increment in milliseconds of a clock given as BASE_MS+INC_MS (0, 0 for none)."""
    if not text:
        return 0, 0
    base, _, inc = text.partition("+")
    return int(base), int(inc or 0)


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine_a")
    parser.add_argument("engine_b")
    parser.add_argument("pairs", type=int, help="game pairs (with --sprt: at most)")
    parser.add_argument("--nodes", type=int, default=0)
    parser.add_argument("--clock", default="")
    parser.add_argument("--offset", type=float, default=0.0)
    parser.add_argument("--pgn", default="")
    parser.add_argument("--concurrency", type=int, default=1)
    parser.add_argument("--options-a", default="", help='UCI options of A: "NAME=VALUE;..."')
    parser.add_argument("--options-b", default="", help="UCI options of B, the same way")
    parser.add_argument("--sprt", action="store_true")
    parser.add_argument("--elo0", type=float, default=0.0)
    parser.add_argument("--elo1", type=float, default=5.0)
    parser.add_argument("--alpha", type=float, default=0.05)
    parser.add_argument("--beta", type=float, default=0.05)
    parser.add_argument("--trinomial", action="store_true",
                        help="count games (loss, draw, win) instead of game pairs")
    parser.add_argument("--control-moves", type=int, default=0,
                        help="moves a control: the clock's base again after each (movestogo)")
    parser.add_argument("--time-stats", action="store_true",
                        help="print each engine's clock at the end and its time a move")
    args = parser.parse_args()
    if bool(args.nodes) == bool(args.clock):
        parser.error("give either --nodes or --clock")
    if args.pairs < 1 or args.concurrency < 1:
        parser.error("PAIRS and --concurrency must be at least 1")
    if not (0 < args.alpha < 1 and 0 < args.beta < 1) or args.elo0 >= args.elo1:
        parser.error("need 0 < alpha, beta < 1 and elo0 < elo1")
    try:
        args.options_a = parse_options(args.options_a)
        args.options_b = parse_options(args.options_b)
    except ValueError as error:
        parser.error(str(error))
    args.base, args.inc = parse_clock(args.clock)
    return args


def main():
    args = parse_args()
    match = Match(args)
    workers = [threading.Thread(target=match.worker) for _ in range(args.concurrency)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    if match.error:
        print(match.error, file=sys.stderr)
    results = match.results
    games = len(results)
    if not games:
        sys.exit(1)
    wins, draws = results.count(1.0), results.count(0.5)
    print("A: " + score_line(wins, draws, games - wins - draws))
    print("endings: " + ", ".join("%s %d" % kv for kv in sorted(match.reasons.items())))
    if args.time_stats and args.clock:
        for line in match.clock_use.lines():
            print(line)
    if match.sprt:
        print("SPRT: %s: %s" % (match.sprt.status(), match.verdict or "inconclusive"))
    sys.exit(1 if match.error else 0)


if __name__ == "__main__":
    main()
