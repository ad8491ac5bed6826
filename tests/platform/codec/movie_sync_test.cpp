// Legitimate movies of ordinary sizes whose pictures flash white where their sound beeps (made at
// build time by tests/support/make_flash_movies.sh): on the movie's one clock, each flash is due
// with its beep, whatever lies between the streams' starts, in a gap of the sound's stamps or in
// sound lost to damage. The clock steps a millisecond at a time, and the sound is read up to it as
// the player's soundtrack reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/library_messages.h"
#include "platform/codec/movie_decoder.h"

// Named, as the suite's files build as one unit.
namespace movie_sync {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;

constexpr double kStep = 0.001;
constexpr int kRate = 44100;

using yf::test::SyncMovie;

// A picture is a flash when most of it is light: its green bytes, sampled.
bool Light(const MovieFrame& frame) {
    uint64_t sum = 0, n = 0;
    for (size_t p = 1; p < frame.pixels.size(); p += 3 * 101) {
        sum += frame.pixels[p];
        ++n;
    }
    return n > 0 && sum / n >= 128;
}

struct Heard {
    std::vector<double> flashes; // the times of the pictures that begin a flash
    std::vector<double> beeps;   // the clock where each beep begins in the sound
    double endedAt = -1.0;
};

Heard Play(const std::string& path) {
    Heard out;
    auto decoder = MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start())
        return out;
    MovieFrame frame;
    std::vector<uint8_t> pcm(8192);
    size_t read = 0, quiet = kRate;
    int64_t sample = 0;
    bool light = false;
    for (int step = 0; step < 20000; ++step) {
        const double clock = step * kStep;
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000))) {
            const bool now = Light(frame);
            if (now && !light)
                out.flashes.push_back(frame.time);
            light = now;
        }
        const size_t due = static_cast<size_t>(clock * kRate) * 4;
        while (read < due) {
            const size_t n = decoder->ReadAudio(pcm.data(), std::min(pcm.size(), due - read));
            if (n == 0)
                break;
            // A beep begins loud (a quarter of full scale) after 10 ms of quiet; left channel.
            for (size_t b = 0; b + 3 < n; b += 4, ++sample) {
                const auto v = static_cast<int16_t>(pcm[b] | pcm[b + 1] << 8);
                if (std::abs(v) >= 8192) {
                    if (quiet >= kRate / 100)
                        out.beeps.push_back(static_cast<double>(sample) / kRate);
                    quiet = 0;
                } else {
                    ++quiet;
                }
            }
            read += n;
        }
        if (decoder->VideoFinished() && decoder->AudioFinished()) {
            out.endedAt = clock;
            break;
        }
    }
    return out;
}

class FlashMovies : public ::testing::TestWithParam<SyncMovie> {
protected:
    static void SetUpTestSuite() { yf::codec::ShowCodecLibraryMessages(false); }
};

TEST_P(FlashMovies, EachFlashIsDueWithItsBeep) {
    yf::test::HangGuard guard(std::chrono::seconds(300), "playing a flash movie");
    const SyncMovie& movie = GetParam();
    const std::vector<double> times = yf::test::FlashTimes(movie.name);
    ASSERT_FALSE(times.empty()) << "the flash movies are not built: "
                                << yf::test::BuiltFlashMovie(movie.name);
    std::string path = yf::test::BuiltFlashMovie(movie.name);
    yf::test::TempDir dir;
    if (movie.lostSeconds > 0.0) {
        std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
        ASSERT_GT(yf::test::ZeroPsSound(&bytes, movie.lostFrom, movie.lostFrom + movie.lostSeconds),
                  static_cast<size_t>(movie.lostSeconds * 5));
        dir.Write("damaged.mpg", bytes);
        path = dir.File("damaged.mpg");
    }
    const Heard heard = Play(path);
    std::string seen = "flashes at";
    for (double t : heard.flashes)
        seen += " " + std::to_string(t);
    seen += "; beeps at";
    for (double t : heard.beeps)
        seen += " " + std::to_string(t);
    ASSERT_EQ(heard.flashes.size(), times.size()) << seen;
    ASSERT_EQ(heard.beeps.size(), times.size()) << seen;
    for (size_t i = 0; i < times.size(); ++i) {
        // At its time on the clock, give or take what the muxer made of the streams' starts, and
        // with its beep.
        EXPECT_NEAR(heard.flashes[i], times[i], 0.03) << "flash " << i << "; " << seen;
        EXPECT_NEAR(heard.flashes[i], heard.beeps[i], 0.025) << "flash " << i << "; " << seen;
    }
    // The movie ends where its streams do (its last flash a second or two before).
    EXPECT_GT(heard.endedAt, times.back() + 0.4);
    EXPECT_LT(heard.endedAt, times.back() + 2.5);
}

INSTANTIATE_TEST_SUITE_P(Movies, FlashMovies, ::testing::ValuesIn(yf::test::SyncMovies()),
                         [](const ::testing::TestParamInfo<yf::test::SyncMovie>& info) {
                             return yf::test::SyncMovieTestName(info.param);
                         });

} // namespace movie_sync
