// Legitimate movies whose picture width is not a multiple of 16 (made at build time by
// tests/support/make_narrow_movies.sh): every picture decodes at the movie's size with its own
// content, converted inside its bitmap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "platform/codec/movie_decoder.h"

// Named, as the suite's files build as one unit.
namespace narrow_movies {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;

struct NarrowMovie {
    const char* name; // in the build's tests/narrow_movies
    int width, height;
};

void PrintTo(const NarrowMovie& movie, std::ostream* out) {
    *out << movie.name;
}

constexpr int kPictures = 20;        // 2 s at 10 a second
constexpr double kStep = 1.0 / 40.0; // the clock's step, a quarter of a picture

// The bytes of the picture that are not its quarters' (top left and bottom right white, the others
// black): each pixel's blue, green and red within 48 of it; the rows' padding is not looked at.
int WrongBytes(const MovieFrame& frame) {
    int wrong = 0;
    for (int row = 0; row < frame.height; ++row) {
        const int y = frame.height - 1 - row; // the rows run bottom-up
        const uint8_t* bytes =
            frame.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(frame.pitch);
        for (int x = 0; x < frame.width; ++x) {
            const int expected = (x < frame.width / 2) == (y < frame.height / 2) ? 255 : 0;
            for (int c = 0; c < 3; ++c)
                wrong += std::abs(bytes[x * 3 + c] - expected) > 48;
        }
    }
    return wrong;
}

class NarrowMovies : public ::testing::TestWithParam<NarrowMovie> {};

TEST_P(NarrowMovies, EveryPictureDecodesAtItsSizeWithItsContent) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding a narrow movie");
    const NarrowMovie& movie = GetParam();
    auto decoder = MovieDecoder::Open(yf::test::BuiltNarrowMovie(movie.name), nullptr);
    ASSERT_NE(decoder, nullptr) << "the narrow movies are not built: "
                                << yf::test::BuiltNarrowMovie(movie.name);
    EXPECT_EQ(decoder->Width(), movie.width);
    EXPECT_EQ(decoder->Height(), movie.height);
    ASSERT_TRUE(decoder->Start());

    // Each picture is taken at its time; 10 s of clock at most.
    MovieFrame frame;
    int taken = 0;
    for (int step = 0; step * kStep < 10.0 && !decoder->VideoFinished(); ++step) {
        if (!decoder->TakeFrameAt(step * kStep, &frame, std::chrono::milliseconds(2000)))
            continue;
        ++taken;
        ASSERT_EQ(frame.width, movie.width) << "picture " << taken;
        ASSERT_EQ(frame.height, movie.height) << "picture " << taken;
        ASSERT_EQ(frame.pitch, MovieFrame::PitchFor(movie.width)) << "picture " << taken;
        ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(frame.pitch) * static_cast<size_t>(frame.height));
        EXPECT_EQ(WrongBytes(frame), 0) << "picture " << taken;
    }
    EXPECT_TRUE(decoder->VideoFinished());
    EXPECT_EQ(taken, kPictures);
    EXPECT_EQ(decoder->DecodedFrames(), kPictures);
}

INSTANTIATE_TEST_SUITE_P(Legitimate, NarrowMovies,
                         ::testing::Values(NarrowMovie{"narrow-24x16.avi", 24, 16},
                                           NarrowMovie{"narrow-36x20.avi", 36, 20},
                                           NarrowMovie{"narrow-50x30.avi", 50, 30}),
                         [](const ::testing::TestParamInfo<NarrowMovie>& info) {
                             return "Avi" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace narrow_movies
