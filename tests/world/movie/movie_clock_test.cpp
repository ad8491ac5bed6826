// The movie's clock over a soundtrack on a sound device whose clock the test moves, beside a
// program clock it moves too: the sound as heard, less the device's latency, below 0 before the
// first of it is heard; smoothed between readings; on the program's clock through a stall and back
// on the sound after it; and on after the sound's end. The soundtrack's feeder, held and made late
// by hand, loses nothing of the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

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

// A decoder of a movie with a tone, made in the test's folder.
std::unique_ptr<yf::codec::MovieDecoder> ToneMovie(const yf::test::TempDir& dir, double seconds) {
    const std::string path = dir.File("tone.mpg");
    if (!yf::test::MakeMovie(path, seconds, true))
        return nullptr;
    return yf::codec::MovieDecoder::Open(path, nullptr);
}

TEST(MovieClock, IsTheSoundAsHeardLessTheLatencyAndStandsBelowZeroBeforeIt) {
    yf::test::HangGuard guard(std::chrono::seconds(90), "the movie clock over a soundtrack");
    yf::test::TempDir dir;
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    auto decoder = ToneMovie(dir, 0.35);
    ASSERT_NE(decoder, nullptr);
    YFMovieSoundtrack soundtrack;
    // Started before the decoder has given anything: the device takes the buffer's own silence
    // first. The whole sound then goes into the buffer behind it before the device moves (0.35 s
    // fits within the lead).
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    ASSERT_TRUE(decoder->Start());
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->AudioFinished(); }));
    const double length = decoder->DecodedAudioSeconds();
    ASSERT_GT(length, 0.34);
    // What the device took before the first of the sound: the silence still to play before it,
    // read with the latency the device has yet to put out.
    const double silence = -soundtrack.GetHeard().seconds - kLatency;
    ASSERT_GT(silence, 0.0);
    ASSERT_LT(silence, 0.2);

    YFMovieClock clock;
    clock.Start(&soundtrack);
    clock.Begin(0.0, YFMovieClock::Now());
    EXPECT_NEAR(clock.Read(false), -silence - kLatency, 1e-9);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Sound);
    // The sound heard by the device's time (ms): below 0 by the silence and the latency before it.
    auto heardAt = [&](int ms) { return std::min(ms / 1000.0 - kLatency - silence, length); };
    int deviceMs = 0;
    double last = clock.Read(false);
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
            ASSERT_LE(now, std::max(heard.seconds, 0.0) + YFMovieClock::kMaxLead) << deviceMs;
            last = now;
        }
    };
    together(60);
    EXPECT_LT(last, 0.0); // the silence and the latency: nothing of the movie heard, a picture at 0 waits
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
    const int endMs = static_cast<int>((silence + length + kLatency) * 1000) + 10;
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

// A soundtrack not yet begun keeps the device still; begun for a frame seen 0.1 s later, its first
// sample is heard then, the device's latency counted, and the clock reads 0 at that moment.
TEST(MovieClock, TheSoundBegunForAFrameSeenLaterIsFirstHeardWhenThatFrameIsSeen) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "the movie clock over a soundtrack begun late");
    yf::test::TempDir dir;
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    auto decoder = ToneMovie(dir, 0.35);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->DecodedAudioSeconds() > 0.3; }));
    YFMovieSoundtrack soundtrack;
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0, false), 0);
    YFMovieClock clock;
    clock.Start(&soundtrack);
    sound->Advance(200);
    machine.Advance(200000);
    EXPECT_EQ(soundtrack.GetHeard().deviceBytes, 0u) << "the device took silence before the movie began";
    EXPECT_EQ(clock.Read(false), -std::numeric_limits<double>::infinity());

    clock.Begin(0.0, YFMovieClock::Now() + 0.1);
    int firstHeardMs = -1;
    for (int ms = 0; ms <= 300 && firstHeardMs < 0; ms += 5) {
        if (soundtrack.GetHeard().running)
            firstHeardMs = ms;
        else
            EXPECT_LE(clock.Read(false), 0.0) << ms;
        sound->Advance(5);
        machine.Advance(5000);
    }
    EXPECT_NEAR(firstHeardMs, 100, 5);
    EXPECT_NEAR(clock.Read(false), 0.0, 0.006);
    soundtrack.Stop();
    decoder.reset();
}

