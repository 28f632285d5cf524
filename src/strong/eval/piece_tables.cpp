// Placement tables. They are written as a board is drawn, rank 8 at the top, and turned
// into index order (a1 = 0) at compile time.
#include "strong/eval/piece_tables.h"

#include "board/position.h"

#include <array>

namespace full {

namespace {

using Drawn = std::array<int, 64>;

// Reverses the order of the ranks and leaves files alone, so a table that differs between left and
// right keeps that difference.
constexpr Drawn flip_drawn(const Drawn& drawn) {
    Drawn out{};
    for (int row = 0; row < 8; ++row) {
        for (int file = 0; file < 8; ++file) {
            // The drawn row 0 is rank 8 and lands at 56..63. The -20 drawn in row 6, file 3 of
            // PAWN_MG goes to (7 - 6) * 8 + 3 = 11, which is d2.
            out[(7 - row) * 8 + file] = drawn[row * 8 + file];
        }
    }
    return out;
}

// clang-format off
constexpr Drawn PAWN_MG = {
      0,  0,  0,  0,  0,  0,  0,  0,
     40, 40, 40, 45, 45, 40, 40, 40,
     10, 10, 20, 30, 30, 20, 10, 10,
      5,  5, 10, 25, 25, 10,  5,  5,
      0,  0,  5, 20, 20,  0,  0,  0,
      5, -5,-10,  0,  0,-10, -5,  5,
      5, 10, 10,-20,-20, 10, 10,  5,
      0,  0,  0,  0,  0,  0,  0,  0};
// From rank 4 on the values rise towards promotion, and the edge files outweigh the centre, the
// reverse of PAWN_MG: a pawn on a7 gets 70, one on d7 gets 60.
constexpr Drawn PAWN_EG = {
      0,  0,  0,  0,  0,  0,  0,  0,
     70, 70, 65, 60, 60, 65, 70, 70,
     40, 40, 35, 30, 30, 35, 40, 40,
     20, 18, 15, 10, 10, 15, 18, 20,
      8,  6,  4,  0,  0,  4,  6,  8,
      0,  0,  0, -2, -2,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0};
// Knight, bishop and queen have one table each, which make_tables enters for both phases, so an
// edit here moves both values.
constexpr Drawn KNIGHT = {
    -50,-40,-30,-30,-30,-30,-40,-50,
    -40,-20,  0,  0,  0,  0,-20,-40,
    -30,  0, 10, 15, 15, 10,  0,-30,
    -30,  5, 15, 20, 20, 15,  5,-30,
    -30,  0, 15, 20, 20, 15,  0,-30,
    -30,  5, 10, 15, 15, 10,  5,-30,
    -40,-20,  0,  5,  5,  0,-20,-40,
    -50,-40,-30,-30,-30,-30,-40,-50};
constexpr Drawn BISHOP = {
    -20,-10,-10,-10,-10,-10,-10,-20,
    -10,  0,  0,  0,  0,  0,  0,-10,
    -10,  0,  5, 10, 10,  5,  0,-10,
    -10,  5,  5, 10, 10,  5,  5,-10,
    -10,  0, 10, 10, 10, 10,  0,-10,
    -10, 10, 10, 10, 10, 10, 10,-10,
    -10,  5,  0,  0,  0,  0,  5,-10,
    -20,-10,-10,-10,-10,-10,-10,-20};
constexpr Drawn ROOK_MG = {
      0,  0,  0,  0,  0,  0,  0,  0,
      5, 10, 10, 10, 10, 10, 10,  5,
     -5,  0,  0,  0,  0,  0,  0, -5,
     -5,  0,  0,  0,  0,  0,  0, -5,
     -5,  0,  0,  0,  0,  0,  0, -5,
     -5,  0,  0,  0,  0,  0,  0, -5,
     -5,  0,  0,  0,  0,  0,  0, -5,
      0,  0,  0,  5,  5,  3,  0,  0};
constexpr Drawn ROOK_EG = {
      5,  5,  5,  5,  5,  5,  5,  5,
      5,  5,  5,  5,  5,  5,  5,  5,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0,
      0,  0,  0,  0,  0,  0,  0,  0};
constexpr Drawn QUEEN = {
    -20,-10,-10, -5, -5,-10,-10,-20,
    -10,  0,  0,  0,  0,  0,  0,-10,
    -10,  0,  5,  5,  5,  5,  0,-10,
     -5,  0,  5,  5,  5,  5,  0, -5,
      0,  0,  5,  5,  5,  5,  0, -5,
    -10,  5,  5,  5,  5,  5,  0,-10,
    -10,  0,  5,  0,  0,  0,  0,-10,
    -20,-10,-10, -5, -5,-10,-10,-20};
// The king's two tables pull in opposite directions: g1 is worth 30 here and -30 in KING_EG, while
// d4 is worth -40 here and 40 there.
constexpr Drawn KING_MG = {
    -30,-40,-40,-50,-50,-40,-40,-30,
    -30,-40,-40,-50,-50,-40,-40,-30,
    -30,-40,-40,-50,-50,-40,-40,-30,
    -30,-40,-40,-50,-50,-40,-40,-30,
    -20,-30,-30,-40,-40,-30,-30,-20,
    -10,-20,-20,-20,-20,-20,-20,-10,
     20, 20,  0,  0,  0,  0, 20, 20,
     20, 30, 10,  0,  0, 10, 30, 20};
constexpr Drawn KING_EG = {
    -50,-40,-30,-20,-20,-30,-40,-50,
    -30,-20,-10,  0,  0,-10,-20,-30,
    -30,-10, 20, 30, 30, 20,-10,-30,
    -30,-10, 30, 40, 40, 30,-10,-30,
    -30,-10, 30, 40, 40, 30,-10,-30,
    -30,-10, 20, 30, 30, 20,-10,-30,
    -30,-30,  0,  0,  0,  0,-30,-30,
    -50,-30,-30,-30,-30,-30,-30,-50};
// clang-format on

// [type 1..6][square]; row 0 is unused.
struct PlacementTables {
    int mg[7][64];
    int eg[7][64];
};

constexpr PlacementTables make_tables() {
    PlacementTables t{};
    // The order must follow the engine's type numbers (pawn, rook, knight, bishop, queen, king),
    // not the order in which the tables are drawn above. The null entry is never dereferenced,
    // because the loop starts at PAWN.
    const Drawn* mg[7] = {nullptr, &PAWN_MG, &ROOK_MG, &KNIGHT, &BISHOP, &QUEEN, &KING_MG};
    const Drawn* eg[7] = {nullptr, &PAWN_EG, &ROOK_EG, &KNIGHT, &BISHOP, &QUEEN, &KING_EG};
    for (int type = PAWN; type <= KING; ++type) {
        const Drawn m = flip_drawn(*mg[type]);
        const Drawn e = flip_drawn(*eg[type]);
        for (int s = 0; s < 64; ++s) {
            t.mg[type][s] = m[s];
            t.eg[type][s] = e[s];
        }
    }
    return t;
}

constexpr PackedPlacement make_packed(const PlacementTables& tables) {
    // Zeroed first, since the loops write only rows of real piece codes; a row for type 0 stays
    // zero.
    PackedPlacement p{};
    for (int side = WHITE; side <= BLACK; ++side) {
        for (int type = PAWN; type <= KING; ++type) {
            for (int s = 0; s < 64; ++s) {
                // Flipping the three rank bits mirrors the square vertically: a black pawn on e2
                // (12) reads e7 (52), as far advanced as a white pawn there.
                const int view      = side == WHITE ? s : s ^ 56;
                const PackedScore v = pack_score(tables.mg[type][view], tables.eg[type][view]);
                // Negating the packed word negates both halves exactly. That pawn on e2 has 45 and
                // 60, stored as -60 * 2^32 - 45, which mg_of and eg_of split into -45 and -60. The
                // row offset must match the one in PackedPlacement::of.
                p.by_code[colour_part(side) + type - WHITE_PART][s] = side == WHITE ? v : -v;
            }
        }
    }
    return p;
}

}  // namespace

// With constinit the build fails if the table can't be computed at compile time, so static
// initialisers elsewhere can read it whatever their order.
constinit const PackedPlacement PACKED_PLACEMENT = make_packed(make_tables());

}  // namespace full
