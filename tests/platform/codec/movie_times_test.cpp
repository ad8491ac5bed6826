// The movie's time rules on made-up runs of stamps: each sound frame where its stamp puts it (a
// gap as silence, an overlap cut), a stamp its successors contradict played back to back, a start
// the stamps after it contradict moved where they put it; the clock's 0 at the earlier start, a
// stream starting further than the bound from the other moved to it; a picture past the sound's
// end by more than the bound shown at that end.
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

MovieTimes::Setup SetupFor(bool sound) {
    MovieTimes::Setup setup;
    setup.hasSound = sound;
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

struct SoundCase {
    const char* name;
    std::vector<double> stamps; // of frames 1, 2, ... (file seconds)
    const char* heard;          // the PCM put out, as runs
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundStamps : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundStamps, EachFrameGoesWhereItsStampsPutIt) {
    MovieTimes times(SetupFor(true));
    // Pictures from 0 so that the clock's 0 is 0.
    for (int i = 0; i < 3; ++i)
        times.AddPicture(MovieFrame{}, StampKind::Own, i / 30.0);
    int number = 0;
    for (double stamp : GetParam().stamps)
        times.AddSound(Frame(++number), StampKind::Own, stamp, kFrame);
    times.EndSound();
    EXPECT_EQ(Runs(times.ReadySound()), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SoundStamps,
    ::testing::Values(
        SoundCase{"BackToBack", {0.0, 0.1, 0.2, 0.3}, "1x100 2x100 3x100 4x100"},
        // Stamps a little off the frames' lengths play on back to back.
        SoundCase{"WithinTheSlack", {0.0, 0.105, 0.2, 0.31}, "1x100 2x100 3x100 4x100"},
        // A gap the next stamps go on from plays as silence of its length.
        SoundCase{"Gap", {0.0, 0.1, 1.2, 1.3}, "1x100 2x100 0x1000 3x100 4x100"},
        // An overlap the next stamps go on from is cut from the later frame.
        SoundCase{"Overlap", {0.0, 0.1, 0.15, 0.25}, "1x100 2x100 3x50 4x100"},
        // A stamp the next contradicts is damage: its frame plays back to back.
        SoundCase{"DamagedStamp", {0.0, 0.1, 500.2, 0.3, 0.4}, "1x100 2x100 3x100 4x100 5x100"},
        SoundCase{"DamagedStampBack", {0.0, 0.1, 0.0, 0.3, 0.4}, "1x100 2x100 3x100 4x100 5x100"},
        // The sound starts later than the pictures: silence before it.
        SoundCase{"LateStart", {0.5, 0.6}, "0x500 1x100 2x100"},
        // A first stamp the next contradicts: the start is where the next puts it.
        SoundCase{"DamagedStart", {0.5 + 4096.0, 0.6, 0.7}, "0x500 1x100 2x100 3x100"},
        // A gap longer than the bound, though the next stamps go on from it, plays back to back.
        SoundCase{"GapPastTheBound", {0.0, 0.1, 20.2, 20.3}, "1x100 2x100 3x100 4x100"}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// The clock's 0 is the earlier start; a stream starting more than the bound after the other
// starts with it.
TEST(MovieTimesOrigin, TheEarlierStartIsZeroAndAStreamTooFarStartsWithTheOther) {
    struct Case {
        double video, sound;
        double firstPicture; // its clock time
        size_t silence;      // sample frames before the sound
    };
    for (const Case& c : {Case{5.0, 6.0, 0.0, 1000}, Case{6.0, 5.0, 1.0, 0}, Case{0.0, 20.0, 0.0, 0},
                          Case{3600.0, 0.0, 0.0, 0}}) {
        SCOPED_TRACE(std::to_string(c.video) + " " + std::to_string(c.sound));
        MovieTimes times(SetupFor(true));
        for (int i = 0; i < 3; ++i)
            times.AddSound(Frame(i + 1), StampKind::Own, c.sound + i * kFrame, kFrame);
        for (int i = 0; i < 3; ++i)
            times.AddPicture(MovieFrame{}, StampKind::Own, c.video + i / 30.0);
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

// A run of pictures whose stamps lie more than the bound past the sound's end (a stream's times
// moved by damage) waits for the sound to end, then follows the pictures before it, never past
// the sound's end; in a silent movie a gap longer than the bound is taken as a frame.
TEST(MovieTimesPictures, PastTheSoundsEndByMoreThanTheBoundIsDamage) {
    MovieTimes times(SetupFor(true));
    times.AddPicture(MovieFrame{}, StampKind::Own, 0.0);
    times.AddPicture(MovieFrame{}, StampKind::Own, 1.0 / 30.0);
    for (int i = 0; i < 20; ++i)
        times.AddSound(Frame(1), StampKind::Own, i * kFrame, kFrame);
    for (int i = 0; i < 3; ++i)
        times.AddPicture(MovieFrame{}, StampKind::Own, 3600.0 + i / 30.0);
    EXPECT_TRUE(times.PictureWaitsForSound());
    times.EndSound();
    times.EndPictures();
    EXPECT_FALSE(times.PictureWaitsForSound());
    std::vector<double> clock;
    for (const MovieFrame& f : times.ReadyPictures())
        clock.push_back(f.time);
    ASSERT_EQ(clock.size(), 5u);
    EXPECT_NEAR(clock[1], 1.0 / 30.0, 1e-9);
    for (size_t i = 2; i < clock.size(); ++i) {
        EXPECT_GT(clock[i], clock[i - 1]) << i;
        EXPECT_LE(clock[i], times.SoundSeconds()) << i;
    }
    EXPECT_TRUE(MovieTimes::WithinBound(clock.back(), clock[clock.size() - 2], times.BorneOutEnd()));

    MovieTimes silent(SetupFor(false));
    for (double t : {0.0, 1.0 / 30.0, 2.0 / 30.0, 40.0, 40.0 + 1.0 / 30.0})
        silent.AddPicture(MovieFrame{}, StampKind::Own, t);
    silent.EndSound();
    silent.EndPictures();
    std::vector<double> silentClock;
    for (const MovieFrame& f : silent.ReadyPictures())
        silentClock.push_back(f.time);
    ASSERT_EQ(silentClock.size(), 5u);
    EXPECT_NEAR(silentClock[3], 3.0 / 30.0, 1e-9);
    EXPECT_NEAR(silentClock[4], 4.0 / 30.0, 1e-9);
}

} // namespace movie_times
