// How long to think about one move from a chess clock: a soft limit (no new iteration after
// it) and a hard limit (abort), for UCI's millisecond clocks and XBoard's centisecond ones.
#pragma once

#include <cstdint>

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
