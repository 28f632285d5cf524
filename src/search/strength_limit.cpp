// Limited strength: the level table from Elo to node budget, depth cap and looseness, and the
// pick among the best root lines.
#include "search/strength_limit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

// Turns an Elo into search limits and then chooses which searched root line gets played. The
// shared object holds the Elo, the on/off switch and the random state; a plan is computed afresh
// from the Elo at each request. The plan's weakness is what pick_line expects, together with lines
// sorted best first and the generator, which advances once per line weighed.
StrengthLimit strength_limit;

namespace {

// One measured level. Between two of them the node budget grows geometrically and the
// other figures linearly; NO_DEPTH_CAP stands for an uncapped search.
struct Anchor {
    int elo;
    double nodes;
    double depth;
    double lines;
    double weakness;
    bool network;  // the evaluation network (the levels above the hand-written evaluation's best)
};

constexpr double NO_DEPTH_CAP = 40;

// clang-format off
constexpr std::array<Anchor, 9> ANCHORS{{
    {1320,    2400,  4,            4, 98, false},
    {1600,    4600,  5,            4, 83, false},
    {1800,   10000,  7,            3, 65, false},
    {2000,   66000,  NO_DEPTH_CAP, 2, 21, false},
    {2100,  725000,  NO_DEPTH_CAP, 1,  0, false},
    {2200, 7000000,  NO_DEPTH_CAP, 1,  0, false},
    {2200,  150000,  NO_DEPTH_CAP, 1,  0, true},
    {2300,  400000,  NO_DEPTH_CAP, 1,  0, true},
    {2400, 2000000,  NO_DEPTH_CAP, 1,  0, true},
}};
// clang-format on

constexpr int MATE_CP        = 30000;  // a forced mate, above every evaluation
constexpr int SCORE_BOUND    = 3000;   // gaps beyond this count alike
constexpr int MAX_SPREAD_CP  = 100;    // the random part is at most a pawn
constexpr int WEAKNESS_SCALE = 128;

// Puts mates and evaluations on one scale: mate in 3 gives 29997, being mated in 3 gives -29997,
// so quicker wins and slower losses rank higher.
int effective_score(const LineScore& line) {
    if (line.mate_moves > 0) {
        return MATE_CP - line.mate_moves;
    }
    if (line.mate_moves < 0) {
        return -MATE_CP - line.mate_moves;
    }
    return std::clamp(line.score_cp, -SCORE_BOUND, SCORE_BOUND);
}

}  // namespace

// Elo 1460 lies halfway between 1320 and 1600, so t is 0.5: about 3323 nodes (the geometric mean
// of 2400 and 4600), depth 5, 4 lines, weakness 91.
StrengthPlan strength_plan_for(int elo) {
    elo               = std::clamp(elo, MIN_LIMITED_ELO, MAX_LIMITED_ELO);
    std::size_t upper = 1;
    // Elo 2200 stops at the first 2200 row, and 2201 passes both to interpolate from the second
    // towards 2300. The two equal rows thus never form a pair, which would divide by zero.
    while (upper + 1 < ANCHORS.size() && ANCHORS[upper].elo < elo) {
        ++upper;
    }
    const Anchor& a = ANCHORS[upper - 1];
    const Anchor& b = ANCHORS[upper];
    const double t  = static_cast<double>(elo - a.elo) / (b.elo - a.elo);
    const auto mix  = [t](double x, double y) { return x + (y - x) * t; };
    StrengthPlan plan;
    plan.nodes       = std::llround(std::exp(mix(std::log(a.nodes), std::log(b.nodes))));
    const long depth = std::lround(mix(a.depth, b.depth));
    // Mixing towards the uncapped row gives 15 at Elo 1850, kept as a cap, but 24 at 1900, which
    // becomes 0 for no cap.
    plan.max_depth   = depth >= static_cast<long>(NO_DEPTH_CAP) / 2 ? 0 : static_cast<int>(depth);
    plan.lines       = static_cast<int>(std::lround(mix(a.lines, b.lines)));
    plan.weakness    = static_cast<int>(std::lround(mix(a.weakness, b.weakness)));
    plan.network     = t > 0 ? b.network : a.network;
    if (plan.weakness == 0) {
        plan.lines = 1;
    }
    return plan;
}

// The state moves by a fixed step and the output depends on it alone, so equal seeds give equal
// sequences.
uint32_t StrengthRandom::next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z          = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z          = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 32);
}

std::size_t pick_line(const std::vector<LineScore>& lines, int weakness, StrengthRandom& random) {
    if (lines.size() < 2 || weakness <= 0) {
        return 0;
    }
    weakness      = std::min(weakness, WEAKNESS_SCALE);
    const int top = effective_score(lines.front());
    if (lines.front().mate_moves > 0) {
        return 0;
    }
    int lowest = top;
    for (const LineScore& line : lines) {
        lowest = std::min(lowest, effective_score(line));
    }
    const int64_t spread = std::min(top - lowest, MAX_SPREAD_CP);
    std::size_t chosen   = 0;
    int64_t best_pushed  = INT64_MIN;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int64_t score = effective_score(lines[i]);
        // With weakness 98 and scores 100 and 40, the first line ends between 100 and 145 and the
        // second between 85 and 131, so the weaker line sometimes wins.
        const int64_t noise = spread * static_cast<int64_t>(random.next() % weakness);
        const int64_t push  = (weakness * (top - score) + noise) / WEAKNESS_SCALE;
        // A high weakness can close the whole gap to the top score, so a mated line needs this
        // extra deduction to stay behind the others.
        const int64_t mated = lines[i].mate_moves < 0 ? MATE_CP : 0;
        // The strict comparison leaves ties to the earlier, better line.
        if (score + push - mated > best_pushed) {
            best_pushed = score + push - mated;
            chosen      = i;
        }
    }
    return chosen;
}

bool StrengthLimit::set_elo(int64_t elo) {
    // The range is checked at 64 bits, before the narrowing cast.
    if (elo < MIN_LIMITED_ELO || elo > MAX_LIMITED_ELO) {
        return false;
    }
    elo_ = static_cast<int>(elo);
    return true;
}

bool StrengthLimit::set_elo_text(std::string_view text) {
    constexpr std::size_t MAX_DIGITS = 6;
    // Signs and spaces fail too, and six digits cannot overflow the sum below.
    if (text.empty() || text.size() > MAX_DIGITS ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    int64_t elo = 0;
    for (const char digit : text) {
        elo = elo * 10 + (digit - '0');
    }
    return set_elo(elo);
}

void StrengthLimit::reset() {
    enabled_ = false;
    elo_     = DEFAULT_LIMITED_ELO;
    random_.seed(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
