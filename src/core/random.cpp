// The random generator.
#include "core/random.h"

int random_next(RandomGenerator& rng) {
    rng.state = rng.state * 214013u + 2531011u;
    return static_cast<int>((rng.state >> 16) & 0x7FFFu);
}

void random_seed(RandomGenerator& rng, uint32_t seed) {
    rng.state = seed;
}

int32_t random_below(RandomGenerator& rng, int32_t count) {
    if (count < 1) {
        return 0;
    }
    if (count <= 32768) {
        return random_next(rng) % count;
    }
    // 2^30 values over at most 2^31 - 1: the modulo leaves a bias below count / 2^30, far
    // under anything a game of chess could notice.
    const uint32_t high = static_cast<uint32_t>(random_next(rng));
    const uint32_t low  = static_cast<uint32_t>(random_next(rng));
    return static_cast<int32_t>(((high << 15) | low) % static_cast<uint32_t>(count));
}
