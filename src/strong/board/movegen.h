// Legal move generation on the full search's board, by kind: every move, the tactical moves
// (captures, en passant and every promotion) or the quiet rest. Pins and checks are found
// first, so every listed move is legal.
#pragma once

#include "strong/board/board.h"

#include <cstdint>

namespace full {

struct ScoredMove {
    FastMove move;
    uint16_t unsettled;  // for its user: set while the score is a guess still to be checked
    int32_t score;
};

constexpr int MAX_FAST_MOVES = 256;

struct FastMoveList {
    ScoredMove moves[MAX_FAST_MOVES];
    int count = 0;
    void add(FastMove m) { moves[count++].move = m; }
};

enum class GenKind { ALL, TACTICAL, QUIET };

// Appends the legal moves of `kind` of the side to move to `list`.
void generate(const Board& board, GenKind kind, FastMoveList& list);

// Leaves of the legal-move tree `depth` plies deep (the last ply counted, not played).
uint64_t fast_perft(const Board& board, int depth);

}  // namespace full
