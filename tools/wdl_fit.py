#!/usr/bin/env python3
"""Fits the win/draw/loss model that UCI_ShowWDL reports to the engine's own games.

Usage: tools/wdl_fit.py RECORDS.bin [MORE.bin ...]

The records are the 32-byte positions that quodrel-datagen writes (tools/nnue/packed_position.h):
the search's score and the game's result, both from White's side, with the pieces. The model is
the one strong engines use: with the material m (pawn 1, knight and bishop 3, rook 5, queen 9,
both sides, kept within 17..78) and x = m / 58,

    win(v)  = 1 / (1 + exp((a(x) - v) / b(x))),   loss(v) = win(-v),   draw = 1 - win - loss

for a score of v centipawns, where a and b are cubic polynomials in x. Each material count
with enough positions gets its own a and b by maximum likelihood; the polynomials are then
fitted through them, weighted by the positions (up to WEIGHT_CAP each). Prints the coefficients for src/search/wdl.cpp.
No third-party module is needed.
"""

import collections
import math
import struct
import sys

RECORD = struct.Struct("<Q16shBBH2s")
MATERIAL = {0: 1, 1: 3, 2: 3, 3: 5, 4: 9, 5: 0}
MIN_POSITIONS = 400
SCORE_LIMIT = 2000  # scores beyond are mates or adjudicated wins: left out
# A material count's weight in the polynomials' fit, at most: the clamped ends (17: every
# ending with less, 78: the openings) hold many more positions than the rest, and would
# otherwise bend the curves away from all other counts.
WEIGHT_CAP = 5000


def read_records(paths):
    """(material, score, result) of every record; result 2 won, 1 drawn, 0 lost (White)."""
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        for at in range(0, len(data) - len(data) % RECORD.size, RECORD.size):
            occupied, pieces, score, result, _side, _ply, _ = RECORD.unpack_from(data, at)
            count = bin(occupied).count("1")
            material = 0
            for n in range(min(count, 32)):
                code = (pieces[n // 2] >> (4 * (n % 2))) & 15
                material += MATERIAL.get(code & 7, 0)
            if abs(score) <= SCORE_LIMIT and result <= 2:
                yield max(17, min(78, material)), score, result


def log_likelihood(a, b, bins):
    if b <= 1:
        return -1e300
    total = 0.0
    for v, (lost, drawn, won) in bins.items():
        p_win = 1 / (1 + math.exp(max(-700, min(700, (a - v) / b))))
        p_loss = 1 / (1 + math.exp(max(-700, min(700, (a + v) / b))))
        p_draw = max(1 - p_win - p_loss, 1e-12)
        total += (won * math.log(max(p_win, 1e-12)) + lost * math.log(max(p_loss, 1e-12))
                  + drawn * math.log(p_draw))
    return total


def nelder_mead(f, start, step, iterations=200):
    """Maximises f over two parameters."""
    points = [list(start), [start[0] + step[0], start[1]], [start[0], start[1] + step[1]]]
    values = [f(*p) for p in points]
    for _ in range(iterations):
        order = sorted(range(3), key=lambda i: -values[i])
        points = [points[i] for i in order]
        values = [values[i] for i in order]
        centre = [(points[0][k] + points[1][k]) / 2 for k in range(2)]
        worst = points[2]
        reflected = [centre[k] + (centre[k] - worst[k]) for k in range(2)]
        r = f(*reflected)
        if r > values[0]:
            expanded = [centre[k] + 2 * (centre[k] - worst[k]) for k in range(2)]
            e = f(*expanded)
            points[2], values[2] = (expanded, e) if e > r else (reflected, r)
        elif r > values[1]:
            points[2], values[2] = reflected, r
        else:
            contracted = [centre[k] + 0.5 * (worst[k] - centre[k]) for k in range(2)]
            c = f(*contracted)
            if c > values[2]:
                points[2], values[2] = contracted, c
            else:
                for i in (1, 2):
                    points[i] = [points[0][k] + 0.5 * (points[i][k] - points[0][k])
                                 for k in range(2)]
                    values[i] = f(*points[i])
    best = max(range(3), key=lambda i: values[i])
    return points[best]


def cubic_fit(xs, ys, weights):
    """Weighted least squares of y = c0 x^3 + c1 x^2 + c2 x + c3."""
    rows = [[x ** 3, x ** 2, x, 1.0] for x in xs]
    normal = [[sum(w * r[i] * r[j] for r, w in zip(rows, weights)) for j in range(4)]
              for i in range(4)]
    rhs = [sum(w * r[i] * y for r, y, w in zip(rows, ys, weights)) for i in range(4)]
    for col in range(4):  # Gaussian elimination with partial pivoting
        pivot = max(range(col, 4), key=lambda r: abs(normal[r][col]))
        normal[col], normal[pivot] = normal[pivot], normal[col]
        rhs[col], rhs[pivot] = rhs[pivot], rhs[col]
        for r in range(col + 1, 4):
            factor = normal[r][col] / normal[col][col]
            normal[r] = [a - factor * b for a, b in zip(normal[r], normal[col])]
            rhs[r] -= factor * rhs[col]
    coefficients = [0.0] * 4
    for r in range(3, -1, -1):
        coefficients[r] = (rhs[r] - sum(normal[r][c] * coefficients[c]
                                        for c in range(r + 1, 4))) / normal[r][r]
    return coefficients


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    buckets = collections.defaultdict(lambda: collections.defaultdict(lambda: [0, 0, 0]))
    positions = 0
    for material, score, result in read_records(sys.argv[1:]):
        buckets[material][score - score % 5][result] += 1
        positions += 1
    xs, as_, bs, weights = [], [], [], []
    for material in sorted(buckets):
        bins = buckets[material]
        count = sum(sum(v) for v in bins.values())
        if count < MIN_POSITIONS:
            continue
        a, b = nelder_mead(lambda a, b: log_likelihood(a, b, bins), (150.0, 80.0), (30.0, 20.0))
        xs.append(material / 58)
        as_.append(a)
        bs.append(b)
        weights.append(min(count, WEIGHT_CAP))
        print("material %2d: %6d positions, a %7.1f, b %6.1f" % (material, count, a, b))
    a_coefficients = cubic_fit(xs, as_, weights)
    b_coefficients = cubic_fit(xs, bs, weights)
    print("%d positions, %d material counts fitted" % (positions, len(xs)))
    for x, a, b in zip(xs, as_, bs):
        if round(x * 58) % 10 == 0:
            print("material %2d: a %6.1f fitted %6.1f, b %6.1f fitted %6.1f"
                  % (round(x * 58), a, sum(c * x ** (3 - i) for i, c in enumerate(a_coefficients)),
                     b, sum(c * x ** (3 - i) for i, c in enumerate(b_coefficients))))
    print("constexpr double WDL_A[4] = {%s};" % ", ".join("%.4f" % c for c in a_coefficients))
    print("constexpr double WDL_B[4] = {%s};" % ", ".join("%.4f" % c for c in b_coefficients))
    return 0


if __name__ == "__main__":
    sys.exit(main())
