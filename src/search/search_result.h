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
    int32_t score_cp;      // the score in centipawns, for the front ends
    int mate_moves;        // +N mates in N moves, -N is mated in N moves, 0 no mate seen
    int64_t nodes;         // nodes of this iteration
    int32_t elapsed;       // centiseconds since the search started
    int32_t time_left;     // the allotment less `elapsed` in a timed search, else 0
    bool time_cut;         // the clock (or a stop request) ended the iteration
    bool node_cut;         // the node budget ended the iteration
    std::vector<Move> pv;  // the principal variation, as far as it stays legal; at least the
                           // root move when the iteration has one
    int line = 1;          // with several lines (MultiPV): 1 for the best, k for the k-th best
};

// One pawn in the search's score units.
constexpr int64_t SCORE_UNITS_PER_PAWN = 16777216;
// Scores this close to the mate score are mates; far beyond the deepest search.
constexpr int32_t MATE_SCORE_WINDOW = 1000;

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

// Centipawns of a search score (rounded to the nearest). Mate scores give large values;
// use mate_moves_from_score to tell them apart.
int32_t centipawns_from_score(int32_t score);

// Moves to mate of a search score: a score of MATE_SCORE - p (the mated side to move at ply
// p, the root being ply 1) mates in p / 2 moves, and its negation is mated as many moves
// away (never fewer than 1); 0 for every score outside the mate window.
int mate_moves_from_score(int32_t score);
