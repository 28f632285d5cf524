#!/usr/bin/env python3
"""Checks the SPSA tuner without an engine: the steps read from the search's table, the
perturbation's schedule (c_end at the last pair), the pair's options kept within range, and
updates that move a number toward the side that scored and stop at its range."""
import os
import sys
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import spsa  # noqa: E402


def make_tuner(pairs, tunables, steps, start=()):
    args = types.SimpleNamespace(pairs=pairs, start=list(start), params=[], c_scale=1.0,
                                 r_end=0.002, seed=3, offset=0.0, report=10**9)
    return spsa.Tuner(args, tunables, steps)


class SpsaTest(unittest.TestCase):
    def test_steps_come_from_the_table(self):
        steps = spsa.table_steps()
        self.assertGreaterEqual(len(steps), 10)
        self.assertEqual(steps["LmrDivisor"], 15)
        self.assertTrue(all(step > 0 for step in steps.values()))

    def test_pairs_perturb_both_ways_within_range_and_end_at_the_step(self):
        tuner = make_tuner(100, {"A": (10, 0, 20), "B": (1, 0, 50)}, {"A": 4, "B": 5})
        for _ in range(100):
            k, _, plus, minus, step = tuner.next_pair()
            for (name, up), (_, down) in zip(plus, minus):
                lo, hi = tuner.ranges[name]
                self.assertTrue(lo <= up <= hi and lo <= down <= hi, (name, up, down))
                self.assertEqual(up - tuner.theta[name] > 0, step[name][1] > 0)
        self.assertAlmostEqual(step["A"][0], 4.0)
        self.assertEqual(min(dict(plus)["B"], dict(minus)["B"]), 0)  # 1 - 5, clipped
        self.assertIsNone(tuner.next_pair())

    def test_updates_follow_the_winner_and_stop_at_the_range(self):
        tuner = make_tuner(10, {"A": (10, 0, 12)}, {"A": 4})
        k, _, _, _, step = tuner.next_pair()
        direction = step["A"][1]
        tuner.update(k, 2, step)  # the + side won both games
        moved = tuner.theta["A"] - 10
        self.assertGreater(moved * direction, 0)
        tuner.update(k, -2, step)
        self.assertAlmostEqual(tuner.theta["A"], 10)
        for _ in range(10000):
            tuner.update(k, 2 * direction, step)
        self.assertEqual(tuner.theta["A"], 12)

    def test_start_values_and_unknown_names(self):
        tuner = make_tuner(10, {"A": (10, 0, 20)}, {"A": 4}, start=[("A", "15")])
        self.assertEqual(tuner.theta["A"], 15.0)
        with self.assertRaises(SystemExit):
            make_tuner(10, {"A": (10, 0, 20)}, {"A": 4}, start=[("Z", "1")])


if __name__ == "__main__":
    unittest.main()
