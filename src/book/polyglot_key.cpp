// The Polyglot key: one random number per piece and square, per castling right, per en
// passant file and for White to move, exclusive-or'ed together.
#include "book/polyglot_key.h"

namespace {

constexpr int CASTLING_OFFSET   = 768;
constexpr int EN_PASSANT_OFFSET = 772;
constexpr int TURN_OFFSET       = 780;

// Polyglot's kinds of piece: black pawn 0, white pawn 1, black knight 2, ... white king 11.
int polyglot_kind(uint8_t code) {
    int order = 0;
    switch (code & TYPE_MASK) {
    case PAWN:
        order = 0;
        break;
    case KNIGHT:
        order = 1;
        break;
    case BISHOP:
        order = 2;
        break;
    case ROOK:
        order = 3;
        break;
    case QUEEN:
        order = 4;
        break;
    case KING:
        order = 5;
        break;
    default:
        return -1;
    }
    return 2 * order + ((code & COLOUR_MASK) == WHITE_PART ? 1 : 0);
}

// Whether a pawn of the side to move stands beside the pawn that has just advanced two
// squares on `file`.
bool en_passant_capturer_beside(const Position& pos, int file) {
    const int rank        = pos.side_to_move == 0 ? 4 : 3;
    const uint8_t capture = pos.side_to_move == 0 ? WHITE_PAWN : BLACK_PAWN;
    for (int beside : {file - 1, file + 1}) {
        if (beside >= 0 && beside <= 7 && pos.board[square_index(beside, rank)] == capture) {
            return true;
        }
    }
    return false;
}

}  // namespace

uint64_t polyglot_key(const Position& pos) {
    uint64_t key = 0;
    for (int square = 0; square < 64; ++square) {
        const int kind = polyglot_kind(pos.board[square]);
        if (kind >= 0) {
            key ^= POLYGLOT_RANDOM[static_cast<std::size_t>(64 * kind + square)];
        }
    }
    const uint8_t rights[4] = {pos.white_castle_right, pos.white_castle_left,
                               pos.black_castle_right, pos.black_castle_left};
    for (int right = 0; right < 4; ++right) {
        if (rights[right] != 0) {
            key ^= POLYGLOT_RANDOM[static_cast<std::size_t>(CASTLING_OFFSET + right)];
        }
    }
    const int file = pos.en_passant_file;
    if (file >= 0 && file <= 7 && en_passant_capturer_beside(pos, file)) {
        key ^= POLYGLOT_RANDOM[static_cast<std::size_t>(EN_PASSANT_OFFSET + file)];
    }
    if (pos.side_to_move == 0) {
        key ^= POLYGLOT_RANDOM[TURN_OFFSET];
    }
    return key;
}
