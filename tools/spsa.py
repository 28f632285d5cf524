#!/usr/bin/env python3
"""Tunes the full search's numbers (src/strong/search/search_params.h) by SPSA over
self-play: each game pair plays the engine with every number moved by +c (randomly up or
down, each number its own way) against the engine with them moved by -c, from one book
opening with colours reversed, and moves the numbers toward the side that scored better.
The games are played by tools/uci_selfplay.py's code, at a fixed number of nodes a move or
on a short clock.

The engine must be a tuning build, whose UCI options include the numbers:
    cmake -S . -B build-tune -DCMAKE_BUILD_TYPE=Release -DENGINE_TUNE=ON
    cmake --build build-tune -j4 --target quodrel
    tools/spsa.py "build-tune/quodrel --uci" 3000 --nodes 8000 --concurrency 4

The schedule is the usual one (Spall; as fishtest sets it from c and r at the end): after k
of N pairs the perturbation is c_k = c_end * (N / (k + 1))^0.101 per number (c_end its step
in the table, times --c-scale) and the learning rate a_k = r_end * c_end^2 * (A + N)^0.602 /
(A + k + 1)^0.602 with A = N / 10, so that a number moves by a_k / c_k * (wins - losses of
the + side) * its direction. Every --report pairs the numbers are printed ("pairs K: Name=V
..."); at the end the final values, rounded, and how far each moved.

Usage: tools/spsa.py ENGINE PAIRS (--nodes N | --clock 2000+20) [--concurrency N]
           [--params Name,Name,...] [--start "Name=V;..."] [--r-end 0.002] [--c-scale 1]
           [--offset 0..1] [--report 50] [--seed S]
--params tunes only those numbers (the others stay at their defaults or --start values).
"""
import argparse
import math
import os
import random
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_selfplay import Engine, openings, parse_clock, parse_options, play_pair  # noqa: E402

GAMMA, ALPHA = 0.101, 0.602


def read_tunables(command):
    """The tunables the engine offers: {name: (default, min, max)}, from its option lines.
    The steps are not offered: they come from the table in the source."""
    engine = Engine(command)
    lines = engine.uci()
    engine.quit()
    steps = table_steps()
    found = {}
    for line in lines:
        words = line.split()
        if len(words) >= 10 and words[:2] == ["option", "name"] and words[2] in steps:
            found[words[2]] = (int(words[6]), int(words[8]), int(words[10]))
    if not found:
        raise SystemExit("the engine offers no tunable options: build it with -DENGINE_TUNE=ON")
    return found, steps


