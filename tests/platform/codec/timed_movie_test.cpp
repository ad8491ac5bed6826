// Legitimate movies of variable picture rate, as encoders leave them when they drop repeated
// pictures (made at build time by tests/support/make_timed_movies.sh, each picture showing its
// number): every picture is shown at its own time, whatever the gap before it, and the movie ends
// at its length. A gap is never taken for a damaged stamp.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "platform/codec/movie_decoder.h"

// Named, as the suite's files build as one unit.
namespace timed_movies {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;

constexpr double kFrame = 1.0 / 30.0;             // the source's picture rate
constexpr double kStep = kFrame / 4.0;            // the clock's step
constexpr double kSoundBytesPerSecond = 176400.0; // 44.1 kHz 16-bit stereo

struct TimedMovie {
    const char* name; // in the build's tests/timed_movies
    double length;    // seconds of sound
    bool (*kept)(int number); // the source's pictures the file holds
};

void PrintTo(const TimedMovie& movie, std::ostream* out) {
    *out << movie.name;
}

// A 3 s still from picture 90, and a hold of 7 pictures in every other second.
bool KeptInStill(int number) {
    return number < 270 && !(number > 90 && number < 180) && number % 30 < 23;
}
bool KeptInSlides(int number) {
    return number < 600 && number % 150 == 0;
}

// A picture as it was first shown: its number, the time it carried and the clock then.
struct Shown {
    int number;
    double time;
    double clock;
};

class TimedMovies : public ::testing::TestWithParam<TimedMovie> {};

TEST_P(TimedMovies, ShowEachPictureAtItsOwnTimeAndEndAtTheirLength) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "playing a timed movie");
    const TimedMovie& movie = GetParam();
    auto decoder = MovieDecoder::Open(yf::test::BuiltTimedMovie(movie.name), nullptr);
    ASSERT_NE(decoder, nullptr) << "the timed movies are not built: " << yf::test::BuiltTimedMovie(movie.name);
    ASSERT_TRUE(decoder->HasAudio());
    ASSERT_TRUE(decoder->Start());

    // The clock steps a quarter of a frame at a time, the sound is read up to it, as the player's
    // soundtrack reads it, and each due picture is taken; 30 s of clock at most.
    std::vector<Shown> shown;
    MovieFrame frame;
    std::vector<uint8_t> pcm;
    size_t soundBytes = 0;
    double endedAt = -1.0;
    for (int step = 0; step * kStep < 30.0; ++step) {
        const double clock = step * kStep;
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            shown.push_back(Shown{yf::test::TimedPictureNumber(frame), frame.time, clock});
        const size_t due = static_cast<size_t>(clock * kSoundBytesPerSecond) & ~size_t{3};
        pcm.resize(due > soundBytes ? due - soundBytes : 0);
        soundBytes += decoder->ReadAudio(pcm.data(), pcm.size());
        if (decoder->VideoFinished() && decoder->AudioFinished()) {
            endedAt = clock;
            break;
        }
    }

    // Every picture the file holds, once and in order, each shown within a frame of its time.
    std::vector<int> expected, numbers;
    for (int n = 0; n < 1000; ++n)
        if (movie.kept(n))
            expected.push_back(n);
    for (const Shown& s : shown)
        numbers.push_back(s.number);
    EXPECT_EQ(numbers, expected);
    int late = 0;
    for (const Shown& s : shown) {
        const double due = s.number * kFrame;
        const bool inTime = std::abs(s.time - due) <= kFrame && s.clock >= due - kFrame && s.clock <= due + kFrame;
        if (!inTime && late++ < 5)
            ADD_FAILURE() << "picture " << s.number << " (due at " << due << " s) carries " << s.time
                          << " s and was shown at " << s.clock << " s";
    }
    EXPECT_EQ(late, 0);
    EXPECT_NEAR(endedAt, movie.length, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Legitimate, TimedMovies,
                         ::testing::Values(TimedMovie{"still.mp4", 9.0, KeptInStill},
                                           TimedMovie{"still.avi", 9.0, KeptInStill},
                                           TimedMovie{"still.asf", 9.0, KeptInStill},
                                           TimedMovie{"slides.mp4", 20.0, KeptInSlides},
                                           TimedMovie{"slides.avi", 20.0, KeptInSlides},
                                           TimedMovie{"slides.asf", 20.0, KeptInSlides}),
                         [](const ::testing::TestParamInfo<TimedMovie>& info) {
                             std::string name = info.param.name;
                             name[0] = static_cast<char>(std::toupper(name[0]));
                             name[name.find('.')] = '_';
                             return name;
                         });

} // namespace timed_movies