// A device that plays only the buffer's own silence, the decoder giving no sound (here it is never
// started), holds the clock below 0 for kStallSeconds; then it goes on with the program's clock
// from where it stood.
TEST(MovieClock, GoesOnWithTheProgramsClockWhenTheDecoderGivesNoSound) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "the movie clock over a starved soundtrack");
    yf::test::TempDir dir;
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    auto decoder = ToneMovie(dir, 0.25);
    ASSERT_NE(decoder, nullptr);
    YFMovieSoundtrack soundtrack;
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    YFMovieClock clock;
    clock.Start(&soundtrack);
    clock.Begin(0.0, YFMovieClock::Now());
    int ms = 0;
    double stood = 0.0;
    for (; ms < 1000 * YFMovieClock::kStallSeconds; ms += 10) {
        sound->Advance(10);
        machine.Advance(10000);
        stood = clock.Read(false);
        ASSERT_LT(stood, 0.0) << ms;
        ASSERT_EQ(clock.GetSource(), YFMovieClock::Source::Sound) << ms;
    }
    for (; ms < 1500; ms += 10) {
        sound->Advance(10);
        machine.Advance(10000);
        clock.Read(false);
    }
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Stalled);
    EXPECT_NEAR(clock.Read(false), stood + 0.5, 0.011);
    machine.Advance(250000);
    EXPECT_NEAR(clock.Read(false), stood + 0.75, 0.011);
    soundtrack.Stop();
}

// A device that stands still 1.2 s and then plays on: the clock leaves the sound after
// kStallSeconds, runs ahead of it on the program's clock, and is back on the heard sound at the
// device's first step after the stall.
TEST(MovieClock, IsBackOnTheHeardSoundAsSoonAsAStalledDevicePlaysOn) {
    yf::test::HangGuard guard(std::chrono::seconds(90), "the movie clock over a stalled device");
    yf::test::TempDir dir;
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    auto decoder = ToneMovie(dir, 3.0);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    YFMovieSoundtrack soundtrack;
    soundtrack.HoldFeeder(true);
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->DecodedAudioSeconds() > 0.9; }));
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    YFMovieClock clock;
    clock.Start(&soundtrack);
    clock.Begin(0.0, YFMovieClock::Now());
    // Steps of 10 ms of both clocks, each after the feeder has filled the buffer's lead.
    auto step = [&](bool devicePlays) {
        ASSERT_TRUE(yf::test::WaitUntil([&] {
            const YFMovieSoundtrack::Heard heard = soundtrack.GetHeard();
            return heard.ended || decoder->AudioFinished() ||
                   decoder->DecodedAudioSeconds() > heard.seconds + 0.6;
        }));
        soundtrack.FeedOnce();
        if (devicePlays)
            sound->Advance(10);
        machine.Advance(10000);
        clock.Read(false);
    };
    for (int ms = 0; ms < 800; ms += 10)
        step(true);
    ASSERT_EQ(clock.GetSource(), YFMovieClock::Source::Sound);
    const double before = soundtrack.GetHeard().seconds;
    ASSERT_GT(before, 0.5);
    for (int ms = 0; ms < 1200; ms += 10)
        step(false);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Stalled);
    EXPECT_GT(clock.Read(false), before + 0.25); // ahead of the sound that stood
    step(true);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Sound);
    EXPECT_NEAR(clock.Read(false), soundtrack.GetHeard().seconds, 0.02);
    for (int ms = 0; ms < 300; ms += 10) {
        step(true);
        ASSERT_NEAR(clock.Read(false), soundtrack.GetHeard().seconds, 0.02) << ms;
    }
    soundtrack.Stop();
}

