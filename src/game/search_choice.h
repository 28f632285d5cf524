// Which search plays the engine's moves and hints: the designed search or the full-strength
// one. Both run under the same level settings, report each iteration to the same listeners
// and return the same result, so the front ends never see which one ran.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"
#include "search/full/full_search.h"
#include "search/search_result.h"
#include "search/think.h"

#include <cstdint>
#include <cstdio>

// Searches `pos` like think (same modes, same settings counters updated, `limits` the front
// end's clock when given) with the search that `flags.full_search` selects.
SearchResult run_selected_search(const Position& pos, EngineSettings& settings, int mode,
                                 const IterationListener& listener,
                                 const TimeLimits* limits = nullptr);

// The full search's limits for one search under `settings` in `mode` (THINK_MOVE, THINK_HINT
// or THINK_XHINT), with `allotment` the designed search's time allotment in centiseconds.
FullSearchLimits full_search_limits(const EngineSettings& settings, int mode, int32_t allotment);

// The full search's limits from a front end's clock: the allotment (centiseconds) is the
// move's share, the budget where the search stops, at most twice the share; a negative
// budget (analysis) sets no limit at all.
FullSearchLimits full_search_clock_limits(const TimeLimits& clock);

// An iteration of the full search in the engine's own units and fields.
IterationInfo iteration_info_of(const FullIteration& it, int32_t allotment, bool timed);

// The process's full search (its table is sized by the hash commands and options).
FullSearch& full_search_engine();

// Resizes the full search's table to `kilobytes` (at least one megabyte).
void resize_full_search_table(int64_t kilobytes);

// "searchmode full|designed": selects the search; any other word is no command.
int searchmode_command(std::FILE* stream);
