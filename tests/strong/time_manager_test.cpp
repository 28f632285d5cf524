// The strong engine's time manager: the optimum and maximum of a move from the clock, and the
// optimum's scaling by the search's iterations.
#include "strong/time/time_manager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using full::MoveClock;
using full::TimeBudget;
using full::TimeManager;

MoveClock clock_of(int64_t remaining, int64_t increment, int moves_to_go, int64_t overhead) {
    MoveClock clock;
    clock.remaining_ms = remaining;
    clock.increment_ms = increment;
    clock.moves_to_go  = moves_to_go;
    clock.overhead_ms  = overhead;
    return clock;
}

TEST(TimeBudget, FromTheClockOfOneMove) {
    struct Case {
        const char* name;
        MoveClock clock;
        int64_t optimum, maximum;
    };
    MoveClock movetime;
    movetime.movetime_ms       = 1000;
    movetime.overhead_ms       = 30;
    MoveClock short_movetime   = movetime;
    short_movetime.movetime_ms = 10;
    const Case cases[]         = {
                {"movetime 1000: used whole, less the overhead", movetime, 970, 970},
                {"movetime shorter than the overhead", short_movetime, 1, 1},
                {"no clock", MoveClock{}, 0, 0},
                // 60 s sudden death: 29 later overheads kept, the rest over 30 moves (1970 ms).
                {"60 s sudden death", clock_of(60000, 0, 0, 30), 1182, 3940},
                // 1 s + 10 ms: the overheads the increment does not return are kept (usable 390 ms).
                {"1 s + 10 ms", clock_of(1000, 10, 0, 30), 12, 40},
                // The last move of a control: at most 80% of what is left.
                {"10 s for one move", clock_of(10000, 0, 1, 30), 5982, 7976},
                {"less on the clock than the overhead", clock_of(20, 0, 0, 30), 1, 1},
                {"increment only", clock_of(0, 1000, 0, 30), 1, 1},
    };
    for (const Case& c : cases) {
        const TimeBudget budget = full::time_budget(c.clock);
        EXPECT_EQ(budget.optimum_ms, c.optimum) << c.name;
        EXPECT_EQ(budget.maximum_ms, c.maximum) << c.name;
    }
}

TEST(TimeBudget, NeverBeyondTheClockAndTheOptimumWithinTheMaximum) {
    for (const int64_t remaining : {0, 50, 1000, 9999, 180000, 3600000}) {
        for (const int64_t increment : {0, 10, 100, 5000}) {
            for (const int moves_to_go : {0, 1, 2, 10, 40, 200}) {
                for (const int64_t overhead : {0, 30, 1000}) {
                    const TimeBudget b =
                        full::time_budget(clock_of(remaining, increment, moves_to_go, overhead));
                    EXPECT_GE(b.optimum_ms, 1);
                    EXPECT_LE(b.optimum_ms, b.maximum_ms);
                    EXPECT_LE(b.maximum_ms, std::max<int64_t>(remaining - overhead, 1))
                        << remaining << " " << increment << " " << moves_to_go << " " << overhead;
                }
            }
        }
    }
}

TEST(TimeManager, ScalesTheOptimumByHowSettledTheSearchIs) {
    const Move a{4, 1, 4, 3, NO_PROMOTION, 0, 0, 0};  // e2e4
    const Move b{3, 1, 3, 3, NO_PROMOTION, 0, 0, 0};  // d2d4
    const TimeBudget budget{1000, 4000};
    struct Iteration {
        bool other_move;  // b instead of a
        int score;
        double share;
    };
    struct Case {
        const char* name;
        std::vector<Iteration> iterations;
        int64_t at_least, at_most;  // the scaled optimum after them
    };
    const Case cases[] = {
        {"too few iterations to judge", {{false, 20, 0.9}, {false, 20, 0.9}}, 1000, 1000},
        {"one move all along, most of the nodes", std::vector<Iteration>(10, {false, 20, 0.9}), 350,
         600},
        {"the best move changing every iteration",
         {{false, 20, 0.4}, {true, 20, 0.4}, {false, 20, 0.4}, {true, 20, 0.4}, {false, 20, 0.4}},
         1500,
         2500},
        {"a falling score",
         {{false, 50, 0.6},
          {false, 50, 0.6},
          {false, 50, 0.6},
          {false, 50, 0.6},
          {false, -50, 0.6}},
         1100,
         1600},
        {"everything at once, never past the maximum",
         {{false, 500, 0.0}, {true, 200, 0.0}, {false, -100, 0.0}, {true, -400, 0.0}},
         2500,
         2500},
    };
    for (const Case& c : cases) {
        TimeManager time(budget);
        for (const Iteration& it : c.iterations) {
            time.iteration_done(it.other_move ? b : a, it.score, it.share);
        }
        EXPECT_GE(time.scaled_optimum_ms(), c.at_least) << c.name;
        EXPECT_LE(time.scaled_optimum_ms(), c.at_most) << c.name;
        EXPECT_LE(time.scaled_optimum_ms(), budget.maximum_ms) << c.name;
        EXPECT_FALSE(time.spent(time.scaled_optimum_ms() - 1)) << c.name;
        EXPECT_TRUE(time.spent(time.scaled_optimum_ms())) << c.name;
    }
}

TEST(TimeManager, AFixedMoveTimeIsUsedWholeAndNoClockNeverRunsOut) {
    const Move a{4, 1, 4, 3, NO_PROMOTION, 0, 0, 0};
    TimeManager fixed(TimeBudget{970, 970});
    TimeManager endless(TimeBudget{});
    for (int i = 0; i < 10; ++i) {
        fixed.iteration_done(a, 30, 0.95);
        endless.iteration_done(a, 30, 0.95);
    }
    EXPECT_EQ(fixed.scaled_optimum_ms(), 970);
    EXPECT_FALSE(fixed.spent(969));
    EXPECT_FALSE(endless.spent(int64_t{1} << 40));
}

}  // namespace
