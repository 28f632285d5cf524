// The full search's iterations: iterative deepening with aspiration windows around the last
// score, the time and node limits, one or more lines (MultiPV), and the result (always a
// legal move when one exists). The engine (strong/engine.h) sets a search up and runs it here.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "strong/board/board.h"
#include "strong/search/node_search.h"
#include "strong/search/search_records.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace full {

// The root's legal moves and those of them the search may play (empty for all).
struct RootSet {
    const std::vector<Move>& moves;
    const std::vector<Move>& allowed;
};

// What the iterations need besides the main thread's search.
struct Deepening {
    const FullSearchLimits& limits;
    const std::atomic<bool>* stop;                                  // may be null
    const std::function<void(const FullIteration&)>& on_iteration;  // may be empty
    std::function<void()> start_helpers;    // called once the first iteration is done
    std::function<int64_t()> helper_nodes;  // the helpers' nodes so far
    // Stops the helpers when the main thread is done: returns the nodes they searched and the
    // deepest iteration one of them completed (depth 0 for none) in `deepest`.
    std::function<int64_t(FullIteration& deepest)> stop_helpers;
};

// One iteration of the root at `depth` with a window around `previous`, widened on each side
// that fails.
int search_with_window(NodeSearch& search, int depth, int previous);

// The report of the iteration `search` just completed at `depth` with `score`.
FullIteration iteration_record(const NodeSearch& search, int depth, int score);

// Deepens from depth 1 until a limit ends the search; `result` comes with its move set to
// the first root move allowed and leaves with the best one found: the main thread's latest
// iteration, or with one line a helper's when a helper completed the deepest iteration asked
// for first (which ends the main thread's search).
void deepen(NodeSearch& search, const RootSet& root, const Deepening& run,
            FullSearchResult& result);

// The legal moves of `moves` that `wanted` names, in the order of `wanted`; empty when it
// names none (every move is then searched).
std::vector<Move> root_moves_within(const std::vector<Move>& moves,
                                    const std::vector<Move>& wanted);

// The legal moves of the search's board as move records, in generation order.
std::vector<Move> legal_moves_of(const Board& board);

// A position the search's board cannot take (no king, a pawn on the last rank): the first
// legal move of the engine's generator (of `wanted` when it names one), not searched.
FullSearchResult fallback_result(const Position& root, const std::vector<Move>& wanted);

}  // namespace full
