// The Polyglot book key of a position: the standard 64-bit key that Polyglot books are sorted
// by, the same in every program that reads them.
#pragma once

#include "board/position.h"

#include <array>
#include <cstdint>

extern const std::array<uint64_t, 781> POLYGLOT_RANDOM;

// The key of `pos`: its pieces, castling rights, the en passant file (only when a pawn of the
// side to move stands beside the pawn that has just advanced two squares) and the side to move.
uint64_t polyglot_key(const Position& pos);
