#!/usr/bin/env python3
"""Copies fitted weights into src/strong/eval/eval_weights.cpp.

Reads the tuner's output (`quodrel-full-tune tune` ends with one "NAME mg VALUE eg VALUE"
line a term, in the terms' order) and replaces the numbers of the middlegame and endgame
blocks of DEFAULTS in place, keeping the file's layout. Refuses when the number of terms
read differs from the number of values in either block.

Usage: tools/tuning/apply_weights.py TUNER_OUTPUT [EVAL_WEIGHTS_CPP]
"""
import os
import re
import sys

LINE = re.compile(r"^(\w+)\s+mg\s+(-?\d+)\s+eg\s+(-?\d+)\s*$")
NUMBER = re.compile(r"-?\d+")


def read_fit(path):
    mg, eg = [], []
    with open(path) as lines:
        for line in lines:
            match = LINE.match(line)
            if match:
                mg.append(int(match.group(2)))
                eg.append(int(match.group(3)))
    return mg, eg


def replace_block(text, marker, values):
    start = text.index(marker)
    begin = text.index("{{", start) + 2
    end = text.index("}}", begin)
    block = text[begin:end]
    if len(NUMBER.findall(block)) != len(values):
        sys.exit("%s: %d values in the file, %d fitted" %
                 (marker, len(NUMBER.findall(block)), len(values)))
    numbers = iter(values)
    block = NUMBER.sub(lambda _: str(next(numbers)), block)
    return text[:begin] + block + text[end:]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        root, "src", "search", "full", "eval_weights.cpp")
    mg, eg = read_fit(sys.argv[1])
    if not mg:
        sys.exit("no weights in %s" % sys.argv[1])
    with open(target) as source:
        text = source.read()
    text = replace_block(text, "// mg", mg)
    text = replace_block(text, "// eg", eg)
    with open(target, "w") as out:
        out.write(text)
    print("%d terms written to %s" % (len(mg), target))


if __name__ == "__main__":
    main()
