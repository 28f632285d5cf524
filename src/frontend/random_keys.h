// The engine's one random source and the table of random values that position keys are
// built from.
#pragma once

#include <cstdint>

// 15-bit linear congruential generator; state 1 at program start.
struct RandomGenerator {
    uint32_t state;
};

// Next value, 0..32767.
int random_next(RandomGenerator& rng);
void random_seed(RandomGenerator& rng, uint32_t seed);

// 2 colour blocks x 8 type rows x 64 squares; rows 7 stay 0.
struct KeyTable {
    uint32_t keys[1024];
};

constexpr int key_index(int colour, int type, int square) {
    return colour * 512 + type * 64 + square;
}

// Fills rows 0..6 of both blocks from `rng` (three draws an entry) and zeroes rows 7.
void fill_key_table(KeyTable& table, RandomGenerator& rng);
