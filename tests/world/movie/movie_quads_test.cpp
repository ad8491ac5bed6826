// The movie layer's arithmetic: the quads of a video in a rectangle, the soundtrack volume and
// the copy of a picture into a texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "world/movie/movie_player.h"
#include "world/movie/movie_texture_renderer.h"

namespace {

// A video in a design rectangle of the 800 x 600 screen, drawn on a screen of its own size.
struct MovieQuadsCase {
    const char* what;
    int32_t x, y, width, height;
    int32_t screenWidth, screenHeight, videoWidth, videoHeight;
    std::vector<YFMovieQuad> quads;
};

TEST(MovieQuadsTest, QuadsSplitWideVideosAtColumn256) {
    const MovieQuadsCase cases[] = {
        {"320 x 240 over the whole screen: split at 640, the second quad up to u 0.25",
         0,
         0,
         800,
         600,
         800,
         600,
         320,
         240,
         {{0, 0, 640, 600, 1.0f, 0.9375f}, {640, 0, 800, 600, 0.25f, 0.9375f}}},
        {"256 x 192: one quad", 0, 0, 800, 600, 800, 600, 256, 192, {{0, 0, 800, 600, 1.0f, 0.75f}}},
        {"640 wide: only 512 columns, the second quad ends at the 512-pixel mark; taller than 256 rows",
         0,
         0,
         800,
         600,
         800,
         600,
         640,
         480,
         {{0, 0, 320, 600, 1.0f, 1.0f}, {320, 0, 640, 600, 1.0f, 1.0f}}},
        {"the design rectangle scales to the screen",
         100,
         50,
         200,
         100,
         1600,
         1200,
         128,
         128,
         {{200, 100, 600, 300, 0.5f, 0.5f}}},
        {"a scale that leaves fractions of a pixel",
         10,
         20,
         101,
         51,
         1024,
         768,
         128,
         128,
         {{12.8f, 25.6f, 142.08f, 90.88f, 0.5f, 0.5f}}},
        {"an empty video: none", 0, 0, 800, 600, 800, 600, 0, 0, {}},
    };
    for (const MovieQuadsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<YFMovieQuad> quads = YFMoviePlayer::ComputeQuads(
            c.x, c.y, c.width, c.height, c.screenWidth, c.screenHeight, c.videoWidth, c.videoHeight);
        ASSERT_EQ(quads.size(), c.quads.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(quads[i].left, c.quads[i].left);
            EXPECT_FLOAT_EQ(quads[i].top, c.quads[i].top);
            EXPECT_FLOAT_EQ(quads[i].right, c.quads[i].right);
            EXPECT_FLOAT_EQ(quads[i].bottom, c.quads[i].bottom);
            EXPECT_FLOAT_EQ(quads[i].uRight, c.quads[i].uRight);
            EXPECT_FLOAT_EQ(quads[i].vTop, c.quads[i].vTop);
        }
    }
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
