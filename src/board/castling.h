// Castling with the king and rooks on any start files (Chess960): reading the castling field
// of X-FEN and Shredder-FEN text, the rook files of each right, and the castling moves of
// such a position. Positions of ordinary chess keep the e-file king and the corner rooks and
// never take these paths.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>
#include <string_view>

// Index of a castling right: 0 white king side, 1 white queen side, 2 and 3 the same for black.
constexpr int castle_right_index(int side, bool king_side) {
    return 2 * side + (king_side ? 0 : 1);
}

// What a castling field grants: each right's flag and its rook's file, and whether ordinary
// castling (king on the e-file, rooks in the corners) describes every right granted.
struct CastlingSetup {
    uint8_t rights[4]{};
    int8_t rook_file[4]{7, 0, 7, 0};
    bool ordinary = true;
};

// Reads `field` against the pieces of `board` (piece codes, index file + 8 * rank): "-", or
// distinct rights each written once as K, Q, k, q (the outermost rook of that side of the
// king) or as a rook's file letter, upper case for White (A to H) and lower case for Black.
// A right needs its king on its first rank and its own rook on that rank on the named side
// of the king. False for anything else.
bool read_castling_field(const uint8_t board[64], std::string_view field, CastlingSetup& out);

// Gives `pos` the rights and rook files of `setup`.
void apply_castling_setup(Position& pos, const CastlingSetup& setup);

// The file of the rook that right `index` castles with.
inline int castle_rook_file(const Position& pos, int index) {
    return pos.castling_960 ? pos.castle_rook_file[index] : (index % 2 == 0 ? 7 : 0);
}

// The castling flag of right `index`.
uint8_t& castle_flag(Position& pos, int index);
inline uint8_t castle_flag(const Position& pos, int index) {
    return castle_flag(const_cast<Position&>(pos), index);
}

// A Chess960 position's castling rights whose rook starts on `square` are lost.
void clear_960_rook_rights(Position& pos, int square);

// The castling move of the side to move towards the king side or the queen side in a
// Chess960 position, written into `move` as the king taking its own rook: the right, the king
// and the rook on their rank, every square either of them crosses or lands on empty but for
// the two of them, no square the king passes attacked; outside pseudo-legal mode also the
// king not attacked where it lands. The caller has made sure the king is not in check.
bool chess960_castling(const Position& pos, bool king_side, bool pseudo_legal, Move& move);
