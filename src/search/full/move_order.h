// Static exchange evaluation and move ordering for the full search: the table move first,
// then captures that do not lose material, killers, quiet moves by history, losing captures.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>

namespace full {

// Exchange values by piece type (pawn 1, rook 2, knight 3, bishop 4, queen 5, king 6).
constexpr int SEE_VALUE[8] = {0, 100, 500, 320, 330, 950, 20000, 0};

// Material the side to move wins (or, negative, loses) by playing `move` and letting both
// sides recapture on its square while it pays, least valuable piece first.
int static_exchange(const Position& pos, const Move& move);

// Whether a move takes something (en passant included) or promotes.
bool is_tactical(const Position& pos, const Move& move);

// Value of the piece the move takes (a pawn for en passant), 0 for none.
int captured_value(const Position& pos, const Move& move);

// Quiet-move history: a score per side, origin and destination, kept between searches.
struct History {
    int32_t score[2][64][64];
    void clear();
    void reward(int side, const Move& move, int bonus);  // negative bonus punishes
};

// Orders `list` in place for picking: fills each move's `score` field with its ordering
// value. `table_move` may be null; `killers` holds two moves (from-file -1 when empty).
void score_moves(const Position& pos, MoveList& list, const Move* table_move, const Move killers[2],
                 const History& history);

// Moves the best-scored move among positions index..count-1 to `index` and returns it.
const Move& pick_next(MoveList& list, int index);

// Ordering values: captures not losing material sit above this, losing ones below zero.
constexpr int32_t GOOD_CAPTURE  = 1 << 28;
constexpr int32_t KILLER_FIRST  = GOOD_CAPTURE - 2;
constexpr int32_t KILLER_SECOND = GOOD_CAPTURE - 3;

}  // namespace full
