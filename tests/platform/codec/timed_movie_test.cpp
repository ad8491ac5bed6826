// Legitimate movies of variable picture rate, as encoders leave them when they drop repeated
// pictures, and whose streams start at different times (made at build time by
// tests/support/make_timed_movies.sh, each picture showing its number): on the movie's one clock
// every picture is shown at its own time, whatever the gap before it, the sound starts at its own
// time after silence, and the movie ends when both streams have. A gap is never taken for a
// damaged stamp.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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
    const char* name;         // in the build's tests/timed_movies
    double length;            // seconds on the movie's clock until both streams have ended
    bool (*kept)(int number); // the source's pictures the file holds
    double videoStart = 0.0;  // the time of the source's picture 0 on the movie's clock
    double soundStart = 0.0;  // the time the tone starts on the movie's clock; below 0: silent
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
bool KeptInTwoSeconds(int number) {
    return number < 60;
}
// A title card held a second.
bool KeptInTitle(int number) {
    return number == 0 || (number >= 30 && number < 90);
}
// Two seconds, then the last picture after a 3 s still.
bool KeptInLastStill(int number) {
    return number < 60 || number == 150;
}
// Held 7 pictures a second, and a still from 1 s to 3 s.
bool KeptInHolds(int number) {
    return number < 150 && !(number > 30 && number < 90) && number % 30 < 23;
}

// The first sample of the tone in the PCM (16-bit stereo), in seconds; -1 none.
double ToneStart(const std::vector<uint8_t>& pcm) {
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const auto sample = static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8);
        if (sample > 1000 || sample < -1000)
            return static_cast<double>(i / 4) / 44100.0;
    }
    return -1.0;
}

// A picture as it was first shown: its number, the time it carried and the clock then.
struct Shown {
    int number;
    double time;
    double clock;
};

class TimedMovies : public ::testing::TestWithParam<TimedMovie> {};

std::string TestName(const ::testing::TestParamInfo<TimedMovie>& info) {
    std::string name = info.param.name;
    name[0] = static_cast<char>(std::toupper(name[0]));
    name[name.find('.')] = '_';
    return name;
}

