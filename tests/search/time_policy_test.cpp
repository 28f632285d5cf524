// The time policy: every clock in, the limits of both searches out, in one table; the clock
// allotment's limits stay inside the clock for every kind of control, and whole simulated
// games at fast controls never run the clock out even when every move uses its hard limit.
#include "search/time_policy.h"

#include <gtest/gtest.h>
#include <string>

namespace {

EngineSettings level(int32_t level_mode, int32_t base_time, int32_t moves_per_control,
                     int32_t control_period, int32_t engine_moves) {
    EngineSettings s{};
    s.level_mode        = level_mode;
    s.depth_limit       = 7;
    s.node_limit        = 5000;
    s.base_time         = base_time;
    s.moves_per_control = moves_per_control;
    s.control_period    = control_period;
    s.engine_moves      = engine_moves;
    return s;
}

ThinkClock clock_of(ClockKind kind, int mode) {
    ThinkClock clock;
    clock.kind = kind;
    clock.mode = mode;
    return clock;
}

TEST(ThinkTime, EveryClockGivesTheLimitsOfBothSearches) {
    struct Case {
        const char* name;
        ThinkClock clock;
        EngineSettings settings;
        ThinkTime expected;
    };
    const EngineSettings two_minutes = level(LEVEL_TIME, 12000, 0, 0, 0);
    ThinkClock st                    = clock_of(ClockKind::XBOARD, THINK_MOVE);
    st.xboard                        = XboardClock{0, 0, 0, 5};
    ThinkClock xboard_clock          = clock_of(ClockKind::XBOARD, THINK_MOVE);
    xboard_clock.xboard              = XboardClock{1, 6000, 9000, 0};
    ThinkClock movetime              = clock_of(ClockKind::UCI, THINK_MOVE);
    movetime.uci.movetime_ms         = 1000;
    movetime.uci.overhead_ms         = 30;
    ThinkClock uci_clock             = clock_of(ClockKind::UCI, THINK_MOVE);
    uci_clock.uci.remaining_ms       = 60000;
    uci_clock.uci.overhead_ms        = 30;
    ThinkClock infinite              = clock_of(ClockKind::UCI, THINK_MOVE);
    infinite.uci.until_stopped       = true;
    constexpr int32_t ENDLESS        = INT32_MAX / 64;
    const EngineSettings depth       = level(LEVEL_DEPTH, 12000, 0, 0, 0);
    const EngineSettings nodes       = level(LEVEL_NODES, 12000, 0, 0, 0);
    const ThinkClock move            = clock_of(ClockKind::LEVEL, THINK_MOVE);
    const int64_t endless_soft       = int64_t{ENDLESS} * 10 / 8;
    // clang-format off
    const Case cases[] = {
        // The level modes: material 32 on the weaker side makes the divisor 40.
        {"level time", move, two_minutes, {true, 300, 1200, 1650, 9000, -1}},
        {"level 40 moves, 10 made", move, level(LEVEL_TIME, 6000, 40, 1, 10),
         {true, 176, 704, 968, 5280, -1}},
        {"level time and depth", move, level(LEVEL_TIME_AND_DEPTH, 12000, 0, 0, 0),
         {true, 300, 1200, 1650, 9000, -1}},
        {"level depth", move, depth, {}},
        {"level nodes", move, nodes, {}},
        {"hint", clock_of(ClockKind::LEVEL, THINK_HINT), depth, {true, 100, 400, 550, 3000, -1}},
        {"xhint", clock_of(ClockKind::LEVEL, THINK_XHINT), two_minutes, {}},
        // XBoard: "st 5" less the pipe's share; no "time" sent: the level; "time 6000".
        {"xboard st", st, two_minutes, {true, 495, 495, 2722, 4950, -1}},
        {"xboard no clock", clock_of(ClockKind::XBOARD, THINK_MOVE), two_minutes,
         {true, 300, 1200, 1650, 9000, -1}},
        {"xboard clock", xboard_clock, two_minutes, {true, 150, 600, 825, 3000, -1}},
        {"xboard clock, depth level", xboard_clock, depth, {}},
        // UCI: the deepening ends at T (allotment 8 T), the watchdog at the hard limit.
        {"uci movetime", movetime, two_minutes, {true, 776, 3104, 970, 3527, 970}},
        {"uci clock", uci_clock, two_minutes, {true, 788, 3152, 985, 3581, 3940}},
        {"uci infinite", infinite, two_minutes,
         {true, ENDLESS, 4 * ENDLESS, endless_soft, endless_soft * 200 / 55, -1}},
        {"uci nodes", uci_clock, nodes, {}},
        {"analysis", clock_of(ClockKind::ENDLESS, THINK_MOVE), two_minutes,
         {true, INT32_MAX, -1, 0, 0, -1}},
    };
    // clang-format on
    Position pos{};
    pos.white_material = 32;
    pos.black_material = 40;
    for (const Case& c : cases) {
        const ThinkTime t = think_time(c.clock, pos, c.settings);
        EXPECT_EQ(t.timed, c.expected.timed) << c.name;
        EXPECT_EQ(t.allotment, c.expected.allotment) << c.name;
        EXPECT_EQ(t.budget, c.expected.budget) << c.name;
        EXPECT_EQ(t.soft_ms, c.expected.soft_ms) << c.name;
        EXPECT_EQ(t.hard_ms, c.expected.hard_ms) << c.name;
        EXPECT_EQ(t.watchdog_ms, c.expected.watchdog_ms) << c.name;
    }
}

ClockReading reading(int64_t remaining, int64_t increment, int moves_to_go, int64_t overhead) {
    ClockReading clock;
    clock.remaining_ms = remaining;
    clock.increment_ms = increment;
    clock.moves_to_go  = moves_to_go;
    clock.overhead_ms  = overhead;
    return clock;
}

TEST(AllotTime, LimitsStayWithinTheClockEverywhere) {
    const int64_t remainings[] = {-500, 0,    1,     29,    30,      31,
                                  100,  1000, 10000, 60000, 3600000, INT64_MAX};
    const int64_t increments[] = {-10, 0, 10, 100, 2000, INT64_MAX};
    const int moves_to_go[]    = {-3, 0, 1, 2, 10, 40, 1000};
    const int64_t overheads[]  = {-5, 0, 30, 1000};
    for (const int64_t remaining : remainings) {
        for (const int64_t increment : increments) {
            for (const int to_go : moves_to_go) {
                for (const int64_t overhead : overheads) {
                    SCOPED_TRACE(std::to_string(remaining) + " ms + " + std::to_string(increment) +
                                 ", to go " + std::to_string(to_go) + ", overhead " +
                                 std::to_string(overhead));
                    const TimeAllotment a =
                        allot_time(reading(remaining, increment, to_go, overhead));
                    const int64_t usable = std::max<int64_t>(0, std::max<int64_t>(remaining, 0) -
                                                                    std::max<int64_t>(overhead, 0));
                    EXPECT_GE(a.soft_ms, 0);
                    EXPECT_LE(a.soft_ms, a.hard_ms);
                    EXPECT_LE(a.hard_ms, usable);
                }
            }
        }
    }
}

TEST(AllotTime, FirstMoveAtCommonControlsIsSensible) {
    struct Case {
        ClockReading clock;
        int64_t soft_low, soft_high, hard_high;
    };
    const Case cases[] = {
        {reading(1000, 10, 0, 30), 15, 100, 400},       // 1 s + 0.01 s
        {reading(10000, 100, 0, 30), 150, 1000, 3000},  // 10 s + 0.1 s
        {reading(60000, 0, 40, 30), 700, 3000, 12000},  // 40 moves in a minute
        {reading(5000, 0, 1, 30), 1000, 3000, 4500},    // last move before the control
        {reading(300000, 3000, 0, 30), 5000, 20000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clock.remaining_ms) + " ms, to go " +
                     std::to_string(c.clock.moves_to_go));
        const TimeAllotment a = allot_time(c.clock);
        EXPECT_GE(a.soft_ms, c.soft_low);
        EXPECT_LE(a.soft_ms, c.soft_high);
        EXPECT_LE(a.hard_ms, c.hard_high);
    }
}

