// The full search's records: the limits it is given, one iteration's report and its result.
// Apart from the search's own class, so that the node search can read its limits.
#pragma once

#include "board/move.h"

#include <cstdint>
#include <vector>

struct FullSearchLimits {
    int max_depth     = 0;  // 0 = no limit (up to the ply limit, full::MAX_PLY)
    int64_t max_nodes = 0;  // 0 = no limit
    // The time manager's optimum (scaled after each iteration, no new iteration past it) and
    // maximum (the search stops at once); 0 = none.
    int64_t soft_ms = 0;
    int64_t hard_ms = 0;
    // The root moves searched; empty for all. Moves not legal at the root are left out, and
    // when none is legal every move is searched.
    std::vector<Move> root_moves;
    // Lines searched per iteration (MultiPV): the best root move, then the best of the others,
    // and so on; each reported as its own iteration record, best first.
    int lines = 1;
    // Whether positions are scored by the evaluation network where one is built in (false:
    // by the hand-written evaluation alone).
    bool network = true;
};

struct FullIteration {
    int depth          = 0;
    int seldepth       = 0;
    int score_cp       = 0;
    int mate_moves     = 0;  // +N we mate in N moves, -N we are mated in N, 0 no mate seen
    int64_t nodes      = 0;
    int64_t elapsed_ms = 0;
    std::vector<Move> pv;
    int line = 1;  // 1 for the best line, k for the k-th best (MultiPV)
};

struct FullSearchResult {
    bool has_move = false;
    Move best{};
    FullIteration last;
};