TEST_P(TimedMovies, ShowEachPictureAtItsOwnTimeAndEndAtTheirLength) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "playing a timed movie");
    const TimedMovie& movie = GetParam();
    auto decoder = MovieDecoder::Open(yf::test::BuiltTimedMovie(movie.name), nullptr);
    ASSERT_NE(decoder, nullptr) << "the timed movies are not built: "
                                << yf::test::BuiltTimedMovie(movie.name);
    ASSERT_EQ(decoder->HasAudio(), movie.soundStart >= 0.0);
    ASSERT_TRUE(decoder->Start());

    // The clock steps a quarter of a frame at a time, the sound is read up to it, as the player's
    // soundtrack reads it, and each due picture is taken; 30 s of clock at most.
    std::vector<Shown> shown;
    MovieFrame frame;
    std::vector<uint8_t> pcm, sound;
    size_t soundBytes = 0;
    double endedAt = -1.0;
    for (int step = 0; step * kStep < 30.0; ++step) {
        const double clock = step * kStep;
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            shown.push_back(Shown{yf::test::TimedPictureNumber(frame), frame.time, clock});
        const size_t due = static_cast<size_t>(clock * kSoundBytesPerSecond) & ~size_t{3};
        pcm.resize(due > soundBytes ? due - soundBytes : 0);
        const size_t read = decoder->ReadAudio(pcm.data(), pcm.size());
        sound.insert(sound.end(), pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(read));
        soundBytes += read;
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
        const double due = s.number * kFrame + movie.videoStart;
        const bool inTime =
            std::abs(s.time - due) <= kFrame && s.clock >= due - kFrame && s.clock <= due + kFrame;
        if (!inTime && late++ < 5)
            ADD_FAILURE() << "picture " << s.number << " (due at " << due << " s) carries " << s.time
                          << " s and was shown at " << s.clock << " s";
    }
    EXPECT_EQ(late, 0);
    EXPECT_NEAR(endedAt, movie.length, 0.1);
    // The tone starts at its time on the same clock, after silence where it starts later.
    if (movie.soundStart >= 0.0) {
        EXPECT_NEAR(ToneStart(sound), movie.soundStart, kFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Legitimate, TimedMovies,
                         ::testing::Values(TimedMovie{"still.mp4", 9.0, KeptInStill},
                                           TimedMovie{"still.avi", 9.0, KeptInStill},
                                           TimedMovie{"still.asf", 9.0, KeptInStill, 0.0, 0.046},
                                           TimedMovie{"slides.mp4", 20.0, KeptInSlides},
                                           TimedMovie{"slides.avi", 20.0, KeptInSlides},
                                           TimedMovie{"slides.asf", 20.0, KeptInSlides, 0.0, 0.046}),
                         TestName);

// The times as the files carry them (ffprobe -show_frames). Where the sound's encoder delays it, the
// file says so: AAC's 1024 samples are cut where MP4 marks them, and Matroska moves the pictures
// with them (0.046 s); MP2's own delay (0.022 s) is in the sound. In ASF the WMA decoder's first
// sound bears a time 0.092 s after the file's first sound packet, and the pictures come by their
// own times from 0.046 s (the muxer starts them after the sound): the clock starts with the
// pictures, and the tone comes 0.046 s after the picture it was made with (the still and slides
// movies above too).
INSTANTIATE_TEST_SUITE_P(StreamsStartingApart, TimedMovies,
                         ::testing::Values(
                             // The sound from 0.5 s.
                             TimedMovie{"late_sound.mp4", 2.5, KeptInTwoSeconds, 0.0, 0.5},
                             TimedMovie{"late_sound.mkv", 2.5, KeptInTwoSeconds, 0.0, 0.5},
                             TimedMovie{"late_sound.asf", 2.5, KeptInTwoSeconds, 0.0, 0.546},
                             TimedMovie{"late_sound.mpg", 2.5, KeptInTwoSeconds, 0.0, 0.5},
                             TimedMovie{"late_sound.ts", 2.5, KeptInTwoSeconds, 0.0, 0.5},
                             // The pictures from 0.5 s.
                             TimedMovie{"early_sound.mp4", 2.5, KeptInTwoSeconds, 0.5, 0.0},
                             TimedMovie{"early_sound.mkv", 2.5, KeptInTwoSeconds, 0.546, 0.046},
                             TimedMovie{"early_sound.asf", 2.5, KeptInTwoSeconds, 0.454, 0.0},
                             TimedMovie{"early_sound.mpg", 2.5, KeptInTwoSeconds, 0.5, 0.0},
                             TimedMovie{"early_sound.ts", 2.5, KeptInTwoSeconds, 0.5, 0.0},
                             // A title card held 1 s before the sound starts.
                             TimedMovie{"title.mp4", 3.0, KeptInTitle, 0.0, 1.0},
                             TimedMovie{"title.mkv", 3.0, KeptInTitle, 0.0, 1.0},
                             TimedMovie{"title.asf", 3.0, KeptInTitle, 0.0, 1.046},
                             TimedMovie{"title.mpg", 3.0, KeptInTitle, 0.0, 1.0},
                             TimedMovie{"title.ts", 3.0, KeptInTitle, 0.0, 1.0},
                             // Slides 5 s apart, the sound from 3 s.
                             TimedMovie{"slides_late.mp4", 20.0, KeptInSlides, 0.0, 3.0},
                             TimedMovie{"slides_late.mpg", 20.0, KeptInSlides, 0.0, 3.0},
                             // The last picture after a 3 s still, past the sound's end or in a silent movie.
                             TimedMovie{"last_still.mp4", 5.0, KeptInLastStill, 0.0, 0.0},
                             TimedMovie{"last_still.avi", 5.0, KeptInLastStill, 0.0, 0.0},
                             TimedMovie{"last_still.asf", 5.0, KeptInLastStill, 0.0, 0.046},
                             TimedMovie{"last_still.mpg", 5.0, KeptInLastStill, 0.0, 0.0},
                             TimedMovie{"last_still.ts", 5.0, KeptInLastStill, 0.0, 0.0},
                             TimedMovie{"last_still_silent.mp4", 5.0, KeptInLastStill, 0.0, -1.0},
                             TimedMovie{"last_still_silent.avi", 5.0, KeptInLastStill, 0.0, -1.0},
                             TimedMovie{"last_still_silent.asf", 5.0, KeptInLastStill, 0.0, -1.0},
                             TimedMovie{"last_still_silent.mpg", 5.0, KeptInLastStill, 0.0, -1.0},
                             TimedMovie{"last_still_silent.ts", 5.0, KeptInLastStill, 0.0, -1.0},
                             // Times from 1 h.
                             TimedMovie{"hour.mpg", 2.0, KeptInTwoSeconds, 0.0, 0.0},
                             TimedMovie{"hour.ts", 2.0, KeptInTwoSeconds, 0.0, 0.0},
                             TimedMovie{"hour.asf", 2.0, KeptInTwoSeconds, 0.0, 0.046},
                             TimedMovie{"hour_silent.mpg", 2.0, KeptInTwoSeconds, 0.0, -1.0},
                             // H.264 with B-frames and holds; in the AVI no picture has a time of its own,
                             // and the times inferred from its decoding order, which start two pictures late
                             // (the decoder's reordering delay), are moved back to the first packet's.
                             TimedMovie{"bframes.mp4", 5.0, KeptInHolds, 0.0, 0.0},
                             TimedMovie{"bframes.avi", 5.0, KeptInHolds, 0.0, 0.0}),
                         TestName);

} // namespace timed_movies
