"""Elo from match results, and the sequential probability ratio test on them, as engine
testing frameworks run it (the one Elo module of the tools):
logistic Elo (no draw model), the generalised log-likelihood ratio of the observed outcome
frequencies, maximised under each hypothesis's expected score.

Outcomes are scores in [0, 1]: a trinomial test counts games (loss, draw, win = 0, 1/2, 1); a
pentanomial test counts game pairs played from one opening with colours reversed (0, 1/4,
1/2, 3/4, 1 of the pair's two points), which removes most of the openings' noise.
"""
import math

# Empty outcome classes are given this weight so that the estimate stays inside the simplex.
EMPTY_CLASS_WEIGHT = 1e-3


def expected_score(elo):
    """The expected score of a player `elo` points stronger (logistic)."""
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def elo_of(score):
    """The Elo difference that `score` (0..1) stands for: the inverse of expected_score."""
    score = min(max(score, 1e-3), 1 - 1e-3)
    return -400.0 * math.log10(1.0 / score - 1.0)


def score_line(wins, draws, losses):
    """'+W =D -L of N: P%  Elo E (95%: LOW .. HIGH)', the interval from the per-game
    deviation of the score. At least one game."""
    n = wins + draws + losses
    score = (wins + 0.5 * draws) / n
    var = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    margin = 1.96 * math.sqrt(var / n)
    return "+%d =%d -%d of %d: %.1f%%  Elo %+.0f (95%%: %+.0f .. %+.0f)" % (
        wins, draws, losses, n, 100 * score, elo_of(score), elo_of(score - margin),
        elo_of(score + margin))


def bounds(alpha, beta):
    """(lower, upper): H0 is accepted below the lower bound, H1 above the upper one."""
    return math.log(beta / (1.0 - alpha)), math.log((1.0 - beta) / alpha)


def _distribution(counts):
    """(total, [(score, frequency)]) from counts of equally spaced outcomes over [0, 1]."""
    k = len(counts)
    weights = [c if c > 0 else EMPTY_CLASS_WEIGHT for c in counts]
    total = sum(weights)
    return sum(counts), [(i / (k - 1), w / total) for i, w in enumerate(weights)]


def _tilted_log_ratio(pdf, s):
    """The maximum over distributions q with mean s of sum p log(q / p), for the observed
    frequencies p. The maximiser is q_i = p_i / (1 + x (a_i - s)), with x the root of
    sum p_i (a_i - s) / (1 + x (a_i - s)) = 0 (decreasing in x), found by bisection."""
    deltas = [(a - s, p) for a, p in pdf]
    high_delta = max(d for d, _ in deltas)
    low_delta = min(d for d, _ in deltas)
    if high_delta <= 0 or low_delta >= 0:
        return -math.inf  # no distribution on these outcomes has mean s
    lo, hi = -1.0 / high_delta, -1.0 / low_delta
    for _ in range(200):
        x = (lo + hi) / 2
        if x <= lo or x >= hi:
            break
        if sum(p * d / (1 + x * d) for d, p in deltas) > 0:
            lo = x
        else:
            hi = x
    x = (lo + hi) / 2
    return -sum(p * math.log(1 + x * d) for d, p in deltas)


def llr(counts, elo0, elo1):
    """The log-likelihood ratio of H1 (Elo elo1) against H0 (Elo elo0) after the outcomes
    `counts` (3 classes: losses, draws, wins; or 5: pair scores 0, 1/2, 1, 3/2, 2)."""
    if len(counts) not in (3, 5):
        raise ValueError("expected 3 or 5 outcome counts")
    n, pdf = _distribution(counts)
    if n == 0:
        return 0.0
    s0, s1 = expected_score(elo0), expected_score(elo1)
    return n * (_tilted_log_ratio(pdf, s1) - _tilted_log_ratio(pdf, s0))


def llr_normal_approximation(counts, elo0, elo1):
    """The usual approximation n (s1 - s0) (2 mu - s0 - s1) / (2 var) of the same ratio, close to
    llr() while the hypotheses are near each other."""
    n, pdf = _distribution(counts)
    mu = sum(a * p for a, p in pdf)
    var = sum(p * (a - mu) ** 2 for a, p in pdf)
    s0, s1 = expected_score(elo0), expected_score(elo1)
    return n * (s1 - s0) * (2 * mu - s0 - s1) / (2 * var)


class Sprt:
    """The running test: add outcomes, read the ratio and the verdict."""

    def __init__(self, elo0=0.0, elo1=5.0, alpha=0.05, beta=0.05, pentanomial=True):
        self.elo0, self.elo1 = elo0, elo1
        self.lower, self.upper = bounds(alpha, beta)
        self.counts = [0] * (5 if pentanomial else 3)

    def add(self, outcome_index):
        self.counts[outcome_index] += 1

    def llr(self):
        return llr(self.counts, self.elo0, self.elo1)

    def verdict(self):
        """"H1 accepted", "H0 accepted", or None while the ratio is between its bounds."""
        value = self.llr()
        if value >= self.upper:
            return "H1 accepted"
        if value <= self.lower:
            return "H0 accepted"
        return None

    def status(self):
        return "LLR %.2f (%.2f, %.2f) [%g, %g] %s" % (
            self.llr(), self.lower, self.upper, self.elo0, self.elo1,
            " ".join(str(c) for c in self.counts))
