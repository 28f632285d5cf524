// Square sets the evaluation works with: where a knight jumps, the block around a king, and
// the files and fronts of pawns; all built at compile time. Sliders' reach comes from the
// board's lookups (strong/board/bitboard.h).
#pragma once

#include "strong/board/bitboard.h"

#include <bit>
#include <cstdint>

namespace full {

using Squares = uint64_t;  // one bit per square, a1 = bit 0, h8 = bit 63

constexpr Squares square_bit(int square) {
    return Squares{1} << square;
}

struct ReachTables {
    Squares knight[64]     = {};
    Squares king_zone[64]  = {};  // the king's square and the squares around it
    Squares file[8]        = {};
    Squares beside[8]      = {};  // the files left and right of a file
    Squares front[2][64]   = {};  // the squares ahead on the same file, by side
    Squares passage[2][64] = {};  // the squares ahead on the same and neighbouring files
};

constexpr bool inside(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

constexpr ReachTables make_reach_tables() {
    constexpr int JUMP_FILE[8] = {2, 2, -2, -2, -1, 1, -1, 1};
    constexpr int JUMP_RANK[8] = {-1, 1, -1, 1, 2, 2, -2, -2};
    ReachTables t;
    for (int s = 0; s < 64; ++s) {
        const int f = s & 7, r = s >> 3;
        t.file[f] |= square_bit(s);
        for (int j = 0; j < 8; ++j) {
            if (inside(f + JUMP_FILE[j], r + JUMP_RANK[j])) {
                t.knight[s] |= square_bit((r + JUMP_RANK[j]) * 8 + f + JUMP_FILE[j]);
            }
        }
        for (int df = -1; df <= 1; ++df) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (inside(f + df, r + dr)) {
                    t.king_zone[s] |= square_bit((r + dr) * 8 + f + df);
                }
            }
        }
        for (int side = 0; side < 2; ++side) {
            const int step = side == 0 ? 1 : -1;
            for (int tr = r + step; tr >= 0 && tr < 8; tr += step) {
                for (int tf = f - 1; tf <= f + 1; ++tf) {
                    if (inside(tf, tr)) {
                        t.passage[side][s] |= square_bit(tr * 8 + tf);
                    }
                }
                t.front[side][s] |= square_bit(tr * 8 + f);
            }
        }
    }
    for (int f = 0; f < 8; ++f) {
        t.beside[f] = (f > 0 ? t.file[f - 1] : 0) | (f < 7 ? t.file[f + 1] : 0);
    }
    return t;
}

inline constexpr ReachTables REACH = make_reach_tables();

inline int count_of(Squares squares) {
    return bb::count(squares);
}

// The same for sets that usually hold a few squares at most: without a counting instruction,
// one step a square is quicker than counting all 64 bits at once.
inline int few_of(Squares squares) {
#if defined(__POPCNT__)
    return bb::count(squares);
#else
    int n = 0;
    for (; squares != 0; squares &= squares - 1) {
        ++n;
    }
    return n;
#endif
}

// Removes the lowest square from `squares` and returns its index.
inline int pop_square(Squares& squares) {
    const int s = std::countr_zero(squares);
    squares &= squares - 1;
    return s;
}

}  // namespace full
