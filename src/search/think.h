// The search driver: fixed depth, timed and node-budget deepening, the choice among tied
// best moves, the engine's move and the search hint.
#pragma once

#include "board/move.h"

#include <cstdint>

constexpr int THINK_MOVE  = 0;  // search, then play one of the best moves
constexpr int THINK_HINT  = 1;  // timed search of one second, then list the best moves
constexpr int THINK_XHINT = 2;  // one search at the depth limit, then list the best moves

// Runs the engine's think on the game position. With no legal move it only announces mate
// or stalemate. Otherwise it searches under the level settings (node budget for nodes mode,
// one fixed-depth search for depth mode or mode 2, timed deepening else), writes the
// thinking display, updates `engine_moves`, `time_used`, `last_depth` and `control_period`
// as the regime says, shifts `ply_best_moves` by two plies and leaves `best_root_moves`,
// `best_score` and `candidate_moves`. Mode 0 then plays a randomly drawn best move (move
// line, game record, board, search log, side switch, end-of-game test); modes 1 and 2
// print the "Hint" line and play nothing.
void think(int mode);

// Makes `move` on the game position with full bookkeeping, prints "move %s\n" and flushes,
// and appends the move's five bytes to the game's move text. Does not switch the side.
void play_engine_move(const Move& move);

// Time allotment in centiseconds of a timed think: 100 for a hint; for a move, from the
// level settings, the time used, the engine's moves and the smaller side's material of the
// game position. Never divides by zero (a zero divisor gives 0).
int32_t compute_allotment(int mode);
