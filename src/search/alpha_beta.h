// Negamax alpha-beta search by copy and make, with quiescence and move ordering through
// the per-ply best moves and the search table.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/position.h"

constexpr int MAX_PLY = 128;

// Searches `pos` to `depth` remaining plies at distance `ply` from the root in the window
// [alpha, beta]. Counts nodes, watches the node and clock budgets, fills `root_moves` at ply 1.
int32_t search_node(int depth, int ply, const Position& pos, int32_t alpha, int32_t beta);

// Adds 20 to the key of the first move in `list` that equals the best move stored for `ply`.
void ply_bonus(MoveList& list, int ply);
