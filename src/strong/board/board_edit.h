// The board's three edits of a square (a piece put down, taken off, moved), which keep the
// square sets, the key and the placement sums together. Defined here, in the files that make
// moves, so that the compiler can inline them into the move makers.
#pragma once

#include "strong/board/board.h"
#include "strong/eval/piece_tables.h"

namespace full {

inline void Board::put(int square, uint8_t code) {
    const int type = code & TYPE_MASK, side = (code & BLACK_PART) ? BLACK : WHITE;
    squares_[square] = code;
    type_bb_[type] |= bb::bit(square);
    side_bb_[side] |= bb::bit(square);
    key_ ^= ZOBRIST.piece[code][square];
    placement_ += PACKED_PLACEMENT.of(code, square);
    if (type == KING) {
        king_[side] = static_cast<uint8_t>(square);
    }
}

inline void Board::remove(int square) {
    const uint8_t code = squares_[square];
    const int type = code & TYPE_MASK, side = (code & BLACK_PART) ? BLACK : WHITE;
    type_bb_[type] &= ~bb::bit(square);
    side_bb_[side] &= ~bb::bit(square);
    key_ ^= ZOBRIST.piece[code][square];
    placement_ -= PACKED_PLACEMENT.of(code, square);
    squares_[square] = EMPTY;
}

inline void Board::relocate(int from, int to) {
    const uint8_t code      = squares_[from];
    const bb::Bitboard both = bb::bit(from) | bb::bit(to);
    const int side          = (code & BLACK_PART) ? BLACK : WHITE;
    type_bb_[code & TYPE_MASK] ^= both;
    side_bb_[side] ^= both;
    key_ ^= ZOBRIST.piece[code][from] ^ ZOBRIST.piece[code][to];
    placement_ += PACKED_PLACEMENT.of(code, to) - PACKED_PLACEMENT.of(code, from);
    squares_[from] = EMPTY;
    squares_[to]   = code;
    if ((code & TYPE_MASK) == KING) {
        king_[side] = static_cast<uint8_t>(to);
    }
}

}  // namespace full
