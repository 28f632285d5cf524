// One training position as the data generator writes it and the trainer streams it: 32 bytes,
// little-endian, no padding. Files are these records back to back; a file whose size is not a
// multiple of 32 is being written, and its last partial record is left out.
#pragma once

#include <cstdint>
#include <cstring>

namespace nnue_data {

// Piece codes in `pieces`: colour * 8 + type, type pawn 0, knight 1, bishop 2, rook 3, queen 4,
// king 5, colour white 0, black 1.
struct PackedPosition {
    uint64_t occupied;   // bit s set when square s (a1 = 0 ... h8 = 63) holds a piece
    uint8_t pieces[16];  // a nibble per occupied square, lowest square first, low nibble first
    int16_t score;       // the search's score in centipawns, White's view
    uint8_t result;      // the game's end, White's view: 0 lost, 1 drawn, 2 won
    uint8_t side;        // the side to move: 0 White, 1 Black
    uint16_t ply;        // the game's ply at this position
    uint8_t reserved[2];
};
static_assert(sizeof(PackedPosition) == 32, "the record is 32 bytes on disk");

inline int piece_code(int colour, int type) {
    return colour * 8 + type;
}

// Sets `board` (a code per square, -1 for empty) from a record; false for a record that is
// not a board (a piece code out of range).
inline bool unpack(const PackedPosition& p, int board[64]) {
    int n = 0;
    for (int sq = 0; sq < 64; ++sq) {
        board[sq] = -1;
        if ((p.occupied >> sq & 1) == 0) {
            continue;
        }
        if (n >= 32) {
            return false;
        }
        const int code = (p.pieces[n / 2] >> (4 * (n % 2))) & 15;
        if ((code & 7) > 5) {
            return false;
        }
        board[sq] = code;
        ++n;
    }
    return true;
}

// The record of `board` (codes as above, -1 empty); false when more than 32 pieces.
inline bool pack(const int board[64], int side, int score, int result, int ply, PackedPosition& p) {
    std::memset(&p, 0, sizeof p);
    int n = 0;
    for (int sq = 0; sq < 64; ++sq) {
        if (board[sq] < 0) {
            continue;
        }
        if (n >= 32) {
            return false;
        }
        p.occupied |= uint64_t{1} << sq;
        p.pieces[n / 2] |= static_cast<uint8_t>(board[sq] << (4 * (n % 2)));
        ++n;
    }
    p.score  = static_cast<int16_t>(score);
    p.result = static_cast<uint8_t>(result);
    p.side   = static_cast<uint8_t>(side);
    p.ply    = static_cast<uint16_t>(ply);
    return true;
}

}  // namespace nnue_data
