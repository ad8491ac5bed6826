#include "base/random.h"

#include <gtest/gtest.h>

TEST(Random, StaysInRangeAndCoversIt) {
    yf::Random r(12345);
    int lo = yf::Random::kMax, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, yf::Random::kMax);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 10);
    EXPECT_GT(hi, yf::Random::kMax - 10);
}

TEST(Random, SameSeedReplaysSameSequence) {
    yf::Random a(7), b(8);
    b.Seed(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(Random, KnownFirstValues) {
    // The sequence is part of the game's replay behaviour: changing the generator changes battles.
    yf::Random r(1);
    EXPECT_EQ(r.Next(), 41);
    EXPECT_EQ(r.Next(), 18467);
    EXPECT_EQ(r.Next(), 6334);
}
