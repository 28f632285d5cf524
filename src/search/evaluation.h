// Static evaluation: material, placement tables, the playing style and the ply correction.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int32_t ILLEGAL_SCORE = 2000000001;
constexpr int32_t MATE_SCORE = 2000000002;
constexpr int32_t SCORE_LIMIT = 2000000000;

// Score of `pos` for the side to move at distance `ply` from the root; ILLEGAL_SCORE for a
// position whose side not to move can be captured. Reads `endgame_kings` and the emotion.
int32_t evaluate_position(const Position& pos, int ply, int in_check);

// Whether the king tables give way to the endgame table for `pos`.
int compute_endgame_kings(const Position& pos);
