// The strong engine's time, in milliseconds: an optimum and a maximum computed once when a
// search starts, from the clock of the side to move, its increment, the moves to go, a fixed
// move time and the overhead kept back for the pipe and the GUI. The search stops itself at
// the maximum; after each iteration it goes on only while the time spent stays below the
// optimum scaled by how settled the search looks (the best move's stability, a falling score,
// the best move's share of the nodes).
#pragma once

#include "board/move.h"

#include <cstdint>

namespace full {

// What a GUI says of the clock for one move; negative times are "not given".
struct MoveClock {
    int64_t remaining_ms = -1;  // the clock of the side to move
    int64_t increment_ms = 0;
    int moves_to_go      = 0;   // to the next time control; 0 for none or unknown
    int64_t movetime_ms  = -1;  // a fixed time for this move
    int64_t overhead_ms  = 0;   // kept back from every move
};

// 0 for both: no clock (a depth, a node limit or a stop ends the search).
struct TimeBudget {
    int64_t optimum_ms = 0;
    int64_t maximum_ms = 0;
};

// The budget of one move: a fixed move time is used whole (less the overhead); a clock is
// spread over the moves to go (20 in sudden death) with most of the increment, a
// cushion kept back for the overhead later moves may lose (in sudden death the next few
// moves' and at most a third of the clock), the maximum at most a share of what is left.
// Both are at least 1 ms when a clock is given, and optimum <= maximum.
TimeBudget time_budget(const MoveClock& clock);

// The scaling of the optimum, iteration by iteration.
class TimeManager {
  public:
    explicit TimeManager(const TimeBudget& budget) : budget_(budget) {}

    // After a completed iteration: its best move and score (centipawns or mate scores) and
    // the share of its nodes that went to the best move (0 to 1).
    void iteration_done(const Move& best, int score, double best_share);
    // Whether the search, `elapsed_ms` after its start, should start no further iteration.
    bool spent(int64_t elapsed_ms) const;
    // The optimum as scaled by the latest iteration (at most the maximum; the maximum itself
    // when the budget has no room between the two, as for a fixed move time).
    int64_t scaled_optimum_ms() const;
    bool timed() const { return budget_.optimum_ms > 0; }

  private:
    TimeBudget budget_;
    double scale_   = 1.0;
    int iterations_ = 0;
    int stable_     = 0;  // iterations in a row with the same best move
    Move last_best_ = {};
    int last_score_ = 0;
};

}  // namespace full
