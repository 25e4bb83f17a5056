// The seeded generator: bounds of both ranges and the same draws for the same seed everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine.h"

using engine::Random;

namespace {

struct IntCase {
    int lo;
    int hi;
    std::set<int> expected;
};

TEST(RandomRange, WholeNumbersComeFromTheHalfOpenRange) {
    const IntCase cases[] = {
        {5, 5, {5}},          {5, 3, {5}},        {0, 1, {0}},
        {-2, 1, {-2, -1, 0}}, {7, 10, {7, 8, 9}}, {2147483646, 2147483647, {2147483646}},
    };
    for (const IntCase& c : cases) {
        Random random;
        random.seed(3);
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            seen.insert(random.range(c.lo, c.hi));
        }
        EXPECT_EQ(seen, c.expected) << "range(" << c.lo << ", " << c.hi << ")";
    }
}

TEST(RandomRange, WideWholeRangeStaysInside) {
    Random random;
    for (int i = 0; i < 1000; ++i) {
        const int v = random.range(-2147483647 - 1, 2147483647);
        EXPECT_LT(v, 2147483647);
    }
}

TEST(RandomRange, FractionsComeFromTheClosedRange) {
    Random random;
    EXPECT_FLOAT_EQ(random.range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {
        const float v = random.range(1.0f, 2.0f);
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 2.0f);
    }
    // Between two neighbouring floats both ends come out: the upper end is included.
    const float lo = 1.0f;
    const float hi = std::nextafter(lo, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(random.range(lo, hi));
    }
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));
}

TEST(RandomRange, SameSeedGivesTheSameDrawsOnEveryBuild) {
    Random a;
    Random b;
    a.seed(1234);
    b.seed(1234);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
        EXPECT_EQ(a.range(0.0f, 1.0f), b.range(0.0f, 1.0f));
    }
    // Fixed values: a saved run replays the same only if the distributions never change.
    Random pinned;
    pinned.seed(1);
    const int whole[] = {pinned.range(0, 100), pinned.range(0, 100), pinned.range(0, 100)};
    const float fraction = pinned.range(0.0f, 1.0f);
    EXPECT_EQ(whole[0], 28);
    EXPECT_EQ(whole[1], 62);
    EXPECT_EQ(whole[2], 30);
    EXPECT_FLOAT_EQ(fraction, 0.021024229f);
}

}  // namespace
