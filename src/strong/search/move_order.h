// Static exchange evaluation and the histories behind move ordering in the full search:
// quiet-move history by side, origin and destination, and the reply that refuted each move.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "strong/board/board.h"

#include <cstdint>

namespace full {

// Exchange values by piece type (pawn 1, rook 2, knight 3, bishop 4, queen 5, king 6).
constexpr int SEE_VALUE[8] = {0, 100, 500, 320, 330, 950, 20000, 0};

// Material the side to move wins (or, negative, loses) by playing `move` and letting both
// sides recapture on its square while it pays, least valuable piece first.
int static_exchange(const Board& board, FastMove move);

// Value of the piece the move takes (a pawn for en passant), 0 for none.
int captured_value(const Board& board, FastMove move);

// The same on the engine's position record (the move must be legal there).
int static_exchange(const Position& pos, const Move& move);
bool is_tactical(const Position& pos, const Move& move);
int captured_value(const Position& pos, const Move& move);

// Bound on a history score's size: rewards and punishments no larger than it leave every
// score within it.
constexpr int HISTORY_LIMIT = 1 << 20;

// Quiet-move history: a score per side, origin and destination, and per side, piece type and
// destination of a move the reply that refuted it last; kept between searches.
struct History {
    int32_t score[2][64][64];
    FastMove counter[2][8][64];
    void clear();
    void reward(int side, FastMove move, int bonus);  // negative bonus punishes
    int32_t of(int side, FastMove move) const {
        return score[side][move_from(move)][move_to(move)];
    }
};

}  // namespace full
