// The full search's one link to the board layer: move lists, making a move, check tests,
// position keys and set-up from FEN text. Everything else of the full search sees the board
// only through these functions and the Position and Move records.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>
#include <string>

namespace full {

// Legal moves of the side to move, whose being in check is known as `in_check`.
void legal_moves(const Position& pos, MoveList& list, bool in_check);

// Legal captures, en passant and promotions of the side to move (`in_check` as known).
void legal_tactical_moves(const Position& pos, MoveList& list, bool in_check);

// Whether the side to move is in check.
bool in_check(const Position& pos);

// Whether a piece of the side not to move attacks `square` (0..63).
bool attacked_by_enemy(const Position& pos, int square);

// `child` becomes `parent` with `move` played and the other side to move. Returns the
// child's key, updated from `parent_key`.
uint64_t play_move(const Position& parent, uint64_t parent_key, const Move& move, Position& child);

// `child` becomes `parent` with only the side to move switched (a null move).
uint64_t play_null(const Position& parent, uint64_t parent_key, Position& child);

// The 64-bit key of a position: pieces, side to move, castling rights, en passant file.
uint64_t position_key_of(const Position& pos);

// Sets `pos` from FEN fields (placement, side, castling, en passant; the half-move clock
// is returned through `halfmove_clock` when present). False for text it cannot read.
bool position_from_fen_text(Position& pos, const std::string& fen, int* halfmove_clock);

// Coordinate text of a move ("e2e4", "e7e8q").
std::string move_to_string(const Move& move);

// The legal move of `pos` written as `text` in coordinate notation; false when none is.
bool move_from_string(const Position& pos, const std::string& text, Move& move);

// Square index of a move's origin and destination.
inline int from_square(const Move& m) {
    return m.from_file + 8 * m.from_rank;
}
inline int to_square(const Move& m) {
    return m.to_file + 8 * m.to_rank;
}

// King square of `side` (0 white, 1 black).
inline int king_square(const Position& pos, int side) {
    return side == WHITE ? pos.white_king_file + 8 * pos.white_king_rank
                         : pos.black_king_file + 8 * pos.black_king_rank;
}

}  // namespace full
