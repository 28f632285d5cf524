// Position keys: the table of random values they are built from (filled once at start-up,
// constant afterwards) and the one function that gives a square's share of a key.
#pragma once

#include "board/position.h"
#include "core/random.h"

#include <cstdint>

// 2 colour blocks x 8 type rows x 64 squares; rows 7 stay 0.
struct KeyTable {
    uint32_t keys[1024];
};

// The process's key table; written only by fill_key_table at start-up.
extern KeyTable key_table;

constexpr int key_index(int colour, int type, int square) {
    return colour * 512 + type * 64 + square;
}

// Fills rows 0..6 of both blocks from `rng` (three draws an entry) and zeroes rows 7.
void fill_key_table(KeyTable& table, RandomGenerator& rng);

// The key of one square holding `code`: codes that are no piece use the zero row 7.
inline uint32_t square_key(uint8_t code, int square) {
    int type = code & TYPE_MASK;
    if (type > 7) {
        type = 7;
    }
    const int colour = (code & BLACK_PART) ? 1 : 0;
    return key_table.keys[key_index(colour, type, square)];
}

// 32-bit key of a board from the key table; side, castling and en passant are not part of it.
uint32_t position_key(const uint8_t board[64]);

// The key of `after` from the key `key` of `before`: a move changes two to four squares, so
// only the squares that differ are looked up. Equal to position_key(after).
uint32_t key_after(uint32_t key, const uint8_t before[64], const uint8_t after[64]);
