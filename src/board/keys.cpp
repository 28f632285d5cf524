// Position keys from the key table.
#include "board/keys.h"

#include <cstring>

// Starts as all zeros, so every position key is 0 until fill_key_table has run.
KeyTable key_table;

void fill_key_table(KeyTable& table, RandomGenerator& rng) {
    for (int colour = 0; colour < 2; ++colour) {
        for (int type = 0; type < 8; ++type) {
            for (int square = 0; square < 64; ++square) {
                uint32_t value = 0;
                // Row 7 takes no draws. The loop order decides which draw lands in which entry, so
                // changing it changes the keys a given generator state produces.
                if (type < 7) {
                    // Draws of 15 bits each until at least 32 bits are filled: three draws.
                    for (int bits = 0; bits < 32; bits += 15) {
                        value = (value << 15) + static_cast<uint32_t>(random_next(rng));
                    }
                }
                table.keys[key_index(colour, type, square)] = value;
            }
        }
    }
}

uint32_t position_key(const uint8_t board[64]) {
    uint32_t key = 0;
    for (int square = 0; square < 64; ++square) {
        // Empty squares are xored in too, with whatever their code's row holds.
        key ^= square_key(board[square], square);
    }
    return key;
}

uint32_t key_after(uint32_t key, const uint8_t before[64], const uint8_t after[64]) {
    for (int start = 0; start < 64; start += 8) {
        uint64_t old_rank = 0;
        uint64_t new_rank = 0;
        // Comparing a rank as one 8-byte value skips unchanged ranks quickly; memcpy avoids any
        // alignment demand on the boards.
        std::memcpy(&old_rank, before + start, sizeof old_rank);
        std::memcpy(&new_rank, after + start, sizeof new_rank);
        if (old_rank == new_rank) {
            continue;
        }
        for (int square = start; square < start + 8; ++square) {
            if (before[square] != after[square]) {
                // Xor undoes itself, so this removes the old share and adds the new one.
                key ^= square_key(before[square], square) ^ square_key(after[square], square);
            }
        }
    }
    return key;
}
