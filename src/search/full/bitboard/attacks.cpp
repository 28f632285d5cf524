// The attack tables: steps of pawns, knights and kings, lines between squares, and the
// multipliers of the sliding lookups, found here by a search over sparse random numbers from
// a fixed seed (the same tables on every run).
#include "search/full/bitboard/bitboard.h"

#include <array>
#include <vector>

namespace full::bb {

// A file-level object's constructor triggers one build of TABLES during static initialisation, and
// later requests return at once. The slow ray walk is the reference: the sliding blocks, the
// squares between two squares and the full lines all derive from it. Rooks and bishops each have
// one flat array, in which a square's block starts where the previous square's ended.
Tables TABLES;

namespace {

constexpr int ROOK_STEPS[4][2]   = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_STEPS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool inside(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// File and rank are tested separately because a bare index would wrap: from h1 the step {1, 2}
// would land on a4.
Bitboard step_targets(int square, const int (*steps)[2], int count) {
    Bitboard b = 0;
    for (int i = 0; i < count; ++i) {
        const int f = (square & 7) + steps[i][0], r = (square >> 3) + steps[i][1];
        if (inside(f, r)) {
            b |= bit(r * 8 + f);
        }
    }
    return b;
}

// The state must never be zero, since it would then stay zero and the multiplier search would not
// end.
struct Random {
    uint64_t state;
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    // Each bit survives the three ANDs about one time in eight, leaving some 8 of 64 set.
    uint64_t sparse() { return next() & next() & next(); }
};

// Finds a multiplier for `square` and fills its block from `block`; returns the block's size.
std::size_t make_magic(bool rook, int square, Bitboard* block, Random& random) {
    Magic& m             = rook ? TABLES.rook[square] : TABLES.bishop[square];
    // A blocker on a ray's last square cannot change the attacks, so rim squares leave the mask,
    // except along a rim the slider itself stands on. A rook on a1 keeps a2-a7 and b1-g1: 12 bits,
    // a shift of 52 and 4096 entries.
    const Bitboard edges = ((RANK_1 | RANK_8) & ~(RANK_1 << (8 * (square >> 3)))) |
                           ((FILE_A | FILE_H) & ~(FILE_A << (square & 7)));
    m.mask                 = slow_slider_attacks(rook, square, 0) & ~edges;
    m.shift                = 64 - static_cast<unsigned>(count(m.mask));
    m.attacks              = block;
    const std::size_t size = std::size_t{1} << count(m.mask);
    std::vector<Bitboard> occupancy(size), reference(size);
    std::vector<unsigned> epoch(size, 0);
    Bitboard subset = 0;
    for (std::size_t i = 0; i < size; ++i) {
        occupancy[i] = subset;
        reference[i] = slow_slider_attacks(rook, square, subset);
        // Steps through every subset of the mask and back to 0; for mask 101 the order is 000,
        // 001, 100, 101.
        subset       = (subset - m.mask) & m.mask;
    }
    for (unsigned attempt = 1;; ++attempt) {
        do {
            m.multiplier = random.sparse();
        } while (count((m.mask * m.multiplier) >> 56) < 6);
        std::size_t i = 0;
        for (; i < size; ++i) {
            const unsigned idx = m.index(occupancy[i]);
            // An entry stamped by an earlier attempt counts as empty, so the block needs no
            // clearing between multipliers. Two occupancies may share an entry if their attacks
            // are equal.
            if (epoch[idx] < attempt) {
                epoch[idx] = attempt;
                block[idx] = reference[i];
            } else if (block[idx] != reference[i]) {
                break;
            }
        }
        if (i == size) {
            return size;
        }
    }
}

void build_tables() {
    constexpr int KNIGHT_STEPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                        {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int KING_STEPS[8][2]   = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                        {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    constexpr int WHITE_PAWN[2][2]   = {{-1, 1}, {1, 1}};
    constexpr int BLACK_PAWN[2][2]   = {{-1, -1}, {1, -1}};
    for (int s = 0; s < 64; ++s) {
        TABLES.knight[s]  = step_targets(s, KNIGHT_STEPS, 8);
        TABLES.king[s]    = step_targets(s, KING_STEPS, 8);
        TABLES.pawn[0][s] = step_targets(s, WHITE_PAWN, 2);
        TABLES.pawn[1][s] = step_targets(s, BLACK_PAWN, 2);
    }
    Random random{0x2545F4914F6CDD1DULL};
    Bitboard* rook_block   = TABLES.rook_table;
    Bitboard* bishop_block = TABLES.bishop_table;
    for (int s = 0; s < 64; ++s) {
        // Both calls draw from one generator, so swapping them changes the multipliers found.
        rook_block += make_magic(true, s, rook_block, random);
        bishop_block += make_magic(false, s, bishop_block, random);
    }
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            TABLES.between[a][b] = 0;
            TABLES.line[a][b]    = 0;
            if (a == b) {
                continue;
            }
            for (const bool rook : {true, false}) {
                if (slow_slider_attacks(rook, a, 0) & bit(b)) {
                    // Each ray stops on the other square, so only the squares strictly between
                    // remain: b1 and c1 for a1 and d1. Unaligned pairs stay 0.
                    TABLES.between[a][b] =
                        slow_slider_attacks(rook, a, bit(b)) & slow_slider_attacks(rook, b, bit(a));
                    TABLES.line[a][b] =
                        (slow_slider_attacks(rook, a, 0) & slow_slider_attacks(rook, b, 0)) |
                        bit(a) | bit(b);
                }
            }
        }
    }
}

bool built = false;

struct StartUp {
    StartUp() { ensure_tables(); }
};
const StartUp START_UP;

}  // namespace

void ensure_tables() {
    if (!built) {
        build_tables();
        built = true;
    }
}

// The first blocker of either colour is included and ends its ray; the slider's own square never
// is.
Bitboard slow_slider_attacks(bool rook, int square, Bitboard occupied) {
    const int(*steps)[2] = rook ? ROOK_STEPS : BISHOP_STEPS;
    Bitboard b           = 0;
    for (int d = 0; d < 4; ++d) {
        int f = (square & 7) + steps[d][0], r = (square >> 3) + steps[d][1];
        for (; inside(f, r); f += steps[d][0], r += steps[d][1]) {
            b |= bit(r * 8 + f);
            if (occupied & bit(r * 8 + f)) {
                break;
            }
        }
    }
    return b;
}

}  // namespace full::bb