// A feeder pass 1.5 s late on a device rendered by the test, which takes on past where the pass
// writes between the pass's read and its write: the device plays the lead written, then the
// buffer's own silence, never a stretch it played before; then the sound goes on where it
// stopped, so that every sample of the decoder's is heard once, in order, and is numbered as the
// sample it is. The clock stands through the silence and is on the sound heard on either side of it.
TEST(MovieClock, AFeederPassLateBy1500MsLosesNoSampleAndKeepsTheClockOnTheSound) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "a late soundtrack feeder");
    yf::test::TempDir dir;
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    auto device = yf::sound::OpenLoopbackDevice(44100, 2);
    if (!device)
        GTEST_SKIP() << "no loopback device";
    auto decoder = ToneMovie(dir, 4.0);
    ASSERT_NE(decoder, nullptr);
    // The decoder's whole sound, from a decoder of its own.
    std::vector<int16_t> pcm;
    {
        auto reference = yf::codec::MovieDecoder::Open(dir.File("tone.mpg"), nullptr);
        ASSERT_NE(reference, nullptr);
        ASSERT_TRUE(reference->Start());
        std::vector<uint8_t> bytes(16384);
        ASSERT_TRUE(yf::test::WaitUntil([&] {
            const size_t n = reference->ReadAudio(bytes.data(), bytes.size());
            const std::vector<int16_t> samples = yf::test::Samples(
                std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
            pcm.insert(pcm.end(), samples.begin(), samples.end());
            return reference->AudioFinished();
        }));
    }
    ASSERT_GT(pcm.size(), 2u * 44100 * 3);
    const double length = static_cast<double>(pcm.size()) / (2 * 44100);

    ASSERT_TRUE(decoder->Start());
    YFMovieSoundtrack soundtrack;
    soundtrack.HoldFeeder(true);
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->DecodedAudioSeconds() > 0.9; }));
    ASSERT_EQ(soundtrack.Start(device.get(), decoder.get(), 0), 0);
    YFMovieClock clock;
    clock.Start(&soundtrack);
    clock.Begin(0.0, YFMovieClock::Now());
    std::vector<int16_t> heard; // what the device put out, first channel and second interleaved
    std::vector<float> out(441 * 2);
    // Renders `frames` of the device's output into what was heard.
    auto output = [&](uint32_t frames) {
        out.resize(2 * frames);
        device->Render(out.data(), frames);
        for (float v : out)
            heard.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    };
    // Renders 10 ms with the program's clock beside it, feeding first unless the feeder is late;
    // `beforeWrite` runs between the feeder's read and its write.
    auto render = [&](bool feed, const std::function<void()>& beforeWrite = {}) {
        if (feed) {
            // The decoder has read on behind what the feeder took.
            ASSERT_TRUE(yf::test::WaitUntil([&] {
                const double decoded = decoder->DecodedAudioSeconds();
                return decoded >= length - 1e-6 || decoded > soundtrack.GetHeard().seconds + 0.6;
            }));
            soundtrack.FeedOnce(beforeWrite);
        }
        output(441);
        machine.Advance(10000);
    };
    for (int i = 0; i < 100; ++i)
        render(true);
    const double beforeLate = clock.Read(false);
    ASSERT_GT(beforeLate, 0.5);
    // The lead written plays out (half a second), then the clock stands through the silence (until
    // it has stood kStallSeconds).
    std::vector<double> late;
    for (int i = 0; i < 150; ++i) {
        render(false);
        late.push_back(clock.Read(false));
    }
    EXPECT_NEAR(late[70] - beforeLate, 0.5, 0.05);
    EXPECT_EQ(late[140], late[70]);
    // The late pass reads, then the device plays 50 ms (two of its pieces) and takes on past where
    // the pass would write.
    render(true, [&] { output(2205); });
    // The heard numbering 50 passes on, and the output's length then: the decoder's sample it
    // numbers is the next one out.
    double numbered = -1.0;
    size_t numberedAt = SIZE_MAX;
    for (int i = 0; i < 600 && !soundtrack.IsFinished(); ++i) {
        render(true);
        if (i == 50) {
            // The clock is on the sound again: the heard output's sound, less its silences.
            const size_t sounding = static_cast<size_t>(
                std::count_if(heard.begin(), heard.end(), [](int16_t v) { return v != 0; }));
            EXPECT_NEAR(clock.Read(false), static_cast<double>(sounding) / (2 * 44100), 0.03);
            numbered = soundtrack.GetHeard().seconds;
            numberedAt = heard.size();
        }
    }
    ASSERT_TRUE(soundtrack.IsFinished());
    soundtrack.Stop();

    // The heard output is the decoder's sound with silence before it and in one place: each sample
    // once, in order (within a step of the float conversion).
    size_t first = 0, k = 0, silences = 0;
    bool checked = false;
    while (first < heard.size() && heard[first] == 0)
        ++first;
    while (k < pcm.size() && pcm[k] == 0)
        ++k;
    size_t at = first;
    while (at < heard.size() && k < pcm.size()) {
        if (at == numberedAt) {
            EXPECT_NEAR(numbered, static_cast<double>(k) / (2 * 44100), 1.0 / 44100) << "the heard numbering";
            checked = true;
        }
        if (std::abs(heard[at] - pcm[k]) <= 1) {
            ++at;
            ++k;
            continue;
        }
        // A run of the buffer's silence (whole sample frames) where the feeder was late.
        size_t run = at;
        while (run < heard.size() && heard[run] == 0)
            ++run;
        ASSERT_GT(run - at, 2u * 4410) << "sample " << k << " of the decoder's differs at output " << at;
        ++silences;
        at = run;
    }
    EXPECT_EQ(k, pcm.size()) << "samples of the decoder's heard";
    EXPECT_EQ(silences, 1u);
    EXPECT_TRUE(checked) << "the heard numbering at output " << numberedAt;
}

