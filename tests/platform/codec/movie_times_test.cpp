// The movie's time rules on made-up runs of stamps: the sound's samples back to back, moved only by
// a step its next stamp bears out (a gap as silence, an overlap cut in full, silence not yet played
// taken back first), never by one damaged stamp nor by stamps that run at another pace; a step the
// picture packets make alike is a shift of the file's clock that moves the pictures with the sound;
// the clock's 0 at the earlier start, however far apart the streams start; pictures judged by their
// own run only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/movie_times.h"

// Named, as the suite's files build as one unit.
namespace movie_times {

using yf::codec::MovieFrame;
using yf::codec::MovieTimes;
using yf::codec::StampKind;

// Sound of 1,000 sample frames a second, one 16-bit channel: a frame of the run is 100 samples
// (0.1 s), each sample its frame's number (1 for the first).
constexpr int kRate = 1000;
constexpr int kFrameSamples = 100;
constexpr double kFrame = 0.1;
constexpr double kPicture = 1.0 / 30.0;

MovieTimes::Setup SetupFor(bool sound, double headerLength = MovieTimes::kNone) {
    MovieTimes::Setup setup;
    setup.hasSound = sound;
    setup.headerLength = headerLength;
    setup.rate = kRate;
    setup.frameBytes = 2;
    return setup;
}

std::vector<uint8_t> Frame(int number) {
    std::vector<uint8_t> pcm;
    for (int i = 0; i < kFrameSamples; ++i) {
        pcm.push_back(static_cast<uint8_t>(number));
        pcm.push_back(0);
    }
    return pcm;
}

// What the PCM put out holds, as runs: "1x100 0x1000 2x100" ...
std::string Runs(const std::vector<uint8_t>& pcm) {
    std::string out;
    size_t i = 0;
    while (i + 1 < pcm.size()) {
        const uint8_t v = pcm[i];
        size_t n = 0;
        while (i + 1 < pcm.size() && pcm[i] == v) {
            ++n;
            i += 2;
        }
        out += (out.empty() ? "" : " ") + std::to_string(v) + "x" + std::to_string(n);
    }
    return out;
}

std::vector<double> Clock(MovieTimes& times) {
    std::vector<double> clock;
    for (const MovieFrame& f : times.ReadyPictures())
        clock.push_back(f.time);
    return clock;
}

struct SoundCase {
    const char* name;
    std::vector<double> stamps; // of frames 1, 2, ... (file seconds; NaN none), each a packet of its own
    const char* heard;          // the PCM put out, as runs
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundStamps : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundStamps, TheSamplesPlayBackToBackUnlessAStepStands) {
    // A header's length of 30 s covers every gap here.
    MovieTimes times(SetupFor(true, 30.0));
    // Pictures from 0 so that the clock's 0 is 0.
    for (int i = 0; i < 3; ++i) {
        times.NotePicturePacket(i * kPicture, i * kPicture, 1000000 + i);
        times.AddPicture(MovieFrame{}, StampKind::Own, i * kPicture, 1000000 + i);
    }
    int number = 0;
    for (double stamp : GetParam().stamps) {
        ++number;
        times.AddSound(Frame(number), stamp, number, kFrame);
    }
    times.EndSound();
    EXPECT_EQ(Runs(times.ReadySound()), GetParam().heard);
}

const double kNo = MovieTimes::kNone;

INSTANTIATE_TEST_SUITE_P(
    Runs, SoundStamps,
    ::testing::Values(
        SoundCase{"BackToBack", {0.0, 0.1, 0.2, 0.3}, "1x100 2x100 3x100 4x100"},
        // Stamps a little off the samples play on back to back.
        SoundCase{"WithinTheSlack", {0.0, 0.105, 0.2, 0.31}, "1x100 2x100 3x100 4x100"},
        // A gap the next stamp goes on from plays as silence of its length, however long.
        SoundCase{"Gap", {0.0, 0.1, 1.2, 1.3}, "1x100 2x100 0x1000 3x100 4x100"},
        SoundCase{"LongPause", {0.0, 0.1, 12.2, 12.3}, "1x100 2x100 0x12000 3x100 4x100"},
        // An overlap the next stamp goes on from is cut in full, over as many frames as it spans.
        SoundCase{"Overlap", {0.0, 0.1, 0.15, 0.25}, "1x100 2x100 3x50 4x100"},
        SoundCase{
            "LongOverlap", {0.0, 0.1, 0.2, 0.3, 0.05, 0.15, 0.25, 0.35}, "1x100 2x100 3x100 4x100 8x50"},
        // A stamp the next contradicts is damage: its frame plays back to back.
        SoundCase{"DamagedStamp", {0.0, 0.1, 500.2, 0.3, 0.4}, "1x100 2x100 3x100 4x100 5x100"},
        SoundCase{"DamagedStampBack", {0.0, 0.1, 0.0, 0.3, 0.4}, "1x100 2x100 3x100 4x100 5x100"},
        // Frames without a stamp of their own neither judge a step nor bear it out.
        SoundCase{"DamagedStampBeforeUnstamped",
                  {0.0, 0.1, 5.2, kNo, kNo, 0.5},
                  "1x100 2x100 3x100 4x100 5x100 6x100"},
        // Stamps that run at another pace than the samples never move them.
        SoundCase{"StampsOfAnotherPace",
                  {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75},
                  "1x100 2x100 3x100 4x100 5x100 6x100 7x100"},
        SoundCase{"StampsOfTwiceThePace", {0.0, 0.2, 0.4, 0.6, 0.8}, "1x100 2x100 3x100 4x100 5x100"},
        // Stamps of a slower pace, each a step the judges after it never bear out: the frames
        // play in their order.
        SoundCase{"StampsOfASlowerPace",
                  {0.0, 0.07, 0.14, 0.21, 0.28, 0.35, 0.42, 0.49, 0.56, 0.63, 0.7, 0.77},
                  "1x100 2x100 3x100 4x100 5x100 6x100 7x100 8x100 9x100 10x100 11x100 12x100"},
        // A last step that no stamp bears out plays back to back.
        SoundCase{"LastStep", {0.0, 0.1, 3.2}, "1x100 2x100 3x100"},
        // The sound starts later than the pictures: silence before it.
        SoundCase{"LateStart", {0.5, 0.6}, "0x500 1x100 2x100"},
        SoundCase{"StartAfterTwelveSeconds", {12.0, 12.1}, "0x12000 1x100 2x100"},
        // A first stamp the next contradicts: the start is where the next puts it.
        SoundCase{"DamagedStart", {0.5 + 4096.0, 0.6, 0.7}, "0x500 1x100 2x100 3x100"}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// Adds the sound frames of the stamps, numbered on from *number, each a packet of its own.
void AddFrames(MovieTimes& times, const std::vector<double>& stamps, int* number) {
    for (double stamp : stamps) {
        ++*number;
        times.AddSound(Frame(*number), stamp, *number, kFrame);
    }
}

// One picture at 0, so that the clock's 0 is 0, and no more.
void StartPictures(MovieTimes& times) {
    times.NotePicturePacket(0.0, 0.0, 1000);
    times.AddPicture(MovieFrame{}, StampKind::Own, 0.0, 1000);
    times.EndPictures();
}

// Silence that would take the sound more than the bound past what the header and the picture
// packets read cover does not stand: the sound plays back to back.
TEST(SoundStampsBound, AGapNothingElseCoversPlaysBackToBack) {
    MovieTimes times(SetupFor(true));
    StartPictures(times);
    int number = 0;
    AddFrames(times, {0.0, 0.1, 20.2, 20.3}, &number);
    times.EndSound();
    EXPECT_EQ(Runs(times.ReadySound()), "1x100 2x100 3x100 4x100");
}

// Sound where nothing in the file bears out any time (no stamp of either stream, no length): the
// bound runs from the start, and the samples play from there.
TEST(SoundStampsBound, SoundWithoutAnyTimePlaysFromTheStart) {
    MovieTimes times(SetupFor(true));
    times.NotePicturePacket(MovieTimes::kNone, MovieTimes::kNone, 1000);
    times.AddPicture(MovieFrame{}, StampKind::None, MovieTimes::kNone, 1000);
    times.EndPictures();
    int number = 0;
    AddFrames(times, {MovieTimes::kNone, MovieTimes::kNone, MovieTimes::kNone}, &number);
    times.EndSound();
    EXPECT_EQ(Runs(times.ReadySound()), "1x100 2x100 3x100");
}

// A sound whose stamps start past the bound when nothing but the pictures' start covers the movie
// (no length, too few picture packets read to tell how far they go) starts with the movie.
TEST(SoundStampsBound, ASoundStartingPastTheBoundOfTheMovieStartStartsAtZero) {
    MovieTimes times(SetupFor(true));
    StartPictures(times);
    int number = 0;
    AddFrames(times, {100.0, 100.1, 100.2}, &number);
    times.EndSound();
    EXPECT_EQ(Runs(times.ReadySound()), "1x100 2x100 3x100");
}

// A gap the file's length covers plays as silence of its length, up to the most put out at once.
TEST(SoundStampsBound, AGapPlaysAsSilenceUpToTheMostPutOutAtOnce) {
    MovieTimes times(SetupFor(true, 2000.0));
    StartPictures(times);
    int number = 0;
    AddFrames(times, {0.0, 0.1, 20.2, 20.3, 20.4, 1500.2, 1500.3, 1500.4}, &number);
    times.EndSound();
    const std::string silence = std::to_string(static_cast<int>(20.0 * kRate));
    const std::string most = std::to_string(static_cast<int>(MovieTimes::kMaxSilence * kRate));
    EXPECT_EQ(Runs(times.ReadySound()),
              "1x100 2x100 0x" + silence + " 3x100 4x100 5x100 0x" + most + " 6x100 7x100 8x100");
}

// The PCM's owner: what it was handed, of which it has played `played` sample frames.
struct Owner {
    std::vector<uint8_t> pcm;
    int64_t played = 0;

    int64_t TakeBack(int64_t from, int64_t to, int64_t frames) {
        const int64_t taken = std::clamp<int64_t>(std::min(frames, to - std::max(from, played)), 0, frames);
        pcm.erase(pcm.begin() + 2 * (to - taken), pcm.begin() + 2 * to);
        return taken;
    }
};

// The stamps come back after a step that stood (one stretch of the sound's stamps moved by 2 s):
// the silence put out for it and not yet played is taken back, so that the sound after it moves
// back to its stamps; what has been played of it is cut from the sound to come.
TEST(SoundStampsTakeBack, StampsComingBackTakeBackTheSilenceNotYetPlayed) {
    struct Case {
        int64_t played; // sample frames the owner has played when the stamps come back
        const char* heard;
    };
    for (const Case& c :
         {Case{0, "1x100 2x100 3x100 4x100 5x100 6x100 7x100 8x100 9x100 10x100 11x100 12x100 13x100 14x100 "
                  "15x100 16x100"},
          Case{1200, "1x100 2x100 0x1000 3x100 4x100 15x100 16x100"}}) {
        SCOPED_TRACE(c.played);
        Owner owner;
        MovieTimes::Setup setup = SetupFor(true, 30.0);
        setup.takeBack = [&owner](int64_t from, int64_t to, int64_t frames) {
            return owner.TakeBack(from, to, frames);
        };
        MovieTimes times(setup);
        StartPictures(times);
        int number = 0;
        AddFrames(times, {0.0, 0.1, 2.2, 2.3}, &number);
        std::vector<uint8_t>& out = times.ReadySound();
        owner.pcm.insert(owner.pcm.end(), out.begin(), out.end());
        out.clear();
        ASSERT_EQ(Runs(owner.pcm), "1x100 2x100 0x2000 3x100 4x100");
        owner.played = c.played;
        AddFrames(times, {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5}, &number);
        times.EndSound();
        owner.pcm.insert(owner.pcm.end(), out.begin(), out.end());
        EXPECT_EQ(Runs(owner.pcm), c.heard);
    }
}

// A step that the picture packets make alike at one place is a shift of the file's clock: the
// sound plays on back to back, and the pictures from there on are moved with it.
TEST(MovieTimesShift, AStepBothStreamsMakeAtOnePlaceMovesNeither) {
    MovieTimes times(SetupFor(true, 30.0));
    int64_t pos = 0;
    int number = 0;
    auto picture = [&](double stamp) {
        times.NotePicturePacket(stamp, stamp, ++pos);
        times.AddPicture(MovieFrame{}, StampKind::Own, stamp, pos);
    };
    auto sound = [&](double stamp) { times.AddSound(Frame(++number), stamp, ++pos, kFrame); };
    // 0.0 .. 0.3: in step.
    for (int i = 0; i < 3; ++i) {
        sound(i * kFrame);
        picture(3 * i * kPicture);
        picture((3 * i + 1) * kPicture);
        picture((3 * i + 2) * kPicture);
    }
    // From 0.3 s on, every stamp of both streams lies 4 s later (a cluster's time damaged).
    for (int i = 3; i < 6; ++i) {
        sound(i * kFrame + 4.0);
        picture(3 * i * kPicture + 4.0);
        picture((3 * i + 1) * kPicture + 4.0);
        picture((3 * i + 2) * kPicture + 4.0);
    }
    // And back.
    for (int i = 6; i < 9; ++i) {
        sound(i * kFrame);
        picture(3 * i * kPicture);
        picture((3 * i + 1) * kPicture);
        picture((3 * i + 2) * kPicture);
    }
    times.EndPictures();
    times.EndSound();
    EXPECT_EQ(Runs(times.ReadySound()), "1x100 2x100 3x100 4x100 5x100 6x100 7x100 8x100 9x100");
    const std::vector<double> clock = Clock(times);
    ASSERT_EQ(clock.size(), 27u);
    for (size_t i = 0; i < clock.size(); ++i)
        EXPECT_NEAR(clock[i], static_cast<double>(i) * kPicture, 1e-6) << i;
}

// The clock's 0 is the earlier start, however far apart the streams start; a stream starting more
// than the bound past what the header and the other stream cover starts with the other.
TEST(MovieTimesOrigin, TheEarlierStartIsZero) {
    struct Case {
        double video, sound, headerLength;
        double firstPicture; // its clock time
        size_t silence;      // sample frames before the sound
    };
    for (const Case& c :
         {Case{5.0, 6.0, kNo, 0.0, 1000}, Case{6.0, 5.0, kNo, 1.0, 0}, Case{0.0, 12.0, 20.0, 0.0, 12000},
          Case{3600.0, 0.0, 20.0, 0.0, 0}, Case{0.0, 100.0, kNo, 0.0, 0}}) {
        SCOPED_TRACE(std::to_string(c.video) + " " + std::to_string(c.sound));
        MovieTimes times(SetupFor(true, c.headerLength));
        for (int i = 0; i < 3; ++i)
            times.AddSound(Frame(i + 1), c.sound + i * kFrame, i + 1, kFrame);
        for (int i = 0; i < 3; ++i) {
            times.NotePicturePacket(c.video + i * kPicture, c.video + i * kPicture, 100 + i);
            times.AddPicture(MovieFrame{}, StampKind::Own, c.video + i * kPicture, 100 + i);
        }
        times.EndSound();
        times.EndPictures();
        ASSERT_TRUE(times.OriginKnown());
        ASSERT_EQ(times.ReadyPictures().size(), 3u);
        EXPECT_NEAR(times.ReadyPictures().front().time, c.firstPicture, 1e-9);
        const std::vector<uint8_t>& pcm = times.ReadySound();
        size_t silence = 0;
        while (2 * silence < pcm.size() && pcm[2 * silence] == 0)
            ++silence;
        EXPECT_EQ(silence, c.silence);
    }
}

// Pictures are judged by their own run: the sound's end, however far before them, neither cuts
// nor moves pictures whose own stamps run on; a gap of more than the bound that neither the header
// nor the sound covers is shown as a frame.
TEST(MovieTimesPictures, PicturesOutlastingTheSoundKeepTheirTimes) {
    MovieTimes times(SetupFor(true, 25.0));
    for (int i = 0; i < 20; ++i)
        times.AddSound(Frame(1), i * kFrame, i + 1, kFrame);
    times.EndSound();
    for (int i = 0; i < 750; ++i) {
        times.NotePicturePacket(i * kPicture, i * kPicture, 100 + i);
        times.AddPicture(MovieFrame{}, StampKind::Own, i * kPicture, 100 + i);
    }
    times.EndPictures();
    const std::vector<double> clock = Clock(times);
    ASSERT_EQ(clock.size(), 750u);
    EXPECT_NEAR(clock.back(), 749 * kPicture, 1e-6);

    MovieTimes silent(SetupFor(false));
    int64_t pos = 0;
    for (double t : {0.0, 1.0 / 30.0, 2.0 / 30.0, 40.0, 40.0 + 1.0 / 30.0, 40.0 + 2.0 / 30.0}) {
        silent.NotePicturePacket(t, t, ++pos);
        silent.AddPicture(MovieFrame{}, StampKind::Own, t, pos);
    }
    silent.EndSound();
    silent.EndPictures();
    const std::vector<double> silentClock = Clock(silent);
    ASSERT_EQ(silentClock.size(), 6u);
    EXPECT_NEAR(silentClock[3], 3.0 / 30.0, 1e-9);
    EXPECT_NEAR(silentClock[5], 5.0 / 30.0, 1e-9);
}

} // namespace movie_times
