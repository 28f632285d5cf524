// The attack tables: steps of pawns, knights and kings, lines between squares, and the
// multipliers of the sliding lookups. The multipliers were found by the search over sparse
// random numbers below (from its fixed seed) and are kept here, so that start-up only checks
// them; the search runs again for any that fails its check.
#include "strong/board/bitboard.h"

#include <array>
#include <vector>

namespace full::bb {

// Builds one global set of attack tables once, before the board code reads them. A static object
// calls ensure_tables(), which runs build_tables(): first the step tables, then a lookup block for
// each square and slider, and last the lines and segments, which already read those blocks through
// rook_attacks() and bishop_attacks(). The contents of the blocks come from slow_slider_attacks(),
// a ray walk that needs no table and so serves as the reference for the fast lookups.
Tables TABLES;

namespace {

// Each step is a file change followed by a rank change, the order in which step_targets() and the
// ray walk read it.
constexpr int ROOK_STEPS[4][2]   = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_STEPS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// File and rank are tested apart because a square number alone would wrap: one step right of h1
// (7) gives 8, which is a2.
bool inside(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Steps that leave the board are dropped. A knight on a1 (0) keeps only file 1, rank 2 (17, b3)
// and file 2, rank 1 (10, c2).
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

// clang-format off
constexpr Bitboard ROOK_MULTIPLIERS[64] = {
    0x008000908064C000ULL, 0x0040200040001000ULL, 0x0180100080A0010AULL, 0x8880041000800800ULL,
    0x1200100201200804ULL, 0x0200020004011008ULL, 0x2180010000800600ULL, 0x0200005088210204ULL,
    0x0000800080204001ULL, 0x1000804000802001ULL, 0x8240801000200080ULL, 0x8611001004200900ULL,
    0x008180800C001800ULL, 0x0100800200800400ULL, 0x0A02000102000408ULL, 0x8020802300104280ULL,
    0x0080004000402000ULL, 0xE010104000402000ULL, 0x0800808010002000ULL, 0xA280210008100100ULL,
    0x0001818014000800ULL, 0xA002010100080400ULL, 0x0008040088020130ULL, 0x0001020004048845ULL,
    0x0081826280004004ULL, 0x2020810900284000ULL, 0x0200100080802000ULL, 0x0200080080100080ULL,
    0x8083080100100500ULL, 0x4406000901000400ULL, 0x0005020080800100ULL, 0x0090204200008114ULL,
    0x0010400094800420ULL, 0x0900804000802002ULL, 0x0201001841002000ULL, 0x4100080080801000ULL,
    0x4540040080800800ULL, 0x0000800400800200ULL, 0x9281800100808200ULL, 0x8004048102000854ULL,
    0x4420802040008006ULL, 0x0880500020004002ULL, 0x0801200241050010ULL, 0x8400080010008080ULL,
    0x0008000500090010ULL, 0x0082009084020008ULL, 0x4012000108020004ULL, 0x9000104D08860004ULL,
    0x2004204114800100ULL, 0x0148802112400300ULL, 0x0202842000100880ULL, 0x001B080080900080ULL,
    0x001A002008100600ULL, 0x0004008004020080ULL, 0x5181000600040300ULL, 0x0000044401128A00ULL,
    0x8044110480002441ULL, 0x1023012082044112ULL, 0x00804080200A0012ULL, 0x000420310A004A42ULL,
    0x0023001004020801ULL, 0x0882001008040102ULL, 0x000230088118020CULL, 0x0000019025040042ULL,
};
constexpr Bitboard BISHOP_MULTIPLIERS[64] = {
    0x1010220204082A00ULL, 0x80E0020202002804ULL, 0x2008480104200020ULL, 0x000220920280002DULL,
    0x32040421000B0284ULL, 0x1002080404000400ULL, 0x0004160892080040ULL, 0x2203024206204201ULL,
    0x0002404264010200ULL, 0x1120908408428124ULL, 0xB100424403002280ULL, 0x240008060440C288ULL,
    0x2040040420490400ULL, 0x0100620210040022ULL, 0x0400084104202028ULL, 0x0010050080908820ULL,
    0x0C90A04490824802ULL, 0x000200A008210130ULL, 0x0C08001000204010ULL, 0x0008000186014480ULL,
    0x0601044820080021ULL, 0x0002000101013100ULL, 0x1400A08108080204ULL, 0x0250401104485410ULL,
    0x4820240810142843ULL, 0x0009142A20182200ULL, 0x0848140048440020ULL, 0x2020120000400440ULL,
    0x0108840200802003ULL, 0x0009070082009492ULL, 0x020C0C0038424245ULL, 0xCA44005808210410ULL,
    0x8011212000500404ULL, 0x2028840510101008ULL, 0x0004042A00041400ULL, 0x0624020080980080ULL,
    0x1820410040840040ULL, 0x2201004202050100ULL, 0x402A088A24040224ULL, 0x0242061040002400ULL,
    0x90020202400821A0ULL, 0x00C9009004E01002ULL, 0x58C2060202023100ULL, 0x0000012214040800ULL,
    0x0210846810100200ULL, 0x0004208081010200ULL, 0x01A4108404442100ULL, 0x8054082C80280106ULL,
    0x0004144904104208ULL, 0x00324C0A11104000ULL, 0x1000020231040100ULL, 0x2080001042020004ULL,
    0x0544021020288104ULL, 0x1103501408083020ULL, 0x4010451004960002ULL, 0x003010091C44902CULL,
    0x0102402884202000ULL, 0x0480804C00841086ULL, 0x04602C8602210400ULL, 0x0000004000420200ULL,
    0x0040000020442C18ULL, 0x4483804089094100ULL, 0x80000B0248020400ULL, 0x0045010808008680ULL,
};
// clang-format on

struct Random {
    // Must never be zero: the shifts and xors map zero to itself, so sparse() would give zero for
    // ever and the search in make_magic() would not end.
    uint64_t state;
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    // A bit survives only when set in three draws, about one in eight, which leaves some eight set
    // bits.
    uint64_t sparse() { return next() & next() & next(); }
};

// Finds a multiplier for `square` and fills its block from `block`; returns the block's size.
std::size_t make_magic(bool rook, int square, Bitboard* block, Random& random) {
    Magic& m             = rook ? TABLES.rook[square] : TABLES.bishop[square];
    // A piece on the last square of a ray cannot shorten it, so edges are left out of the mask,
    // except along the slider's own rank or file. A rook on a1 keeps a2-a7 and b1-g1: 12 bits, so
    // 4096 occupancies and a shift of 52.
    const Bitboard edges = ((RANK_1 | RANK_8) & ~(RANK_1 << (8 * (square >> 3)))) |
                           ((FILE_A | FILE_H) & ~(FILE_A << (square & 7)));
    m.mask                 = slow_slider_attacks(rook, square, 0) & ~edges;
    m.shift                = 64 - static_cast<unsigned>(count(m.mask));
    m.attacks              = block;
    const std::size_t size = std::size_t{1} << count(m.mask);
    std::vector<Bitboard> occupancy(size), reference(size);
    // Holds the attempt that last wrote each entry, so a failed attempt's leftovers count as empty
    // and the block needs no clearing.
    std::vector<unsigned> epoch(size, 0);
    Bitboard subset = 0;
    for (std::size_t i = 0; i < size; ++i) {
        occupancy[i] = subset;
        reference[i] = slow_slider_attacks(rook, square, subset);
        // Steps through every subset of the mask and back to zero. Mask 101 in binary gives 000,
        // 001, 100, 101.
        subset       = (subset - m.mask) & m.mask;
    }
    if (ENGINE_PEXT_LOOKUPS) {
        // Bit extraction gives each subset its own index, so no multiplier has to be found.
        for (std::size_t i = 0; i < size; ++i) {
            block[m.index(occupancy[i])] = reference[i];
        }
        return size;
    }
    // Counting starts at 1 because an epoch of 0 means the entry was never written.
    for (unsigned attempt = 1;; ++attempt) {
        if (attempt == 1) {
            m.multiplier = rook ? ROOK_MULTIPLIERS[square] : BISHOP_MULTIPLIERS[square];
        } else {
            // A cheap filter before the full check: a product with fewer than six of its top eight
            // bits set tends to spread the occupancies badly.
            do {
                m.multiplier = random.sparse();
            } while (count((m.mask * m.multiplier) >> 56) < 6);
        }
        std::size_t i = 0;
        for (; i < size; ++i) {
            const unsigned idx = m.index(occupancy[i]);
            // Two occupancies may share an entry if their attacks are equal. For a rook on a1,
            // blockers on a3 alone or on a3 and a5 both stop it at a3. Only a differing set ends
            // the attempt.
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

// Lines and segments between squares, from the sliders' reach (the lookups are built).
void fill_lines() {
    Bitboard empty_reach[2][64];
    for (int s = 0; s < 64; ++s) {
        empty_reach[0][s] = slow_slider_attacks(true, s, 0);
        empty_reach[1][s] = slow_slider_attacks(false, s, 0);
    }
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            TABLES.between[a][b] = 0;
            TABLES.line[a][b]    = 0;
            // Two different squares share a rook line or a bishop line but not both, so at most
            // one pass writes the entry.
            for (int kind = 0; kind < 2 && a != b; ++kind) {
                if (empty_reach[kind][a] & bit(b)) {
                    // Each slider stops at the other square, so only the squares between are
                    // common to both. For a1 and a4 that leaves a2 and a3.
                    TABLES.between[a][b] =
                        kind == 0 ? rook_attacks(a, bit(b)) & rook_attacks(b, bit(a))
                                  : bishop_attacks(a, bit(b)) & bishop_attacks(b, bit(a));
                    // A reach leaves out its own square, so both ends are added back. For a1 and
                    // a4 the result is the whole a-file.
                    TABLES.line[a][b] =
                        (empty_reach[kind][a] & empty_reach[kind][b]) | bit(a) | bit(b);
                }
            }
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
    // Numbers are drawn only when a kept multiplier fails, and the fixed seed makes that search
    // repeatable.
    Random random{0x2545F4914F6CDD1DULL};
    Bitboard* rook_block   = TABLES.rook_table;
    Bitboard* bishop_block = TABLES.bishop_table;
    for (int s = 0; s < 64; ++s) {
        // The blocks lie end to end, each starting where the last one ended. Their sizes add up to
        // exactly 0x19000 entries for rooks and 0x1480 for bishops, so a wider mask would overrun
        // the table.
        rook_block += make_magic(true, s, rook_block, random);
        bishop_block += make_magic(false, s, bishop_block, random);
    }
    fill_lines();
}

// Set by constant initialization, so it is already false when an initializer in another source
// file calls ensure_tables() first.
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

// Works without TABLES, so it can be used while they are being filled.
Bitboard slow_slider_attacks(bool rook, int square, Bitboard occupied) {
    const int(*steps)[2] = rook ? ROOK_STEPS : BISHOP_STEPS;
    Bitboard b           = 0;
    for (int d = 0; d < 4; ++d) {
        int f = (square & 7) + steps[d][0], r = (square >> 3) + steps[d][1];
        for (; inside(f, r); f += steps[d][0], r += steps[d][1]) {
            b |= bit(r * 8 + f);
            // The blocker's square is added before the ray stops, whichever side owns it. Callers
            // must mask out their own pieces.
            if (occupied & bit(r * 8 + f)) {
                break;
            }
        }
    }
    return b;
}

}  // namespace full::bb