// Plays `moves` moves that each use the whole hard limit plus `lag` ms the engine does not
// see (pipe, scheduling), adding the increment and refilling the clock at each control.
// Returns the lowest clock reading seen before a move, or -1 on a flag.
// A `spike` ms delay hits move `spike_at` on top of the lag (a loaded machine's stall).
int64_t lowest_clock_in_game(int64_t base, int64_t increment, int moves_per_control, int64_t lag,
                             int moves, int64_t spike = 0, int spike_at = -1) {
    int64_t clock  = base;
    int64_t lowest = base;
    for (int made = 0; made < moves; ++made) {
        ClockReading r =
            reading(clock, increment, moves_to_go_in_control(moves_per_control, made), 30);
        clock -= allot_time(r).hard_ms + lag + (made == spike_at ? spike : 0);
        if (clock <= 0) {
            return -1;
        }
        clock += increment;
        if (moves_per_control > 0 && (made + 1) % moves_per_control == 0) {
            clock += base;
        }
        lowest = std::min(lowest, clock);
    }
    return lowest;
}

TEST(AllotTime, WholeGamesNeverFlag) {
    struct Case {
        int64_t base, increment;
        int moves_per_control;
    };
    const Case cases[] = {{1000, 10, 0},  {10000, 100, 0}, {60000, 0, 40},
                          {15000, 0, 40}, {2000, 0, 1},    {60000, 0, 0}};
    for (const Case& c : cases) {
        for (const int64_t lag : {0, 3, 8}) {
            SCOPED_TRACE(std::to_string(c.base) + " + " + std::to_string(c.increment) + " per " +
                         std::to_string(c.moves_per_control) + ", lag " + std::to_string(lag));
            // Sudden death without increment cannot survive endless lag; 120 moves is a long game.
            EXPECT_GT(lowest_clock_in_game(c.base, c.increment, c.moves_per_control, lag, 120), 0);
        }
    }
}

