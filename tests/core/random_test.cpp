// The random source: the generator's sequence, and draws over ranges of every size.
#include "core/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RandomTest, GeneratorFollowsItsSequence) {
    RandomGenerator rng{1};
    EXPECT_EQ(random_next(rng), 41);
    EXPECT_EQ(random_next(rng), 18467);
    EXPECT_EQ(random_next(rng), 6334);
}

// Ranges that one draw covers are drawn exactly as before, so small books play as they did.
TEST(RandomTest, SmallRangesTakeOneDrawModuloTheRange) {
    for (const int32_t count : {1, 2, 3, 7, 1000, 32767, 32768}) {
        SCOPED_TRACE(count);
        RandomGenerator drawn{99};
        RandomGenerator plain{99};
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(random_below(drawn, count), random_next(plain) % count);
        }
        EXPECT_EQ(drawn.state, plain.state);
    }
}

// A larger range is covered to its end: every part of it comes up, the last part included.
TEST(RandomTest, LargeRangesReachEveryPart) {
    for (const int32_t count : {32769, 45654, 100000, 2000000}) {
        SCOPED_TRACE(count);
        RandomGenerator rng{7};
        std::vector<int> parts(8, 0);
        for (int i = 0; i < 80000; ++i) {
            const int32_t value = random_below(rng, count);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, count);
            ++parts[static_cast<std::size_t>(static_cast<int64_t>(value) * 8 / count)];
        }
        for (const int part : parts) {
            EXPECT_GT(part, 9000);  // 10000 expected in each eighth
            EXPECT_LT(part, 11000);
        }
    }
    RandomGenerator rng{7};
    EXPECT_EQ(random_below(rng, 0), 0);
    EXPECT_EQ(random_below(rng, -5), 0);
}

}  // namespace
