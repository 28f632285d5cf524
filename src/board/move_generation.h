// Move generation: legal, pseudo-legal and capture lists with ordering keys.
#pragma once

#include "board/move.h"
#include "board/position.h"

// Fills `list` with the moves of the side to move. `in_check` -1 computes it, 0 or 1 is
// trusted. Returns the in-check flag used, or 0 with an empty list when the position has
// `king_captured` or `game_over` set.
int generate_moves(const Position& pos, MoveList& list, int in_check, int stop_at_first,
                   int captures_only, int pseudo_legal);
