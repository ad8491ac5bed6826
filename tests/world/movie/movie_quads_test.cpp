// The movie layer's arithmetic: the quads of a video in a rectangle, the soundtrack volume and
// the copy of a picture into a texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/gfx/gfx_types.h"
#include "world/movie_player.h"
#include "world/movie_texture_renderer.h"

namespace {

TEST(MovieQuadsTest, QuadsSplitWideVideosAtColumn256) {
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
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].right, 640.0f);
    EXPECT_FLOAT_EQ(quads[1].uRight, 1.0f);
    EXPECT_FLOAT_EQ(quads[0].vTop, 1.0f); // taller than 256 rows

    // The design rectangle scales to the screen.
    quads = YFMoviePlayer::ComputeQuads(100, 50, 200, 100, 1600, 1200, 128, 128);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 100.0f);
    EXPECT_FLOAT_EQ(quads[0].right, 600.0f);
    EXPECT_FLOAT_EQ(quads[0].bottom, 300.0f);
    EXPECT_FLOAT_EQ(quads[0].uRight, 0.5f);

    // Fractions of the rectangle are kept.
    quads = YFMoviePlayer::ComputeQuads(10.5f, 20.25f, 100.5f, 50.75f, 800, 600, 128, 128);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left, 10.5f);
    EXPECT_FLOAT_EQ(quads[0].top, 20.25f);
    EXPECT_FLOAT_EQ(quads[0].right, 111.0f);
    EXPECT_FLOAT_EQ(quads[0].bottom, 71.0f);

    EXPECT_TRUE(YFMoviePlayer::ComputeQuads(0, 0, 800, 600, 800, 600, 0, 0).empty());
}

TEST(MovieQuadsTest, VolumeAdjustmentInHundredthsOfADecibel) {
    EXPECT_EQ(YFMoviePlayer::MovieVolume(-15.0f), -1500);
    EXPECT_EQ(YFMoviePlayer::MovieVolume(-200.0f), -10000);
    EXPECT_EQ(YFMoviePlayer::MovieVolume(3.0f), 0);
    EXPECT_EQ(YFMoviePlayer::MovieVolume(std::nanf("")), 0);
}

// Bottom-up BGR rows into texture rows: eight bits a channel with alpha 255, or five bits a
// channel with the alpha bit set; at most 256 rows and columns from the first column given.
TEST(MovieQuadsTest, PictureCopyIntoBothTextureFormats) {
    const int32_t width = 260, height = 300, pitch = (260 * 3 + 3) & ~3;
    std::vector<uint8_t> picture(static_cast<size_t>(pitch) * height, 0);
    auto at = [&](int x, int y) {
        return picture.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 3;
    };
    std::memcpy(at(0, 0), "\x18\xF8\x80", 3); // blue, green, red
    std::memcpy(at(257, 255), "\x01\x02\x03", 3);
    std::memcpy(at(0, 256), "\xFF\xFF\xFF", 3); // row 256: beyond the texture

    std::vector<uint8_t> argb(256 * 1024, 0xAA);
    YFMovieTextureRenderer::CopyPicture(picture.data(), pitch, width, height, 0, argb.data(), 1024,
                                        yf::gfx::Format::A8R8G8B8);
    EXPECT_EQ(std::memcmp(argb.data(), "\x18\xF8\x80\xFF", 4), 0);
    EXPECT_EQ(argb[1024 * 255 + 4 * 255 + 3], 0xFF);

    std::vector<uint8_t> second(256 * 1024, 0xAA);
    YFMovieTextureRenderer::CopyPicture(picture.data(), pitch, width, height, 256, second.data(), 1024,
                                        yf::gfx::Format::A8R8G8B8);
    EXPECT_EQ(std::memcmp(&second[1024 * 255 + 4], "\x01\x02\x03\xFF", 4), 0);
    EXPECT_EQ(second[16], 0xAA); // only columns 256 to 259 exist

    std::vector<uint8_t> small(256 * 512, 0);
    YFMovieTextureRenderer::CopyPicture(picture.data(), pitch, width, height, 0, small.data(), 512,
                                        yf::gfx::Format::A1R5G5B5);
    uint16_t v = 0;
    std::memcpy(&v, small.data(), 2);
    EXPECT_EQ(v, 0x8000 | (0x10 << 10) | (0x1F << 5) | 0x03);
}

} // namespace
