// The movie's clock over a soundtrack on a sound device whose clock the test moves, beside a
// program clock it moves too: the sound as heard, less the device's latency and the soundtrack's
// own silence, smoothed between readings, never back, and on after the sound's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "moved_clock.h"
#include "platform/codec/movie_decoder.h"
#include "platform/sound/sound_system.h"
#include "world/movie/movie_clock.h"
#include "world/movie/movie_soundtrack.h"

namespace {

constexpr double kLatency = 0.04;
constexpr double kBytesPerSecond = 176400.0;

TEST(MovieClock, IsTheSoundAsHeardLessTheLatencyAndTheSoundtracksOwnSilence) {
    yf::test::HangGuard guard(std::chrono::seconds(90), "the movie clock over a soundtrack");
    yf::test::TempDir dir;
    const std::string path = dir.File("tone.mpg");
    ASSERT_TRUE(yf::test::MakeMovie(path, 0.25, true));
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    auto decoder = yf::codec::MovieDecoder::Open(path, nullptr);
    ASSERT_NE(decoder, nullptr);
    YFMovieSoundtrack soundtrack;
    // Started before the decoder has given anything: the device's first stretch is the
    // soundtrack's own silence. The whole sound then goes into the buffer behind it before the
    // device moves (a quarter second fits within the lead).
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    ASSERT_TRUE(decoder->Start());
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->AudioFinished(); }));
    const double length = decoder->DecodedAudioSeconds();
    ASSERT_GT(length, 0.2);
    const double filler = YFMovieSoundtrack::kMinLeadBytes / kBytesPerSecond;

    YFMovieClock clock;
    clock.Start(&soundtrack);
    EXPECT_EQ(clock.Read(false), 0.0);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Sound);
    // The sound heard by the device's time (ms): the silence and the latency not counted.
    auto heardAt = [&](int ms) { return std::clamp(ms / 1000.0 - kLatency - filler, 0.0, length); };
    int deviceMs = 0;
    double last = 0.0;
    // Device and program clock together, 10 ms a step: the clock is the sound heard.
    auto together = [&](int untilMs) {
        while (deviceMs < untilMs) {
            sound->Advance(10);
            machine.Advance(10000);
            deviceMs += 10;
            const YFMovieSoundtrack::Heard heard = soundtrack.GetHeard();
            ASSERT_NEAR(heard.seconds, heardAt(deviceMs), 1.0 / 44100) << deviceMs;
            EXPECT_EQ(heard.latency, kLatency);
            const double now = clock.Read(false);
            ASSERT_GE(now, last) << deviceMs;
            ASSERT_LE(now, heard.seconds + YFMovieClock::kMaxLead) << deviceMs;
            last = now;
        }
    };
    together(200);
    EXPECT_EQ(last, 0.0); // the silence of its own and the latency: nothing of the movie heard
    together(340);
    EXPECT_NEAR(last, heardAt(deviceMs), 1e-9);
    EXPECT_GT(last, 0.05);

    // The device's position stands while the program's clock moves: the clock runs on from the
    // last reading, up to kMaxLead past it, then waits for the sound.
    const double stood = last;
    for (int i = 1; i <= 6; ++i) {
        machine.Advance(30000);
        const double now = clock.Read(false);
        EXPECT_NEAR(now, stood + std::min(0.03 * i, YFMovieClock::kMaxLead), 1e-9) << i;
        last = now;
    }
    // The sound comes on again behind the clock: the clock holds, never back, until it is passed.
    sound->Advance(10);
    machine.Advance(10000);
    deviceMs += 10;
    EXPECT_EQ(clock.Read(false), last);
    together(deviceMs + 100);
    EXPECT_NEAR(last, heardAt(deviceMs), 1e-9);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Sound);

    // Heard to its end (past the latency): the soundtrack has ended, and the clock goes on with
    // the program's clock from the sound's length.
    const int endMs = static_cast<int>((filler + length + kLatency) * 1000) + 10;
    while (deviceMs < endMs) {
        sound->Advance(10);
        machine.Advance(10000);
        deviceMs += 10;
        clock.Read(false);
    }
    ASSERT_TRUE(yf::test::WaitUntil([&] { return soundtrack.IsFinished(); }));
    const double atEnd = clock.Read(false);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::AfterSound);
    EXPECT_NEAR(atEnd, length, 0.011);
    machine.Advance(500000);
    EXPECT_NEAR(clock.Read(false), atEnd + 0.5, 1e-9);
    soundtrack.Stop();
    decoder.reset();
}

// A device that plays only the soundtrack's own silence, the decoder giving no sound (here it is
// never started), holds the clock at 0 for kStallSeconds; then it goes on with the program's clock.
TEST(MovieClock, GoesOnWithTheProgramsClockWhenTheDecoderGivesNoSound) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "the movie clock over a starved soundtrack");
    yf::test::TempDir dir;
    ASSERT_TRUE(yf::test::MakeMovie(dir.File("tone.mpg"), 0.25, true));
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    auto decoder = yf::codec::MovieDecoder::Open(dir.File("tone.mpg"), nullptr);
    ASSERT_NE(decoder, nullptr);
    YFMovieSoundtrack soundtrack;
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    YFMovieClock clock;
    clock.Start(&soundtrack);
    int ms = 0;
    for (; ms < 1000 * YFMovieClock::kStallSeconds; ms += 10) {
        sound->Advance(10);
        machine.Advance(10000);
        ASSERT_EQ(clock.Read(false), 0.0) << ms;
        ASSERT_EQ(clock.GetSource(), YFMovieClock::Source::Sound) << ms;
    }
    for (; ms < 1500; ms += 10) {
        sound->Advance(10);
        machine.Advance(10000);
        clock.Read(false);
    }
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Stalled);
    EXPECT_NEAR(clock.Read(false), 0.49, 0.011);
    machine.Advance(250000);
    EXPECT_NEAR(clock.Read(false), 0.74, 0.011);
    soundtrack.Stop();
}

// Without a soundtrack, and on a stepped clock with one, the clock is the program's own.
TEST(MovieClock, IsTheProgramsClockWithoutASoundtrackOrOnASteppedClock) {
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    YFMovieClock clock;
    clock.Start(nullptr);
    machine.Advance(250000);
    EXPECT_NEAR(clock.Read(false), 0.25, 1e-9);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Game);
    EXPECT_TRUE(clock.SoundOver());

    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    yf::test::TempDir dir;
    ASSERT_TRUE(yf::test::MakeMovie(dir.File("tone.mpg"), 0.25, true));
    auto decoder = yf::codec::MovieDecoder::Open(dir.File("tone.mpg"), nullptr);
    ASSERT_NE(decoder, nullptr);
    YFMovieSoundtrack soundtrack;
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    clock.Start(&soundtrack);
    machine.Advance(120000); // the device stands still
    EXPECT_NEAR(clock.Read(true), 0.12, 1e-9);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Game);
    soundtrack.Stop();
}

} // namespace
