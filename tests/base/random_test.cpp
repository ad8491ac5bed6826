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

TEST(RandomUnitFloat, StepsTheSharedStateAndKeepsTheLow23Bits) {
    yf::SeedRandomUnitFloat(0x13579BDFu);
    // state x 1664525 + 1013904223; the fraction is the low 23 bits over 2^23.
    const uint32_t expected[] = {0x43b7b2u, 0x723369u, 0x7865b4u};
    for (uint32_t bits : expected)
        EXPECT_FLOAT_EQ(yf::RandomUnitFloat(), static_cast<float>(bits) / 8388608.0f);
    yf::SeedRandomUnitFloat(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        const float v = yf::RandomUnitFloat();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(Random, GameGeneratorTakesAGivenSeed) {
    // A fixed seed (the program's --seed switch) replays the game's rolls from the start.
    yf::SeedGameRandom(5);
    const int first = yf::GameRandom().Next();
    const int second = yf::GameRandom().Next();
    yf::Random expected(5);
    EXPECT_EQ(first, expected.Next());
    EXPECT_EQ(second, expected.Next());
    yf::SeedGameRandom(5);
    EXPECT_EQ(yf::GameRandom().Next(), first);
}
