#!/usr/bin/env python3
"""Checks the match tool's log-likelihood ratio against values computed here by other routes:
the trinomial ratio by maximising the likelihood directly over the one free parameter left
by the expected score, the pentanomial one by minimising its convex dual, both against the
normal approximation, and the bounds against their closed forms; and the Elo of a score, the
inverse of the expected score."""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import sprt  # noqa: E402


def ternary_search(f, lo, hi, maximise):
    for _ in range(300):
        m1, m2 = lo + (hi - lo) / 3, hi - (hi - lo) / 3
        if (f(m1) < f(m2)) == maximise:
            lo = m1
        else:
            hi = m2
    return f((lo + hi) / 2)


def score(elo):
    return 1 / (1 + 10 ** (-elo / 400))


def trinomial_profile(losses, draws, wins, s):
    """max of L log(pl) + D log(pd) + W log(pw) with pw + pd / 2 = s: pw = s - pd / 2,
    pl = 1 - s - pd / 2, over the draw probability pd."""
    def loglik(pd):
        return (losses * math.log(1 - s - pd / 2) + draws * math.log(pd)
                + wins * math.log(s - pd / 2))
    top = 2 * min(s, 1 - s)
    return ternary_search(loglik, 1e-12, top - 1e-12, True)


def trinomial_llr(losses, draws, wins, elo0, elo1):
    return (trinomial_profile(losses, draws, wins, score(elo1))
            - trinomial_profile(losses, draws, wins, score(elo0)))


def dual_llr(counts, elo0, elo1):
    """n (T(s1) - T(s0)) with T(s) = min over x of -sum p log(1 + x (a - s)), all classes
    non-empty."""
    n, k = sum(counts), len(counts)
    pdf = [(i / (k - 1), c / n) for i, c in enumerate(counts)]

    def t(s):
        d = [(a - s, p) for a, p in pdf]
        lo = -1 / max(x for x, _ in d) + 1e-12
        hi = -1 / min(x for x, _ in d) - 1e-12
        return ternary_search(lambda x: -sum(p * math.log(1 + x * dd) for dd, p in d),
                              lo, hi, False)
    return n * (t(score(elo1)) - t(score(elo0)))


class LlrTest(unittest.TestCase):
    TRINOMIAL = [  # losses, draws, wins, elo0, elo1
        (100, 300, 110, 0, 5), (120, 260, 95, 0, 5), (40, 50, 70, -5, 5),
        (1000, 2400, 1090, 0, 2), (30, 10, 25, 10, 20)]
    PENTANOMIAL = [  # pair scores 0, 1/2, 1, 3/2, 2
        ([10, 20, 30, 20, 10], 0, 5), ([5, 30, 60, 40, 8], 0, 5),
        ([8, 45, 60, 30, 9], 0, 5), ([200, 900, 1500, 1000, 230], 0, 2),
        ([3, 7, 12, 9, 4], -10, 10)]

    def test_trinomial_matches_the_direct_maximum(self):
        for losses, draws, wins, elo0, elo1 in self.TRINOMIAL:
            with self.subTest(counts=(losses, draws, wins), elo=(elo0, elo1)):
                expected = trinomial_llr(losses, draws, wins, elo0, elo1)
                self.assertAlmostEqual(sprt.llr([losses, draws, wins], elo0, elo1),
                                       expected, places=6)

    def test_pentanomial_matches_the_dual_minimum(self):
        for counts, elo0, elo1 in self.PENTANOMIAL:
            with self.subTest(counts=counts, elo=(elo0, elo1)):
                self.assertAlmostEqual(sprt.llr(counts, elo0, elo1),
                                       dual_llr(counts, elo0, elo1), places=6)

    def test_close_to_the_normal_approximation_for_near_hypotheses(self):
        # Results whose score lies within a few Elo of the hypotheses.
        cases = [([100, 300, 110], 0, 5), ([120, 260, 95], 0, 5), ([1000, 2400, 1090], 0, 2),
                 ([10, 20, 30, 20, 10], 0, 5), ([5, 30, 60, 40, 8], 0, 5),
                 ([200, 900, 1500, 1000, 230], 0, 2)]
        for counts, elo0, elo1 in cases:
            with self.subTest(counts=counts):
                exact = sprt.llr(counts, elo0, elo1)
                approx = sprt.llr_normal_approximation(counts, elo0, elo1)
                self.assertLess(abs(exact - approx), 0.03 * abs(approx) + 0.01)

    def test_mirrored_results_mirror_the_hypotheses(self):
        counts = [5, 30, 60, 40, 8]
        self.assertAlmostEqual(sprt.llr(counts, 0, 5), sprt.llr(counts[::-1], -0, -5))
        self.assertAlmostEqual(sprt.llr(counts, 0, 5), -sprt.llr(counts, 5, 0))

    def test_signs_and_empty_classes(self):
        self.assertEqual(sprt.llr([0, 0, 0], 0, 5), 0.0)
        self.assertGreater(sprt.llr([0, 0, 0, 0, 50], 0, 5), 0)  # only won pairs
        self.assertLess(sprt.llr([50, 0, 0, 0, 0], 0, 5), 0)
        self.assertTrue(math.isfinite(sprt.llr([0, 0, 40, 0, 0], 0, 5)))
        with self.assertRaises(ValueError):
            sprt.llr([1, 2, 3, 4], 0, 5)

    def test_bounds_and_verdicts(self):
        lower, upper = sprt.bounds(0.05, 0.05)
        self.assertAlmostEqual(upper, math.log(19))
        self.assertAlmostEqual(lower, -math.log(19))
        lower, upper = sprt.bounds(0.05, 0.1)
        self.assertAlmostEqual(lower, math.log(0.1 / 0.95))
        self.assertAlmostEqual(upper, math.log(0.9 / 0.05))
        test = sprt.Sprt(0, 5)
        self.assertIsNone(test.verdict())
        for _ in range(400):
            test.add(4)
            test.add(2)
        self.assertEqual(test.verdict(), "H1 accepted")
        test = sprt.Sprt(0, 5, pentanomial=False)
        for _ in range(400):
            test.add(0)
            test.add(1)
        self.assertEqual(test.verdict(), "H0 accepted")


class EloTest(unittest.TestCase):
    def test_elo_inverts_the_expected_score(self):
        for elo in (-600, -191, 0, 35, 400):
            self.assertAlmostEqual(sprt.elo_of(sprt.expected_score(elo)), elo, places=6)
        self.assertAlmostEqual(sprt.expected_score(400), 10 / 11)

    def test_score_line(self):
        # 30 wins, 10 draws, 5 losses: 77.8%, its interval from the per-game deviation.
        self.assertEqual(sprt.score_line(30, 10, 5),
                         "+30 =10 -5 of 45: 77.8%  Elo +218 (95%: +129 .. +343)")
        # An interval past a clean sweep stops at the clamp of 99.9%.
        self.assertEqual(sprt.score_line(3, 0, 1),
                         "+3 =0 -1 of 4: 75.0%  Elo +191 (95%: -126 .. +1200)")


if __name__ == "__main__":
    unittest.main()
