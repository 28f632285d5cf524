// Placement values by piece and square for the middlegame and the endgame, drawn from
// White's side (index file + 8 * rank); Black's are read through a vertical flip.
#pragma once

#include "core/pieces.h"
#include "strong/eval/packed_score.h"

namespace full {

// By piece code (White's and Black's, rows from WHITE_PART on) and square, centipawns on top
// of the material value, both values packed and Black's negated: the board sums these as
// White's placement minus Black's.
struct PackedPlacement {
    PackedScore by_code[BLACK_PART + KING + 1 - WHITE_PART][64];
    PackedScore of(int code, int square) const { return by_code[code - WHITE_PART][square]; }
};
extern const PackedPlacement PACKED_PLACEMENT;

}  // namespace full
