// A middlegame and an endgame value in one word, as the evaluation and the board's running
// placement sums keep them.
#pragma once

#include <cstdint>

namespace full {

// The endgame value times 2^32 plus the middlegame value. Sums and multiples stay exact
// while both halves fit in 32 bits.
using PackedScore = int64_t;

constexpr PackedScore pack_score(int mg, int eg) {
    return static_cast<PackedScore>(eg) * (PackedScore{1} << 32) + mg;
}
constexpr int mg_of(PackedScore s) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s)));
}
constexpr int eg_of(PackedScore s) {
    return static_cast<int>((s - mg_of(s)) / (PackedScore{1} << 32));
}

}  // namespace full
