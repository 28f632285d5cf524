// Placement values by piece type and square for the middlegame and the endgame, from
// White's side (index file + 8 * rank); Black's are read through a vertical flip.
#pragma once

namespace full {

// [type 1..6][square]; row 0 is unused. Centipawns on top of the material value.
struct PlacementTables {
    int mg[7][64];
    int eg[7][64];
};
extern const PlacementTables PLACEMENT;

}  // namespace full