// Without a soundtrack the clock is the program's own from the first picture's time when that
// picture is seen, standing until the movie begins; on a stepped clock, with a soundtrack or not,
// it is the program's clock since the start.
TEST(MovieClock, IsTheProgramsClockFromTheFirstPictureSeenWithoutASoundtrack) {
    yf::test::MovedClock machine;
    const yf::test::ScopedClock scoped(&machine, nullptr);
    YFMovieClock clock;
    clock.Start(nullptr);
    machine.Advance(250000); // the first picture is being decoded
    EXPECT_FALSE(clock.HasBegun());
    EXPECT_EQ(clock.Read(false), -std::numeric_limits<double>::infinity());
    // Decoded, at 0.5 s: the frame that shows it is seen 20 ms from now.
    clock.Begin(0.5, YFMovieClock::Now() + 0.02);
    EXPECT_TRUE(clock.HasBegun());
    EXPECT_NEAR(clock.Read(false), 0.48, 1e-9);
    machine.Advance(20000);
    EXPECT_NEAR(clock.Read(false), 0.5, 1e-9);
    machine.Advance(1000000);
    EXPECT_NEAR(clock.Read(false), 1.5, 1e-9);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Game);
    EXPECT_TRUE(clock.SoundOver());

    auto sound = yf::sound::OpenNullDevice(true, kLatency);
    yf::test::TempDir dir;
    auto decoder = ToneMovie(dir, 0.25);
    ASSERT_NE(decoder, nullptr);
    YFMovieSoundtrack soundtrack;
    ASSERT_EQ(soundtrack.Start(sound.get(), decoder.get(), 0), 0);
    clock.Start(&soundtrack);
    clock.Begin(0.0, YFMovieClock::Now());
    machine.Advance(120000); // the device stands still
    EXPECT_NEAR(clock.Read(true), 0.12, 1e-9);
    EXPECT_EQ(clock.GetSource(), YFMovieClock::Source::Game);
    soundtrack.Stop();
}

} // namespace
