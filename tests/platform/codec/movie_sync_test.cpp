// Legitimate movies of ordinary sizes whose pictures flash white where their sound beeps (made at
// build time by tests/support/make_flash_movies.sh): on the movie's one clock, each flash is due
// with its beep, whatever lies between the streams' starts, in a gap or a pause of the sound's
// stamps or in sound lost to damage; a flash where the movie has no sound (before the sound starts,
// after it has ended, in a silent movie) is due at its time; a title card lasts its length, and the
// movie ends with the later stream's end. The clock steps a millisecond at a time, and the sound is
// read up to it as the player's soundtrack reads it.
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
    std::vector<double> darks;   // and of those that end one
    std::vector<double> beeps;   // the clock where each beep begins in the sound
    double endedAt = -1.0;
};

// Plays the movie on the stepped clock for `seconds` at most.
Heard Play(const std::string& path, double seconds) {
    Heard out;
    auto decoder = MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start())
        return out;
    MovieFrame frame;
    std::vector<uint8_t> pcm(8192);
    size_t read = 0, quiet = kRate;
    int64_t sample = 0;
    bool light = false;
    for (int step = 0; step * kStep < seconds; ++step) {
        const double clock = step * kStep;
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000))) {
            const bool now = Light(frame);
            if (now && !light)
                out.flashes.push_back(frame.time);
            if (!now && light)
                out.darks.push_back(frame.time);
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
    const yf::test::FlashMovie made = yf::test::ReadFlashMovie(movie.name);
    ASSERT_FALSE(made.flashes.empty())
        << "the flash movies are not built: " << yf::test::BuiltFlashMovie(movie.name);
    std::string path = yf::test::BuiltFlashMovie(movie.name);
    yf::test::TempDir dir;
    if (movie.lostSeconds > 0.0) {
        std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
        ASSERT_GT(yf::test::ZeroPsSound(&bytes, movie.lostFrom, movie.lostFrom + movie.lostSeconds),
                  static_cast<size_t>(movie.lostSeconds * 5));
        dir.Write("damaged.mpg", bytes);
        path = dir.File("damaged.mpg");
    }
    // Two seconds past the later stream's end.
    const Heard heard = Play(path, made.End() + 2.0);
    std::string seen = "flashes at";
    for (double t : heard.flashes)
        seen += " " + std::to_string(t);
    seen += "; beeps at";
    for (double t : heard.beeps)
        seen += " " + std::to_string(t);
    seen += "; ended at " + std::to_string(heard.endedAt);
    std::vector<size_t> beeping; // the flashes with a beep
    for (size_t i = 0; i < made.flashes.size(); ++i)
        if (made.flashes[i].beep)
            beeping.push_back(i);
    // Picture minus sound (or minus its time, where there is no sound), for each flash.
    std::string offsets;
    for (size_t i = 0, b = 0; i < made.flashes.size() && i < heard.flashes.size(); ++i) {
        const bool withBeep = made.flashes[i].beep && b < heard.beeps.size();
        const double offset = heard.flashes[i] - (withBeep ? heard.beeps[b++] : made.flashes[i].time);
        offsets +=
            " " + std::to_string(static_cast<int>(std::lround(offset * 1000.0))) + (withBeep ? "" : "*");
    }
    std::printf("%s: picture minus sound (* minus its time), ms:%s\n", movie.name, offsets.c_str());
    ASSERT_EQ(heard.flashes.size(), made.flashes.size()) << seen;
    ASSERT_EQ(heard.beeps.size(), beeping.size()) << seen;
    for (size_t i = 0; i < made.flashes.size(); ++i) {
        // At its time on the clock, give or take what the muxer made of the streams' starts.
        EXPECT_NEAR(heard.flashes[i], made.flashes[i].time, 0.03) << "flash " << i << "; " << seen;
    }
    for (size_t b = 0; b < beeping.size(); ++b) {
        EXPECT_NEAR(heard.flashes[beeping[b]], heard.beeps[b], 0.025)
            << "flash " << beeping[b] << "; " << seen;
    }
    // Each flash lasts its length, a title card too: a picture at most either way.
    ASSERT_EQ(heard.darks.size(), made.flashes.size()) << seen;
    for (size_t i = 0; i < made.flashes.size(); ++i) {
        EXPECT_NEAR(heard.darks[i] - heard.flashes[i], made.flashes[i].length, 0.045)
            << "flash " << i << "; " << seen;
    }
    // The movie ends with the later stream's end: its last picture's time or its sound's end.
    EXPECT_NEAR(heard.endedAt, made.End(), 0.1) << seen;
}

INSTANTIATE_TEST_SUITE_P(Movies, FlashMovies, ::testing::ValuesIn(yf::test::SyncMovies()),
                         [](const ::testing::TestParamInfo<yf::test::SyncMovie>& info) {
                             return yf::test::SyncMovieTestName(info.param);
                         });

} // namespace movie_sync
