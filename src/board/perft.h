// Perft: the leaf count of the legal-move tree, the move generator's regression measure,
// shared by the perft tool and the tests.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>
#include <functional>

// Leaves of the legal-move tree of `pos` to `depth` plies (1 at depth 0), each move played as
// the game plays it (full bookkeeping, side switched). The draw rules do not end a perft
// tree: their flags are cleared before going deeper.
uint64_t perft(const Position& pos, int depth);

// perft split by root move: calls `report` with each root move and the leaves below it, in
// the generator's order, and returns the total.
uint64_t perft_divide(const Position& pos, int depth,
                      const std::function<void(const Move&, uint64_t)>& report);
