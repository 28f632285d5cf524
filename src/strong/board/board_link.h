// The full search's link to the engine's position record: conversion of moves between the
// engine's record and the full search's own 16-bit moves, and the position-record forms of
// move lists, keys, making a move and set-up from FEN text that the tools and the bench use.
// The search itself runs on its own board (strong/board/).
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "strong/board/board.h"

#include <cstdint>
#include <string>

namespace full {

// The move record of a 16-bit move and the other way round.
Move move_of(FastMove m);
FastMove fast_move_of(const Move& m);

// Legal moves of the side to move, whose being in check is known as `in_check`.
void legal_moves(const Position& pos, MoveList& list, bool in_check);

// Whether the side to move is in check.
bool in_check(const Position& pos);

// `child` becomes `parent` with `move` played and the other side to move. Returns the
// child's key.
uint64_t play_move(const Position& parent, uint64_t parent_key, const Move& move, Position& child);

// `child` becomes `parent` with only the side to move switched (a null move).
uint64_t play_null(const Position& parent, uint64_t parent_key, Position& child);

// The 64-bit key of a position: pieces, side to move, castling rights, en passant file.
// The same as the full search's board keeps for it.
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

}  // namespace full
