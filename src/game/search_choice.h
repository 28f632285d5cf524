// Which search plays the engine's moves and hints: the designed search or the full-strength
// one (the facade search/engine_search.h runs either), timed by the time policy. Both report
// each iteration to the same listeners and return the same result, so the front ends never
// see which one ran.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"
#include "search/engine_search.h"
#include "search/search_result.h"
#include "search/time_policy.h"

#include <cstdint>
#include <vector>

// The search `flags.full_search` selects.
SearchKind selected_search();

// Keys of the game's positions before its current one, oldest first, from the undo slots
// (one per move played): the full search counts their repetition as a draw.
std::vector<uint64_t> earlier_game_keys();

// The limits of one think of `clock.mode` on the game position under `settings`: brings the
// control period of `settings` up to date, then asks the time policy.
ThinkTime plan_think(const ThinkClock& clock, const Position& pos, EngineSettings& settings);

// Searches `pos` (the game position, or one reached from it by no move) with the selected
// search under `settings` in `mode` within `time`, the counters of `settings` updated as a
// think updates them.
SearchResult run_selected_search(const Position& pos, EngineSettings& settings, int mode,
                                 const ThinkTime& time, const IterationListener& listener,
                                 const RootOptions& root = {});