TEST(AllotTime, ALateStallAtSuddenDeathWithIncrementDoesNotFlag) {
    // Late in a long game every move has run to its hard limit, so the clock is as low as the
    // policy lets it get; then one move stalls for 300 ms. Living on the increment with a
    // single overhead in hand, 3 s + 0.03 s and 10 s + 0.1 s flagged here.
    struct Case {
        int64_t base, increment;
    };
    const Case cases[] = {{3000, 30}, {10000, 100}, {30000, 300}, {60000, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " + " + std::to_string(c.increment));
        EXPECT_GT(lowest_clock_in_game(c.base, c.increment, 0, 8, 120, 300, 100), 0);
    }
}

TEST(MovesToGo, CountsDownThroughEachControl) {
    EXPECT_EQ(moves_to_go_in_control(40, 0), 40);
    EXPECT_EQ(moves_to_go_in_control(40, 39), 1);
    EXPECT_EQ(moves_to_go_in_control(40, 40), 40);
    EXPECT_EQ(moves_to_go_in_control(40, 81), 39);
    EXPECT_EQ(moves_to_go_in_control(1, 17), 1);
    EXPECT_EQ(moves_to_go_in_control(0, 5), 0);
    EXPECT_EQ(moves_to_go_in_control(-2, 5), 0);
    EXPECT_EQ(moves_to_go_in_control(40, -3), 40);
}

TEST(AllotXboardTime, ReadsCentisecondsAndTheLevel) {
    // "time 6000" with "level 40 1 0" after 39 engine moves: the last move of the control.
    const TimeAllotment xboard = allot_xboard_time(6000, 0, 40, 39, 30);
    const TimeAllotment same   = allot_time(reading(60000, 0, 1, 30));
    EXPECT_EQ(xboard.soft_ms, same.soft_ms);
    EXPECT_EQ(xboard.hard_ms, same.hard_ms);
    const TimeAllotment negative = allot_xboard_time(-50, 0, 0, 3, 30);
    EXPECT_EQ(negative.hard_ms, 0);
}

}  // namespace
