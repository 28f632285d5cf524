#!/usr/bin/env python3
"""Clock test (a benchmark, not a unit test): the engine plays both sides of 60-move games in
UCI mode through pipes, at 3 s + 30 ms and at 1 s + 10 ms sudden death, each side's clock
charged with the wall time from `go` to `bestmove`, as a GUI charges it. Prints every game's
lowest remaining clock per side and fails when a clock went below zero, a move was illegal
or the engine died. `--parallel 2` plays two games side by side (the loaded-machine case).

Usage: tools/clock_test.py [--engine "build/quodrel --uci"] [--games-per-control 2]
           [--parallel 1] [--controls 3000+30,1000+10] [--moves 60]
           [--option "Hash=16"]...
"""
import argparse
import os
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from uci_selfplay import Board, Engine, openings  # noqa: E402


class Side:
    def __init__(self, args):
        self.engine = Engine(args.engine)  # own book off, Hash 16
        for option in args.option:
            name, _, value = option.partition("=")
            self.engine.send("setoption name %s value %s" % (name, value))
        self.lowest = None
        self.lowest_move = 0  # the move number at which the clock was lowest
        self.slowest = 0


def play(args, base, inc, start):
    """One game; returns (result text, sides, failure or None)."""
    sides = {True: Side(args), False: Side(args)}
    clock = {True: base, False: base}
    board, moves = Board(), []
    for move in start:
        board.push(move)
        moves.append(move)
    try:
        for side in sides.values():
            side.engine.new_game()
        while len(moves) < len(start) + 2 * args.moves:
            outcome = board.outcome()
            if outcome:
                return outcome[0] + " " + outcome[1], sides, None
            mover = board.white_to_move
            side = sides[mover]
            side.engine.send("position startpos moves " + " ".join(moves))
            side.engine.send("go wtime %d btime %d winc %d binc %d"
                             % (clock[True], clock[False], inc, inc))
            started = time.monotonic()
            reply = side.engine.wait_for("bestmove")
            used = int((time.monotonic() - started) * 1000)
            clock[mover] -= used
            side.slowest = max(side.slowest, used)
            if side.lowest is None or clock[mover] < side.lowest:
                side.lowest, side.lowest_move = clock[mover], len(moves) // 2 + 1
            move = reply[1] if len(reply) > 1 else "0000"
            if clock[mover] < 0:
                return "time", sides, "%s lost on time at ply %d" % (
                    "white" if mover else "black", len(moves) + 1)
            if not board.is_legal(move):
                return "illegal", sides, "illegal move %s at ply %d" % (move, len(moves) + 1)
            clock[mover] += inc
            board.push(move)
            moves.append(move)
        return "%d moves" % args.moves, sides, None
    except (OSError, RuntimeError) as error:
        return "crash", sides, "engine failed: %s" % error
    finally:
        for side in sides.values():
            try:
                side.engine.quit()
            except (OSError, subprocess.SubprocessError):
                side.engine.proc.kill()


def run_game(args, control, start, number, report):
    base, _, inc = control.partition("+")
    base, inc = int(base), int(inc or 0)
    try:
        result, sides, failure = play(args, base, inc, start)
    except (OSError, RuntimeError) as error:
        report("game %2d  FAIL: the engine did not start: %s" % (number, error), str(error), None)
        return
    line = ("game %2d  %5d+%-3d  %-22s lowest clock: white %5s ms (move %d), black %5s ms"
            " (move %d);  longest move: %d / %d ms%s"
            % (number, base, inc, result,
               sides[True].lowest, sides[True].lowest_move,
               sides[False].lowest, sides[False].lowest_move,
               sides[True].slowest, sides[False].slowest,
               "  FAIL: " + failure if failure else ""))
    report(line, failure, min((s.lowest for s in sides.values() if s.lowest is not None),
                              default=None))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "quodrel") + " --uci")
    parser.add_argument("--games-per-control", type=int, default=2)
    parser.add_argument("--parallel", type=int, default=1)
    parser.add_argument("--controls", default="3000+30,1000+10")
    parser.add_argument("--moves", type=int, default=60)
    parser.add_argument("--option", action="append", default=[])
    args = parser.parse_args()

    controls = args.controls.split(",")
    starts = openings(max(1, args.games_per_control), 0.37)
    jobs = [(control, starts[g % len(starts)])
            for control in controls for g in range(args.games_per_control)]
    lock = threading.Lock()
    failures, lowest = [], []

    def report(line, failure, low):
        with lock:
            print(line, flush=True)
            if low is not None:
                lowest.append(low)
            if failure:
                failures.append(failure)

    def worker():
        while True:
            with lock:
                if not jobs:
                    return
                number = len(controls) * args.games_per_control - len(jobs) + 1
                control, start = jobs.pop(0)
            run_game(args, control, start, number, report)

    threads = [threading.Thread(target=worker) for _ in range(args.parallel)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    print("%d games, %d side by side: lowest clock %s ms, %d failures"
          % (len(lowest), args.parallel, min(lowest) if lowest else "-", len(failures)))
    sys.exit(1 if failures or not lowest else 0)


if __name__ == "__main__":
    main()
