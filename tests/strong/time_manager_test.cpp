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
                // 60 s sudden death: ten later overheads (and a millisecond each) kept, the rest
                // over 20 moves (2983 ms a move).
                {"60 s sudden death", clock_of(60000, 0, 0, 30), 2386, 8949},
                // 1 s + 10 ms: the ten overheads the increment does not return are kept (210 ms).
                {"1 s + 10 ms", clock_of(1000, 10, 0, 30), 37, 141},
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

// Bounds on the budget of one move at the clocks a game meets: enough of a short clock to
// search at all, no more than a fair part of a long one, every limit inside the clock less
// the overhead, and no overflow at clocks of days.
TEST(TimeBudget, WithinBoundsAtEveryKindOfClock) {
    struct Case {
        const char* name;
        MoveClock clock;
        int64_t optimum_low, optimum_high, maximum_high;
    };
    constexpr int64_t DAYS = 10LL * 24 * 3600 * 1000;
    const Case cases[]     = {
            // The overhead exceeds the increment: a 1 s clock must still be searched on.
        {"1 s + 10 ms", clock_of(1000, 10, 0, 30), 20, 60, 200},
        {"10 s + 0.1 s", clock_of(10000, 100, 0, 30), 200, 700, 2000},
        {"30 s + 0.3 s", clock_of(30000, 300, 0, 30), 600, 2000, 6000},
        {"5 min sudden death", clock_of(300000, 0, 0, 30), 4000, 15000, 60000},
        {"40 moves in 1 min, the first", clock_of(60000, 0, 40, 30), 800, 2000, 8000},
        {"40 moves in 2 min + 1 s, the first", clock_of(120000, 1000, 40, 30), 2000, 5000, 16000},
        {"the last move before the control", clock_of(10000, 0, 1, 30), 5000, 9000, 9000},
        {"the last move with 100 ms left", clock_of(100, 0, 1, 30), 1, 70, 70},
        {"two moves to go with 1 s", clock_of(1000, 0, 2, 30), 200, 700, 700},
        {"a clock of a few overheads", clock_of(100, 0, 0, 30), 1, 10, 30},
        {"less on the clock than the overhead", clock_of(25, 0, 0, 30), 1, 1, 1},
        // The increment is added after the move: it does not make the clock any longer now.
        {"a large increment on an empty clock", clock_of(100, 5000, 0, 30), 1, 70, 70},
        {"ten days sudden death", clock_of(DAYS, 0, 0, 30), DAYS / 60, DAYS / 20, DAYS / 2},
        {"ten days, 1000 moves to go", clock_of(DAYS, DAYS, 1000, 30), DAYS / 60, DAYS, DAYS},
        {"an overhead above its ceiling", clock_of(60000, 0, 0, 100000), 1, 1, 1},
    };
    for (const Case& c : cases) {
        const TimeBudget b = full::time_budget(c.clock);
        EXPECT_GE(b.optimum_ms, c.optimum_low) << c.name;
        EXPECT_LE(b.optimum_ms, c.optimum_high) << c.name;
        EXPECT_LE(b.optimum_ms, b.maximum_ms) << c.name;
        EXPECT_LE(b.maximum_ms, c.maximum_high) << c.name;
        EXPECT_LE(b.maximum_ms, std::max<int64_t>(c.clock.remaining_ms - c.clock.overhead_ms, 1))
            << c.name;
    }
}

// A game on one clock, move by move: each move takes the optimum (or, in the worst case, the
// maximum) plus a delay the engine cannot see; the increment comes after the move, a new
// control's time after its last move. Returns the clock before each move, or stops at the
// move that would flag with the clock below zero as its last entry.
struct Control {
    int64_t base, increment;
    int moves;  // per control, 0 for sudden death
};

std::vector<int64_t> play_on(const Control& control, int64_t overhead, int64_t delay,
                             bool worst_case, int game_moves) {
    std::vector<int64_t> clocks;
    int64_t clock = control.base;
    for (int move = 0; move < game_moves; ++move) {
        clocks.push_back(clock);
        const int to_go    = control.moves > 0 ? control.moves - move % control.moves : 0;
        const TimeBudget b = full::time_budget(clock_of(clock, control.increment, to_go, overhead));
        clock -= (worst_case ? b.maximum_ms : b.optimum_ms) + delay;
        if (clock < 0) {
            clocks.push_back(clock);
            return clocks;
        }
        clock += control.increment;
        if (control.moves > 0 && to_go == 1) {
            clock += control.base;
        }
    }
    return clocks;
}

TEST(TimeBudget, AGameNeverFlagsWhenTheDelayIsWithinTheOverhead) {
    struct Case {
        const char* name;
        Control control;
        int64_t overhead, delay;
    };
    // Each move runs to its maximum and loses a delay: the increment covers the delay, or the
    // moves of a control lose less than its time.
    const Case cases[] = {
        {"1 s + 10 ms, delays of 5 ms", {1000, 10, 0}, 30, 5},
        {"1 s + 10 ms, delays of 8 ms", {1000, 10, 0}, 30, 8},
        {"10 s + 0.1 s, delays of the full overhead", {10000, 100, 0}, 30, 30},
        {"30 s + 0.3 s, delays of the full overhead", {30000, 300, 0}, 30, 30},
        {"40 moves in 1 min, delays of the full overhead", {60000, 0, 40}, 30, 30},
        {"40 moves in 10 s, delays of the full overhead", {10000, 0, 40}, 30, 30},
        {"40 moves in 2 s, delays of 20 ms", {2000, 0, 40}, 30, 20},
        {"every move a control of 100 ms", {100, 0, 1}, 30, 30},
        {"5 moves in 10 s + 1 s, delays of 1 s", {10000, 1000, 5}, 1000, 1000},
        {"5 moves in 10 s, delays of 1 s", {10000, 0, 5}, 1000, 1000},
    };
    for (const Case& c : cases) {
        const std::vector<int64_t> clocks = play_on(c.control, c.overhead, c.delay, true, 300);
        EXPECT_EQ(clocks.size(), 300U) << c.name << ": flagged at move " << clocks.size() - 1;
        EXPECT_GE(*std::min_element(clocks.begin(), clocks.end()), 0) << c.name;
    }
}

TEST(TimeBudget, AClockIsSpentOverTheGameNotKeptNorSpentAtOnce) {
    struct Case {
        const char* name;
        Control control;
        int check_move;
        int64_t percent_low, percent_high;  // of the base, left before move `check_move`
    };
    const Case cases[] = {
        {"1 s + 10 ms, at move 10", {1000, 10, 0}, 10, 55, 95},
        {"1 s + 10 ms, at move 60", {1000, 10, 0}, 60, 2, 60},
        {"10 s + 0.1 s, at move 10", {10000, 100, 0}, 10, 55, 95},
        {"10 s + 0.1 s, at move 60", {10000, 100, 0}, 60, 2, 40},
        {"30 s + 0.3 s, at move 60", {30000, 300, 0}, 60, 2, 40},
        {"40 moves in 1 min, before the 40th", {60000, 0, 40}, 39, 1, 20},
        {"40 moves in 1 min, before the 20th", {60000, 0, 40}, 19, 40, 80},
    };
    for (const Case& c : cases) {
        const std::vector<int64_t> clocks = play_on(c.control, 30, 0, false, c.check_move + 1);
        ASSERT_EQ(clocks.size(), static_cast<std::size_t>(c.check_move + 1)) << c.name;
        const int64_t left = clocks.back() * 100 / c.control.base;
        EXPECT_GE(left, c.percent_low) << c.name;
        EXPECT_LE(left, c.percent_high) << c.name;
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
