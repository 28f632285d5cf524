// Mapping "go" onto the search's regimes.
#include "uci/uci_go_plan.h"

#include "game/game.h"
#include "uci/uci_moves.h"
#include "uci/uci_options.h"

#include <algorithm>

namespace {

// The clock of the side to move, or none.
void read_clock(const UciGo& go, GoPlan& plan) {
    // Fills the plan's clock in place. When neither a move time nor the mover's own clock was
    // sent, only the overhead is set and `timed` stays false.
    UciClock& clock   = plan.clock.uci;
    const bool white  = game.position.side_to_move == WHITE;
    const auto& time  = white ? go.wtime : go.btime;
    clock.overhead_ms = option_values.move_overhead_ms;
    // A fixed move time wins over the clocks: with both given, the remaining time and increment
    // are not read.
    if (go.movetime) {
        clock.movetime_ms = *go.movetime;
        plan.timed        = true;
    } else if (time) {
        clock.remaining_ms = *time;
        clock.increment_ms = (white ? go.winc : go.binc).value_or(0);
        clock.moves_to_go  = static_cast<int>(go.movestogo.value_or(0));
        plan.timed         = true;
    }
}

void read_root_options(const UciGo& go, GoPlan& plan) {
    plan.root.lines = static_cast<int>(std::clamp<int64_t>(option_values.multipv, 1, MAX_MULTIPV));
    for (const std::string& text : go.searchmoves) {
        Move move{};
        // Words that name no legal move here are dropped one by one, so "e2e4 e7e5" from the start
        // position keeps only e2e4.
        if (uci_move_from_text(game.position, text, move)) {
            plan.root.moves.push_back(move);
        }
    }
    plan.searchmoves_refused = !go.searchmoves.empty() && plan.root.moves.empty();
}

}  // namespace

GoPlan plan_go(const UciGo& go) {
    GoPlan plan;
    EngineSettings& s = plan.settings;
    // Works on a copy, so the limits set below do not reach the game's own settings.
    s                 = game.settings;
    s.last_depth      = 0;  // every search starts at depth 1: a fast clock cannot wait
    s.depth_limit     = MAX_SEARCH_DEPTH;  // the designed search stops at its own
    s.level_mode      = LEVEL_TIME;
    plan.clock.kind   = ClockKind::UCI;
    read_clock(go, plan);
    read_root_options(go, plan);
    // Waiting is tested first, so a node count sent with "infinite" or "ponder" does not select
    // the node regime.
    if (go.infinite || go.ponder) {
        plan.wait_for_stop = true;
        plan.pondering     = go.ponder && !go.infinite;
    } else if (go.nodes) {
        s.level_mode = LEVEL_NODES;
        // The node limit is a 32-bit field, while "go nodes" may reach 2^62, so the value is
        // capped before the cast.
        s.node_limit = static_cast<int32_t>(std::min<int64_t>(*go.nodes, INT32_MAX));
    } else if (!plan.timed && !go.depth && !go.mate) {
        plan.wait_for_stop = true;  // a bare "go" searches until "stop"
    }
    int64_t depth = go.depth.value_or(MAX_SEARCH_DEPTH);
    if (go.mate) {
        plan.mate_moves = static_cast<int>(*go.mate);
        // A mate in N takes N moves by the mover and N - 1 replies: N = 3 needs 5 plies. A smaller
        // "depth" still wins.
        depth           = std::min<int64_t>(depth, 2 * *go.mate - 1);
    }
    // A node count keeps its own regime: "go depth 8 nodes 1000" leaves the depth limit at its
    // maximum.
    if ((go.depth || go.mate) && !go.nodes) {
        s.depth_limit = static_cast<int32_t>(std::clamp<int64_t>(depth, 1, MAX_SEARCH_DEPTH));
        s.level_mode  = LEVEL_TIME_AND_DEPTH;
    }
    // Must be copied before the reset below, or a ponder search would have no clock left to start
    // at "ponderhit".
    plan.real_clock = plan.clock;
    if (plan.wait_for_stop) {
        // Pondering searches without a clock until "ponderhit" starts the real one.
        plan.clock.uci               = UciClock{};
        plan.clock.uci.overhead_ms   = option_values.move_overhead_ms;
        plan.clock.uci.until_stopped = true;
    }
    return plan;
}
