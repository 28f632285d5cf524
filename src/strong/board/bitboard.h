// Square sets for the full search's own board: one bit per square (a1 = bit 0, h8 = bit 63),
// the attack tables of every piece, sliding attacks by a multiply-and-shift lookup, and the
// lines and segments between squares. The tables are built once at start-up.
#pragma once

#include <bit>
#include <cstdint>

// Where the target extracts bits in one quick instruction (BMI2; the build turns it off for
// processors that have it slow), a slider's occupancy bits index its block directly.
#if defined(__BMI2__) && !defined(ENGINE_NO_PEXT)
#include <immintrin.h>
#define ENGINE_PEXT_LOOKUPS 1
#else
#define ENGINE_PEXT_LOOKUPS 0
#endif

namespace full::bb {

using Bitboard = uint64_t;

constexpr Bitboard bit(int square) {
    return Bitboard{1} << square;
}

constexpr Bitboard FILE_A = 0x0101010101010101ULL;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard RANK_1 = 0xFFULL;
constexpr Bitboard RANK_8 = RANK_1 << 56;

// A single instruction where the target has one; otherwise counted in place, which beats the
// library call a baseline build makes of std::popcount.
inline int count(Bitboard b) {
#if defined(__POPCNT__)
    return std::popcount(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
#endif
}

inline int lowest(Bitboard b) {
    return std::countr_zero(b);
}

// Removes the lowest square of `b` and returns it.
inline int pop(Bitboard& b) {
    const int s = std::countr_zero(b);
    b &= b - 1;
    return s;
}

inline bool more_than_one(Bitboard b) {
    return (b & (b - 1)) != 0;
}

// One slider's lookup: the relevant occupancy bits, the multiplier, the shift and where its
// block of attack sets starts (with bit extraction, the mask alone makes the index).
struct Magic {
    Bitboard mask;
    Bitboard multiplier;
    const Bitboard* attacks;
    unsigned shift;

    unsigned index(Bitboard occupied) const {
#if ENGINE_PEXT_LOOKUPS
        return static_cast<unsigned>(_pext_u64(occupied, mask));
#else
        return static_cast<unsigned>(((occupied & mask) * multiplier) >> shift);
#endif
    }
};

struct Tables {
    Bitboard pawn[2][64];  // squares a pawn of each side attacks
    Bitboard knight[64];
    Bitboard king[64];
    Bitboard between[64][64];  // squares strictly between two aligned squares, else empty
    Bitboard line[64][64];     // the whole line through two aligned squares, else empty
    Magic rook[64];
    Magic bishop[64];
    Bitboard rook_table[0x19000];
    Bitboard bishop_table[0x1480];
};

// Built by a start-up initializer in attacks.cpp; ensure_tables() builds them on demand for
// code that may run before it.
extern Tables TABLES;
void ensure_tables();

inline Bitboard rook_attacks(int square, Bitboard occupied) {
    const Magic& m = TABLES.rook[square];
    return m.attacks[m.index(occupied)];
}

inline Bitboard bishop_attacks(int square, Bitboard occupied) {
    const Magic& m = TABLES.bishop[square];
    return m.attacks[m.index(occupied)];
}

inline Bitboard queen_attacks(int square, Bitboard occupied) {
    return rook_attacks(square, occupied) | bishop_attacks(square, occupied);
}

inline Bitboard pawn_attacks(int side, int square) {
    return TABLES.pawn[side][square];
}

inline Bitboard knight_attacks(int square) {
    return TABLES.knight[square];
}

inline Bitboard king_attacks(int square) {
    return TABLES.king[square];
}

inline Bitboard between(int a, int b) {
    return TABLES.between[a][b];
}

inline Bitboard line(int a, int b) {
    return TABLES.line[a][b];
}

// Squares attacked by all pawns in `pawns` of `side`.
inline Bitboard pawn_set_attacks(int side, Bitboard pawns) {
    return side == 0 ? ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9)
                     : ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}

// Slow ray-by-ray slider attacks, for building and checking the tables.
Bitboard slow_slider_attacks(bool rook, int square, Bitboard occupied);

}  // namespace full::bb