def table_steps():
    """{name: step} from the table in search_params.h."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "src", "strong", "search", "search_params.h")
    steps = {}
    for line in open(path):
        line = line.strip()
        if line.startswith('{"'):
            name, rest = line[2:].split('"', 1)
            numbers = [int(x) for x in rest.strip(", {}").split(",")]
            steps[name] = numbers[3]
    return steps


class Tuner:
    """The numbers being tuned and the schedule; shared by the workers."""

    def __init__(self, args, tunables, steps):
        self.args = args
        self.lock = threading.Lock()
        self.ranges = {n: (lo, hi) for n, (_, lo, hi) in tunables.items()}
        self.start = {n: float(v) for n, (v, _, _) in tunables.items()}
        for name, value in args.start:
            if name not in self.start:
                raise SystemExit("no tunable %s" % name)
            self.start[name] = float(value)
        self.names = args.params or list(tunables)
        for name in self.names:
            if name not in tunables:
                raise SystemExit("no tunable %s" % name)
        self.theta = dict(self.start)
        self.c_end = {n: steps[n] * args.c_scale for n in self.names}
        self.rng = random.Random(args.seed)
        self.k = 0  # pairs handed out
        self.done = 0
        self.score = 0.0  # wins - losses of the + side, summed
        self.error = None
        self.starts = openings(min(args.pairs, 4000), args.offset)

    def clip(self, name, value):
        lo, hi = self.ranges[name]
        return min(max(value, lo), hi)

    def next_pair(self):
        """(k, opening, plus options, minus options, {name: (c_k, direction)}) or None."""
        with self.lock:
            if self.k >= self.args.pairs or self.error:
                return None
            k = self.k
            self.k += 1
            big_n = self.args.pairs
            step = {}
            plus, minus = [], []
            for name in self.names:
                c_k = self.c_end[name] * (big_n / (k + 1)) ** GAMMA
                direction = self.rng.choice((-1, 1))
                step[name] = (c_k, direction)
                plus.append((name, round(self.clip(name, self.theta[name] + c_k * direction))))
                minus.append((name, round(self.clip(name, self.theta[name] - c_k * direction))))
            return k, self.starts[k % len(self.starts)], plus, minus, step

    def update(self, k, result, step):
        big_n = self.args.pairs
        a_big = big_n / 10
        with self.lock:
            for name, (c_k, direction) in step.items():
                a_end = self.args.r_end * self.c_end[name] ** 2
                a_k = a_end * ((a_big + big_n) / (a_big + k + 1)) ** ALPHA
                self.theta[name] = self.clip(name, self.theta[name] + a_k / c_k * result * direction)
            self.done += 1
            self.score += result
            if self.done % self.args.report == 0 or self.done == big_n:
                print("pairs %d (+ side %+.0f): %s" % (self.done, self.score, self.values()),
                      flush=True)

    def values(self, rounded=False):
        shown = ("%d" % round(self.theta[n]) if rounded else "%.1f" % self.theta[n]
                 for n in self.names)
        return " ".join("%s=%s" % pair for pair in zip(self.names, shown))

    def worker(self):
        try:
            a, b = Engine(self.args.engine), Engine(self.args.engine)
        except (OSError, RuntimeError) as error:
            self.error = self.error or "cannot start the engines: %s" % error
            return
        try:
            while True:
                job = self.next_pair()
                if job is None:
                    break
                k, start, plus, minus, step = job
                for (name, up), (_, down) in zip(plus, minus):
                    a.set_option(name, up)
                    b.set_option(name, down)
                games = play_pair(a, b, start, self.args)
                self.update(k, sum(2 * g[0] - 1 for g in games), step)
        except (OSError, RuntimeError, ValueError) as error:
            self.error = self.error or "a game failed: %s" % error
        finally:
            for engine in (a, b):
                engine.quit()


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("pairs", type=int)
    parser.add_argument("--nodes", type=int, default=0)
    parser.add_argument("--clock", default="")
    parser.add_argument("--concurrency", type=int, default=1)
    parser.add_argument("--params", default="", help="the numbers to tune, by name, commas")
    parser.add_argument("--start", default="", help='starting values: "Name=V;..."')
    parser.add_argument("--r-end", type=float, default=0.002)
    parser.add_argument("--c-scale", type=float, default=1.0)
    parser.add_argument("--offset", type=float, default=0.5)
    parser.add_argument("--report", type=int, default=50)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if bool(args.nodes) == bool(args.clock):
        parser.error("give either --nodes or --clock")
    if args.pairs < 1 or args.concurrency < 1 or args.report < 1:
        parser.error("PAIRS, --concurrency and --report must be at least 1")
    try:
        args.start = parse_options(args.start)
    except ValueError as error:
        parser.error(str(error))
    args.params = [p.strip() for p in args.params.split(",") if p.strip()]
    args.control_moves = 0
    args.base, args.inc = parse_clock(args.clock)
    return args


def main():
    args = parse_args()
    tunables, steps = read_tunables(args.engine)
    tuner = Tuner(args, tunables, steps)
    print("start: %s" % tuner.values(), flush=True)
    workers = [threading.Thread(target=tuner.worker) for _ in range(args.concurrency)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    if tuner.error:
        print(tuner.error, file=sys.stderr)
    print("final: %s" % tuner.values(rounded=True))
    moved = ("%s %+.1f" % (n, tuner.theta[n] - tuner.start[n]) for n in tuner.names
             if not math.isclose(tuner.theta[n], tuner.start[n]))
    print("moved: %s" % ", ".join(moved))
    sys.exit(1 if tuner.error else 0)


if __name__ == "__main__":
    main()
