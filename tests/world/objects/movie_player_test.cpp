/*
 * Checks how a video is cut into quads for 256-pixel textures, how decibels become a clamped
 * volume, and that a player whose Play failed stays idle.
 */
#include <gtest/gtest.h>

#include "world/movie_player.h"

namespace {

// On an 800-wide screen each of 320 columns covers 2.5 pixels, so column 256 falls at 640. The 64
// columns left fill 64 / 256 = 0.25 of the second texture, and 240 rows give v = 240 / 256 =
// 0.9375.
TEST(MoviePlayerTest, QuadsSplitWideVideosAtColumn256) {
    // 320 x 240 over the whole 800 x 600 screen: split at 640, the second quad up to u 0.25.
    auto quads = YFMoviePlayer::ComputeQuads(0, 0, 800, 600, 800, 600, 320, 240);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].right, 640.0f);
    EXPECT_FLOAT_EQ(quads[0].uRight, 1.0f);
    EXPECT_FLOAT_EQ(quads[1].left, 640.0f);
    EXPECT_FLOAT_EQ(quads[1].right, 800.0f);
    EXPECT_FLOAT_EQ(quads[1].uRight, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].vTop, 0.9375f);

    // 256 x 192: one quad.
    quads = YFMoviePlayer::ComputeQuads(0, 0, 800, 600, 800, 600, 256, 192);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].uRight, 1.0f);

    // 640 wide: only 512 columns, the second quad ends at the 512-pixel mark.
    quads = YFMoviePlayer::ComputeQuads(0, 0, 800, 600, 800, 600, 640, 480);
    // Here a column covers 1.25 pixels, so 512 columns end at 640 and the last 160 pixels stay
    // uncovered.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].right, 640.0f);
    EXPECT_FLOAT_EQ(quads[1].uRight, 1.0f);
    EXPECT_FLOAT_EQ(quads[0].vTop, 1.0f); // taller than 256 rows

    // The design rectangle scales to the screen.
    quads = YFMoviePlayer::ComputeQuads(100, 50, 200, 100, 1600, 1200, 128, 128);
    ASSERT_EQ(quads.size(), 1u);
    // Both axes double from 800 x 600: the right edge is (100 + 200) * 2 = 600.
    EXPECT_FLOAT_EQ(quads[0].left, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 100.0f);
    EXPECT_FLOAT_EQ(quads[0].right, 600.0f);
    EXPECT_FLOAT_EQ(quads[0].bottom, 300.0f);
    EXPECT_FLOAT_EQ(quads[0].uRight, 0.5f);

    EXPECT_TRUE(YFMoviePlayer::ComputeQuads(0, 0, 800, 600, 800, 600, 0, 0).empty());
}

// Decibels times 100, held between -10000 and 0: -200 would give -20000 and 3 would give 300.
TEST(MoviePlayerTest, VolumeAdjustmentInHundredthsOfADecibel) {
    EXPECT_EQ(YFMoviePlayer::MovieVolume(-15.0f), -1500);
    EXPECT_EQ(YFMoviePlayer::MovieVolume(-200.0f), -10000);
    EXPECT_EQ(YFMoviePlayer::MovieVolume(3.0f), 0);
}

TEST(MoviePlayerTest, NothingPlaysWithoutADecoder) {
    YFMoviePlayer player;
    EXPECT_EQ(player.GetScreenWidth(), 800);
    EXPECT_EQ(player.GetScreenHeight(), 600);
    player.SetScreenSize(1024, 768);
    EXPECT_EQ(player.GetScreenWidth(), 1024);
    EXPECT_EQ(player.Play("movie\\op.mpg", 0, 0, 800, 600), -1);
    EXPECT_FALSE(player.IsPlaying());
    // Draw and Stop must be callable after a failed Play.
    player.Draw();
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
}

} // namespace
