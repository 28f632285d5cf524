// The time policy: every clock the engine is given (the level settings, an XBoard front end's
// "time", "otim" and "st", UCI's "go" with its clocks, move time and overhead) becomes the
// limits of one think, once, before the search starts. Both searches take their limits from
// here: the designed search its allotment and budget in centiseconds, the full search its
// soft and hard limits in milliseconds.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"

#include <cstdint>
#include <optional>

constexpr int THINK_MOVE  = 0;  // the engine's move: the level settings decide the regime
constexpr int THINK_HINT  = 1;  // timed search of one second
constexpr int THINK_XHINT = 2;  // one search at the depth limit

// Kept back from every move under XBoard for the pipe and the front end; milliseconds.
constexpr int64_t XBOARD_OVERHEAD_MS = 50;

// The limits of one think.
struct ThinkTime {
    bool timed        = false;    // a clock limits the think (else depth, nodes or a stop end it)
    int32_t allotment = 0;        // centiseconds: the move's share; the designed search deepens
                                  // while 8 times the time spent stays within it, and thinking
                                  // lines show what is left of it
    int32_t budget      = 0;      // centiseconds: the designed search's clock fires; -1 never
    int64_t soft_ms     = 0;      // the full search starts no iteration past this; 0 none
    int64_t hard_ms     = 0;      // the full search stops here; 0 none
    int64_t watchdog_ms = -1;     // the stop flag is raised this long after the start; -1 never
    bool endless        = false;  // no clock at all (analysis, a depth or a stop ends it)
};

// What an XBoard front end tells of its clocks (centiseconds) and of a fixed time per move.
struct XboardClock {
    int32_t known;             // "time" came since the engine last moved
    int32_t engine_centis;     // "time N": the engine's clock as the front end keeps it
    int32_t opponent_centis;   // "otim N"
    int32_t seconds_per_move;  // "st N"; 0 when the level settings decide
};

// What UCI's "go" tells of the clock of the side to move.
struct UciClock {
    std::optional<int64_t> remaining_ms;  // wtime or btime
    int64_t increment_ms = 0;             // winc or binc
    int moves_to_go      = 0;             // 0 when unknown or none
    std::optional<int64_t> movetime_ms;   // "movetime"
    int64_t overhead_ms = 0;              // "Move Overhead"
    bool until_stopped  = false;          // "infinite", or "go" with no limit at all
};

// Where the time of a think comes from.
enum class ClockKind {
    LEVEL,    // the level settings alone (the console, XBoard without a clock)
    XBOARD,   // the front end's clock or "st", when it sent one; else the level settings
    UCI,      // "go"
    ENDLESS,  // analysis: no clock at all
};

struct ThinkClock {
    ClockKind kind = ClockKind::LEVEL;
    int mode       = THINK_MOVE;
    XboardClock xboard{};
    UciClock uci{};
};

// The limits of one think of `clock.mode` on `pos` under `settings` (whose control period
// must already be that of the coming move: update_control_period). The level modes keep
// their own allotment rule; a front end's clock never gives more than the clock allows.
ThinkTime think_time(const ThinkClock& clock, const Position& pos, const EngineSettings& settings);

// The level settings' allotment in centiseconds: 100 for a hint; for a move, from the level
// settings, the time used, the engine's moves and the smaller side's material of `pos`.
// Never divides by zero (a zero divisor gives 0).
int32_t compute_allotment(const Position& pos, const EngineSettings& settings, int mode);

// Moves the control-period counter of `settings` to the period the engine's next move
// falls in (with a moves-per-control level).
void update_control_period(EngineSettings& settings);

// A chess clock in milliseconds, and the soft and hard limit it allows for one move.
struct ClockReading {
    int64_t remaining_ms = 0;  // on the clock of the side to move
    int64_t increment_ms = 0;  // added after each move
    int moves_to_go      = 0;  // moves until the next time control; 0 when unknown or none
    int64_t overhead_ms  = 0;  // kept back for the front end's and the pipe's delays
};

struct TimeAllotment {
    int64_t soft_ms;  // start no new iteration after this
    int64_t hard_ms;  // abort the search at this
};

// The allotment for one move. Both limits lie within remaining - overhead (0 when the clock
// holds less than the overhead: the search then completes its first iteration only), and
// soft <= hard. The overhead is also kept back for each later move of the control that the
// increment does not pay for, so a game never flags while the delays stay below it. Sudden death
// spreads the time over about 30 more moves; with a known number of moves to go, over those (the
// last move of a control may use most of what is left, the increment arriving only after it).
// Negative inputs count as 0.
TimeAllotment allot_time(const ClockReading& clock);

// Moves the engine still has to make in the current control of `moves_per_control` moves when
// it has made `engine_moves` moves since the clocks were set; 0 for an incremental or
// sudden-death control (moves_per_control <= 0).
int moves_to_go_in_control(int moves_per_control, int engine_moves);

// The same for XBoard's clocks: `centiseconds` from "time N", the level's increment and
// moves per control.
TimeAllotment allot_xboard_time(int64_t centiseconds, int64_t increment_ms, int moves_per_control,
                                int engine_moves, int64_t overhead_ms);
