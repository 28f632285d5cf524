// Limited strength: the level table from Elo, the pick among the best root lines, and the
// reading of an Elo from text.
#include "search/strength_limit.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Within each evaluation (the hand-written weights below, the network above) a stronger
// level searches more and errs less; once a level plays the network, every stronger one does.
TEST(StrengthLimitTest, StrongerLevelsGetMoreNodesDeeperSearchesAndLessNoise) {
    const auto cap = [](const StrengthPlan& plan) {
        return plan.max_depth == 0 ? 1000 : plan.max_depth;
    };
    StrengthPlan previous = strength_plan_for(MIN_LIMITED_ELO);
    EXPECT_GT(previous.nodes, 0);
    EXPECT_GT(previous.max_depth, 0);  // the weakest level is shallow
    EXPECT_GT(previous.weakness, 0);
    EXPECT_FALSE(previous.network);
    for (int elo = MIN_LIMITED_ELO + 10; elo <= MAX_LIMITED_ELO; elo += 10) {
        SCOPED_TRACE(elo);
        const StrengthPlan plan = strength_plan_for(elo);
        EXPECT_GE(plan.network, previous.network);
        if (plan.network == previous.network) {
            EXPECT_GE(plan.nodes, previous.nodes);
        }
        EXPECT_GE(cap(plan), cap(previous));
        EXPECT_LE(plan.weakness, previous.weakness);
        EXPECT_GE(plan.lines, 1);
        EXPECT_LE(plan.weakness, 128);
        previous = plan;
    }
    EXPECT_TRUE(strength_plan_for(MAX_LIMITED_ELO).network);
    EXPECT_GT(strength_plan_for(MAX_LIMITED_ELO).nodes,
              100 * strength_plan_for(MIN_LIMITED_ELO).nodes);
    // Outside the range the nearest end's plan.
    EXPECT_EQ(strength_plan_for(100).nodes, strength_plan_for(MIN_LIMITED_ELO).nodes);
    EXPECT_EQ(strength_plan_for(9000).nodes, strength_plan_for(MAX_LIMITED_ELO).nodes);
    EXPECT_TRUE(strength_plan_for(9000).network);
}

// How often each line is picked over `draws` seeds.
std::vector<int> pick_counts(const std::vector<LineScore>& lines, int weakness, int draws) {
    std::vector<int> counts(lines.size(), 0);
    StrengthRandom random(12345);
    for (int i = 0; i < draws; ++i) {
        const std::size_t chosen = pick_line(lines, weakness, random);
        EXPECT_LT(chosen, lines.size());
        counts[chosen < lines.size() ? chosen : 0] += 1;
    }
    return counts;
}

TEST(StrengthLimitTest, ThePickErrsOnlyAsFarAsTheWeaknessAllows) {
    constexpr int DRAWS = 2000;
    const std::vector<LineScore> close{{40, 0}, {30, 0}, {20, 0}, {10, 0}};
    // No weakness: always the best line.
    EXPECT_EQ(pick_counts(close, 0, DRAWS)[0], DRAWS);
    // Much weakness and close lines: each of them is played now and then, the best most.
    const std::vector<int> loose = pick_counts(close, 120, DRAWS);
    for (const int count : loose) {
        EXPECT_GT(count, DRAWS / 20);
    }
    EXPECT_GT(loose[0], loose[3]);
    // Little weakness: a line a pawn and a half worse is never played.
    const std::vector<LineScore> spread{{60, 0}, {50, 0}, {-90, 0}};
    EXPECT_EQ(pick_counts(spread, 20, DRAWS)[2], 0);
    EXPECT_GT(pick_counts(spread, 20, DRAWS)[1], 0);
}

TEST(StrengthLimitTest, MatesAreNeverGivenAwayNorWalkedInto) {
    constexpr int DRAWS = 1000;
    // A forced mate is always played, whatever the weakness.
    const std::vector<LineScore> mating{{0, 3}, {900, 0}, {890, 0}};
    EXPECT_EQ(pick_counts(mating, 128, DRAWS)[0], DRAWS);
    // A line that is mated loses to any other, even at the greatest weakness.
    const std::vector<LineScore> mated{{-500, 0}, {-600, 0}, {0, -2}};
    EXPECT_EQ(pick_counts(mated, 128, DRAWS)[2], 0);
    // One line, or none to choose between: the first.
    EXPECT_EQ(pick_counts({{10, 0}}, 128, 10)[0], 10);
}

TEST(StrengthLimitTest, TheSameSeedPicksTheSameLines) {
    const std::vector<LineScore> lines{{20, 0}, {15, 0}, {10, 0}, {5, 0}};
    const auto sequence = [&lines](uint64_t seed) {
        StrengthRandom random(seed);
        std::vector<std::size_t> picks;
        for (int i = 0; i < 64; ++i) {
            picks.push_back(pick_line(lines, 120, random));
        }
        return picks;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    EXPECT_NE(sequence(7), sequence(8));
}

TEST(StrengthLimitTest, AnEloOutOfRangeOrNotANumberChangesNothing) {
    struct Case {
        std::string text;
        bool taken;
        int elo;  // afterwards
    };
    constexpr int HIGH = MAX_LIMITED_ELO;
    const Case cases[] = {
        {"2000", true, 2000},
        {"1320", true, 1320},
        {std::to_string(HIGH), true, HIGH},
        {"1319", false, HIGH},
        {std::to_string(HIGH + 1), false, HIGH},
        {"0", false, HIGH},
        {"", false, HIGH},
        {"-1500", false, HIGH},
        {"+1500", false, HIGH},
        {"15o0", false, HIGH},
        {"1500 ", false, HIGH},
        {"99999999999999999999", false, HIGH},
        {"001600", true, 1600},
    };
    StrengthLimit limit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(limit.set_elo_text(c.text), c.taken);
        EXPECT_EQ(limit.elo(), c.elo);
        EXPECT_FALSE(limit.enabled());  // the Elo alone does not turn the limit on
    }
}

}  // namespace
