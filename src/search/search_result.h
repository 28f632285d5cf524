// What a search tells its caller: one record per completed iteration for a listener (the
// thinking output of every front end), and the result of the whole search.
#pragma once

#include "board/move.h"

#include <cstdint>
#include <functional>
#include <vector>

// One finished (or cut-short) iteration.
struct IterationInfo {
    int depth;             // nominal depth of the iteration
    int seldepth;          // longest line searched, in plies from the root
    int32_t score;         // the engine's own units, for the side to move
    int mate_plies;        // 0 no mate; n > 0 the side to move mates in n plies; -n it is mated
    int64_t nodes;         // nodes of this iteration
    int32_t elapsed;       // centiseconds since the search started
    int32_t time_left;     // the allotment less `elapsed` in a timed search, else 0
    bool time_cut;         // the clock (or a stop request) ended the iteration
    bool node_cut;         // the node budget ended the iteration
    std::vector<Move> pv;  // the principal variation, as far as it stays legal; at least the
                           // root move when the iteration has one
};

// Called after every iteration; an empty function is never called.
using IterationListener = std::function<void(const IterationInfo&)>;

// The outcome of a whole search.
struct SearchResult {
    bool has_move;        // false only when the root has no legal move
    MoveList candidates;  // the root moves tying for best; the caller draws one
    int32_t score;        // their score, for the side to move
    int mate_plies;       // as in IterationInfo
    int depth;            // depth of the last iteration
    int seldepth;         // its longest line
    int64_t nodes;        // nodes of the last iteration
    int32_t time;         // centiseconds at the end of the last iteration
    int32_t time_left;    // the allotment less `time` in a timed search, else 0
    bool time_cut;        // as in IterationInfo, for the last iteration
    bool node_cut;
};

// Mate distance of a search score: n > 0 when the side to move mates in n plies, -n when
// it is mated in n plies, 0 for any other score.
int mate_plies_of(int32_t score);
