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

// The most legal moves any position the board accepts can have. Legal chess stops at 218, but
// a set-up may hold far more pieces. Each move is an origin and a target (four moves with a
// promotion): with P pieces of the side to move there are at most 27 P moves (a queen's most),
// and at most 16 per empty or enemy square (one piece from each of the eight lines through it,
// eight knights), 16 (64 - P) + 72 with the promotions of the last rank. The smaller of the
// two is at most 680 for any P; two castlings and room to spare make the capacity.
constexpr int MAX_FAST_MOVES = 704;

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
