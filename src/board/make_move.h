// Making a move with the draw bookkeeping, and position keys.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>

// Applies `move` to `pos` (the side to move is not switched). With `quiet` set, captured
// material is not subtracted and the after-move bookkeeping is not run.
void make_move(Position& pos, const Move& move, int quiet);

// Lowers the material (and pawn) counts of the owner of the captured piece `code`.
void remove_captured_material(Position& pos, uint8_t code);

// Fifty-move counter, repetition history and draw flags after a move.
void record_after_move(Position& pos, int irreversible);

// 32-bit key of a board from the key table; side, castling and en passant are not part of it.
uint32_t position_key(const uint8_t board[64]);
