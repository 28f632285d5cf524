// Making a move on a position, with the draw bookkeeping after it.
#pragma once

#include "board/history.h"
#include "board/keys.h"
#include "board/move.h"
#include "board/position.h"

#include <cstdint>

// Applies `move` to `pos` (the side to move is not switched). With `quiet` set, captured
// material is not subtracted and the after-move bookkeeping is not run.
void make_move(Position& pos, const Move& move, int quiet);

// Lowers the material (and pawn) counts of the owner of the captured piece `code`.
void remove_captured_material(Position& pos, uint8_t code);
