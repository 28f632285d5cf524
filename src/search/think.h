// The search driver: one fixed-depth search, or iterative deepening under a time allotment
// or a node budget, over a position it is given. It returns what it found and reports each
// iteration to a listener; it never makes, prints or records a move.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"
#include "search/search_result.h"

#include <cstdint>

constexpr int THINK_MOVE  = 0;  // the engine's move: the level settings decide the regime
constexpr int THINK_HINT  = 1;  // timed search of one second
constexpr int THINK_XHINT = 2;  // one search at the depth limit

// A time limit for the timed regime that replaces the one of the level settings: a front
// end's clock or a fixed time per move decides it. Centiseconds.
struct TimeLimits {
    int32_t allotment;  // no new iteration once 8 times the time spent exceeds it
    int32_t budget;     // the clock fires here
};

// Searches `pos` (which must have a legal move) under `settings`: a node budget for nodes
// mode, one fixed-depth search for depth mode or an xhint, timed deepening else. Updates the
// time-control counters of `settings` (engine_moves, time_used, last_depth, control_period)
// as the regime says, shifts `ply_best_moves` by two plies and leaves the last iteration's
// root moves, score and tied best moves in `search_state`. A budget or a stop request that
// fires in the first iteration ends it once a legal root move is known; the best move
// searched to the end so far is then the result. Calls `listener` after every iteration.
// `limits`, when given, sets the allotment and the budget of a timed think.
// The stop flag is the caller's to clear before the search: a stop that arrives between
// the command and the search must not be lost.
SearchResult think(const Position& pos, EngineSettings& settings, int mode,
                   const IterationListener& listener, const TimeLimits* limits = nullptr);

// Moves the control-period counter of `settings` to the period the engine's next move
// falls in (with a moves-per-control level).
void update_control_period(EngineSettings& settings);

// Time allotment in centiseconds of a timed think: 100 for a hint; for a move, from the
// level settings, the time used, the engine's moves and the smaller side's material of
// `pos`. Never divides by zero (a zero divisor gives 0).
int32_t compute_allotment(const Position& pos, const EngineSettings& settings, int mode);
