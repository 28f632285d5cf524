// Negamax alpha-beta search by copy and make, with quiescence and move ordering through
// the per-ply best moves and the search table.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "search/search_state.h"

#include <cstdint>

// Searches `pos` to `depth` remaining plies at distance `ply` from the root (1 at the root)
// in the closed window [alpha, beta]; returns the score for the side to move, ILLEGAL_SCORE
// when the side that has just moved left its king en prise, or 0 once a budget has fired.
// Counts `node_count` and `max_ply_reached`, fires `time_up` and `node_limit_hit` when they
// are armed, records best moves in `ply_best_moves` and the search table, and at ply 1
// fills `root_moves` with the sorted root moves and their scores (illegal ones
// -ILLEGAL_SCORE). `pos` is not changed. Reads `search_state.config`. Nested calls number at most
// 129, each holding a move list and a position copy on the stack (about 11 KB).
int32_t search_node(int depth, int ply, const Position& pos, int32_t alpha, int32_t beta);

// Adds 20 to the key of the first move in `list` that equals the best move stored for `ply`
// (1..128) in `ply_best_moves`; the all-zero entry matches nothing.
void ply_bonus(MoveList& list, int ply);
