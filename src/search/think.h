// The search driver: fixed depth, timed and node-budget deepening, the choice among tied
// best moves, the engine's move and the search hint.
#pragma once

#include "board/move.h"

constexpr int THINK_MOVE = 0;
constexpr int THINK_HINT = 1;
constexpr int THINK_XHINT = 2;

// Mode 0 plays a move on the game position; modes 1 and 2 print a "Hint" line.
void think(int mode);

// Makes `move` on the game position, prints "move %s\n" and appends it to the move text.
void play_engine_move(const Move& move);

// Time allotment of a timed think in centiseconds for `mode` (0 move, 1 hint).
int32_t compute_allotment(int mode);
