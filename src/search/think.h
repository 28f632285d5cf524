// The search driver: one fixed-depth search, or iterative deepening under a time allotment
// or a node budget, over a position it is given. It returns what it found and reports each
// iteration to a listener; it never makes, prints or records a move.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"
#include "search/search_result.h"
#include "search/time_policy.h"

#include <cstdint>

// Searches `pos` (which must have a legal move) under `settings`: a node budget for nodes
// mode, one fixed-depth search for depth mode or an xhint, timed deepening else. Updates the
// time-control counters of `settings` (engine_moves, time_used, last_depth, control_period)
// as the regime says, shifts `ply_best_moves` by two plies and leaves the last iteration's
// root moves, score and tied best moves in `search_state`. A budget or a stop request that
// fires in the first iteration ends it once a legal root move is known; the best move
// searched to the end so far is then the result. Calls `listener` after every iteration.
// `time`, when given, sets the allotment and the budget of a timed think (else the level
// settings' own, from the time policy).
// The stop flag is the caller's to clear before the search: a stop that arrives between
// the command and the search must not be lost.
SearchResult think(const Position& pos, EngineSettings& settings, int mode,
                   const IterationListener& listener, const ThinkTime* time = nullptr);
