// Static evaluation: material, placement tables, the playing style and the ply correction.
#pragma once

#include "board/position.h"

#include <cstdint>

constexpr int32_t ILLEGAL_SCORE = 2000000001;
constexpr int32_t MATE_SCORE    = 2000000002;
constexpr int32_t SCORE_LIMIT   = 2000000000;

// Score of `pos` for the side to move at distance `ply` from the root (counted from 1 at the
// root), with `in_check` telling whether the side to move is in check: ILLEGAL_SCORE when a
// king has been captured or the side not to move can be captured; ply - MATE_SCORE when
// checkmated, 0 when stalemated; otherwise material, placement, style and ply correction.
// Reads `endgame_kings` and the emotion setting; `pos` is not changed.
int32_t evaluate_position(const Position& pos, int ply, int in_check);

// evaluate_position for a position already known to be legal: no captured king, and the
// king of the side not to move not attacked. The search calls it once it has checked both.
int32_t evaluate_legal_position(const Position& pos, int ply, int in_check);

// 1 when the side to move attacks the king of the side not to move (the position could not
// arise in legal play), else 0.
int opponent_king_attacked(const Position& pos);

// Whether the king tables give way to the endgame table for `pos`: 1 when a side has no
// pawn and a material count of 0 or 3, else 0.
int compute_endgame_kings(const Position& pos);
