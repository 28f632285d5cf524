// The strong engine's own constants: its score scale at the mate end and the deepest line it
// searches. Everything in src/strong/ takes them from here.
#pragma once

namespace full {

// Mate at the root; mate in n plies scores MATE_SCORE - n, being mated in n plies -MATE_SCORE + n.
constexpr int MATE_SCORE = 32000;
constexpr int MAX_PLY    = 128;  // plies of one line; also the deepest iteration a search runs
constexpr int MATE_BOUND = MATE_SCORE - 1000;  // scores beyond this are mates
constexpr int INFINITE   = MATE_SCORE + 1;
static_assert(MATE_SCORE - MAX_PLY > MATE_BOUND, "every mate within the ply limit is a mate score");

}  // namespace full
