// The search's working state and its start-up values.
#include "search/search_state.h"

#include "core/engine_settings.h"

#include <cstring>

// Defines the one search record the whole process shares and puts it into a neutral state, with
// empty move lists and no budget running.
SearchState search_state;

void reset_search_state() {
    SearchState& s = search_state;
    s.config       = SearchConfig{0, LEVEL_TIME, 12000, 3};
    std::memset(s.ply_best_moves, 0, sizeof s.ply_best_moves);
    s.root_moves.count      = 0;
    s.best_root_moves.count = 0;
    s.candidate_moves.count = 0;
    s.node_count            = 0;
    s.max_ply_reached       = 0;
    s.endgame_kings         = 0;
    s.root_move_known       = false;
    // Zero would mean an armed budget, so -1 is the idle value.
    s.time_up               = -1;
    s.node_limit_hit        = -1;
    s.time_budget           = 0;
    s.allotment             = 0;
    s.stop_requested.store(false);
    s.best_score         = 0;
    s.search_start_clock = 0;
    // Ten clock ticks then make a centisecond: 250 * 100 / 1000 = 25.
    s.time_scale         = 100;
    s.node_cap           = 0;
}
