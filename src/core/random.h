// The engine's one random source: a 15-bit linear congruential generator, and a uniform
// draw over a range of any size built on it.
#pragma once

#include <cstdint>

// 15-bit linear congruential generator; state 1 at program start.
struct RandomGenerator {
    uint32_t state;
};

// Next value, 0..32767.
int random_next(RandomGenerator& rng);
void random_seed(RandomGenerator& rng, uint32_t seed);

// A value in 0..count-1 (0, without a draw, when count < 1). A range of up to 32768 values
// takes one draw, `random_next(rng) % count`, exactly as it always has; a larger range takes
// two draws joined into 30 bits, so that every value of the range can come up.
int32_t random_below(RandomGenerator& rng, int32_t count);
