// The random generator and the key table.
#include "frontend/random_keys.h"

int random_next(RandomGenerator& rng) {
    rng.state = rng.state * 214013u + 2531011u;
    return static_cast<int>((rng.state >> 16) & 0x7FFFu);
}

void random_seed(RandomGenerator& rng, uint32_t seed) {
    rng.state = seed;
}

void fill_key_table(KeyTable& table, RandomGenerator& rng) {
    for (int colour = 0; colour < 2; ++colour) {
        for (int type = 0; type < 8; ++type) {
            for (int square = 0; square < 64; ++square) {
                uint32_t value = 0;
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
