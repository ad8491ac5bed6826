// A movie whose time stamps are damaged, as a player's copy of the demo's opening was found: one
// bit flipped in one picture's stamp places that picture hours ahead. The decoder shows it one
// frame after the picture before it, so the movie keeps its pictures, their times and its sound,
// and ends at its own length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/movie_decoder.h"

namespace {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;

constexpr double kFrame = 1.0 / 30.0;             // the opening's picture rate
constexpr double kLength = 4.0;                   // its length in seconds
constexpr double kSoundBytesPerSecond = 176400.0; // 44.1 kHz 16-bit stereo

// What a movie showed and played on a clock stepped frame by frame.
struct Played {
    std::vector<double> times;     // each picture taken, in the order taken
    std::vector<uint64_t> digests; // and its pixels
    size_t soundBytes = 0;
    double endedAt = -1.0; // the clock when the last picture and the last sound had been taken
};

uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// Steps the clock by one frame at a time (in the middle of each frame, so that one picture is due
// per step), taking the due picture and the sound up to the clock, as the player and its
// soundtrack do. Ten seconds of clock at most: a movie held by its damage stops there.
Played PlayFrameByFrame(const std::string& path) {
    Played out;
    auto decoder = MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start())
        return out;
    MovieFrame frame;
    std::vector<uint8_t> pcm;
    for (int step = 0; step < 300; ++step) {
        const double clock = (step + 0.5) * kFrame;
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000))) {
            out.times.push_back(frame.time);
            out.digests.push_back(Digest(frame.pixels));
        }
        const size_t due = static_cast<size_t>(clock * kSoundBytesPerSecond) & ~size_t{3};
        pcm.resize(due > out.soundBytes ? due - out.soundBytes : 0);
        out.soundBytes += decoder->ReadAudio(pcm.data(), pcm.size());
        if (decoder->VideoFinished() && decoder->AudioFinished()) {
            out.endedAt = clock;
            break;
        }
    }
    return out;
}

struct StampDamage {
    const char* name;
    double where; // the damaged picture's place among the stamped video packets (0 first, 1 last)
    int bit;      // the bit of its 33-bit stamp flipped (from 0 to 1)
};

void PrintTo(const StampDamage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedMovieStamp : public ::testing::TestWithParam<StampDamage> {
protected:
    yf::test::TempDir m_dir;
};

TEST_P(DamagedMovieStamp, TheMovieKeepsItsPicturesAndSoundAndEndsAtItsLength) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "playing a movie with a damaged time stamp");
    const StampDamage& damage = GetParam();
    const std::string built = yf::test::BuiltDemoMovie();
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(built);
    const std::vector<size_t> stamps = yf::test::VideoStampOffsets(bytes);
    ASSERT_GT(stamps.size(), 20u) << "the demo's opening is not built: " << built;
    // The damaged packet: the one at the place asked for, or the next whose bit is clear.
    size_t at = static_cast<size_t>(damage.where * static_cast<double>(stamps.size() - 1));
    while (at < stamps.size() && (yf::test::StampAt(bytes, stamps[at]) >> damage.bit & 1))
        ++at;
    ASSERT_LT(at, stamps.size());
    const int64_t before = yf::test::StampAt(bytes, stamps[at]);
    yf::test::FlipStampBit(&bytes, stamps[at], damage.bit);
    ASSERT_EQ(yf::test::StampAt(bytes, stamps[at]) - before, int64_t{1} << damage.bit);
    m_dir.Write("opening.mpg", bytes);

    const Played clean = PlayFrameByFrame(built);
    ASSERT_NEAR(clean.endedAt, kLength, 0.2);
    ASSERT_EQ(clean.times.size(), static_cast<size_t>(kLength * 30.0 + 0.5));
    const Played damaged = PlayFrameByFrame(m_dir.File("opening.mpg"));

    // It ends within a second of its length, every picture shown in order at its own time (the
    // damaged one a frame after the one before it), and its sound is played to its end.
    EXPECT_NEAR(damaged.endedAt, kLength, 1.0);
    ASSERT_EQ(damaged.times.size(), clean.times.size())
        << "the last at " << (damaged.times.empty() ? -1.0 : damaged.times.back()) << " s";
    EXPECT_EQ(damaged.digests, clean.digests);
    size_t same = 0;
    while (same < clean.times.size() && std::abs(damaged.times[same] - clean.times[same]) < 0.001)
        ++same;
    EXPECT_EQ(same, clean.times.size())
        << "picture " << same << " at " << damaged.times[same] << " s, not " << clean.times[same];
    EXPECT_EQ(damaged.soundBytes, clean.soundBytes);
}

INSTANTIATE_TEST_SUITE_P(Stamps, DamagedMovieStamp,
                         ::testing::Values(
                             // +11,930 s: a picture in the middle, the first (from which the stream's start
                             // is reckoned) and the last (from which the file's length is reckoned).
                             StampDamage{"MiddlePictureHoursAhead", 0.5, 30},
                             StampDamage{"FirstPictureHoursAhead", 0.0, 30},
                             StampDamage{"LastPictureHoursAhead", 1.0, 30},
                             // +0.36 s: eleven frames ahead, within the file's length.
                             StampDamage{"MiddlePictureElevenFramesAhead", 0.5, 15},
                             // +0.091 s and +0.046 s: under three frames and under two ahead,
                             // before the picture after it.
                             StampDamage{"MiddlePictureNearlyThreeFramesAhead", 0.5, 13},
                             StampDamage{"MiddlePictureAFrameAndAThirdAhead", 0.3, 12}),
                         [](const ::testing::TestParamInfo<StampDamage>& info) {
                             return std::string(info.param.name);
                         });

// The opening's first sound stamp damaged in one bit (bit 22: 46.6 s ahead), as byte 0x807 of a
// player's copy was found: the stamps after it contradict it, so every picture is shown at its
// time (within half a frame: the sound's first frames, which follow the damaged stamp, start with
// the pictures) and the sound plays to its length.
TEST(DamagedMovieSound, TheFirstSoundStampDamagedKeepsEveryPictureAndTheLength) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "playing a movie with a damaged sound stamp");
    const std::string built = yf::test::BuiltDemoMovie();
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(built);
    size_t first = yf::test::PsPacket::kNone;
    for (const yf::test::PsPacket& p : yf::test::PsPackets(bytes))
        if (p.stream < 0xE0 && p.pts != yf::test::PsPacket::kNone) {
            first = p.pts;
            break;
        }
    ASSERT_NE(first, yf::test::PsPacket::kNone) << "the demo's opening is not built: " << built;
    const int64_t before = yf::test::StampAt(bytes, first);
    yf::test::FlipStampBit(&bytes, first, 22);
    ASSERT_EQ(std::llabs(yf::test::StampAt(bytes, first) - before), int64_t{1} << 22);
    yf::test::TempDir dir;
    dir.Write("opening.mpg", bytes);

    const Played clean = PlayFrameByFrame(built);
    ASSERT_EQ(clean.times.size(), static_cast<size_t>(kLength * 30.0 + 0.5));
    const Played damaged = PlayFrameByFrame(dir.File("opening.mpg"));
    EXPECT_NEAR(damaged.endedAt, clean.endedAt, kFrame);
    ASSERT_EQ(damaged.times.size(), clean.times.size());
    for (size_t i = 0; i < clean.times.size(); ++i)
        ASSERT_NEAR(damaged.times[i], clean.times[i], kFrame / 2) << "picture " << i;
    EXPECT_EQ(damaged.digests, clean.digests);
    EXPECT_NEAR(static_cast<double>(damaged.soundBytes), static_cast<double>(clean.soundBytes),
                kFrame * kSoundBytesPerSecond);
}

// A slide show of four pictures a second apart (Matroska: each picture's time is the milliseconds
// in its block, two bytes after the track number 0x81; the picture rate is the frame duration in
// nanoseconds, four bytes after the element 0x23E383 0x84), damaged two ways.
struct SlideDamage {
    const char* name;
    uint16_t from, to;   // the block time damaged
    uint32_t frameNanos; // the frame duration the header is damaged to, or 0
};

void PrintTo(const SlideDamage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedSlideShow : public ::testing::TestWithParam<SlideDamage> {};

TEST_P(DamagedSlideShow, EachPictureFollowsTheOneBeforeByASecond) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "playing a slide show with a damaged time stamp");
    const SlideDamage& damage = GetParam();
    yf::test::TempDir dir;
    const std::string path = dir.File("slides.mkv");
    ASSERT_TRUE(
        yf::test::RunFfmpeg({"-f", "lavfi", "-i", "color=c=blue:s=64x48:r=1:d=4", "-c:v", "mjpeg", path}));
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
    const uint8_t block[4] = {0x81, static_cast<uint8_t>(damage.from >> 8), static_cast<uint8_t>(damage.from),
                              0x80};
    const auto at = std::search(bytes.begin(), bytes.end(), block, block + 4);
    ASSERT_NE(at, bytes.end());
    at[1] = static_cast<uint8_t>(damage.to >> 8);
    at[2] = static_cast<uint8_t>(damage.to);
    if (damage.frameNanos != 0) {
        const uint8_t element[8] = {0x23, 0xE3, 0x83, 0x84, 0x3B, 0x9A, 0xCA, 0x00}; // 1 s
        const auto rate = std::search(bytes.begin(), bytes.end(), element, element + 8);
        ASSERT_NE(rate, bytes.end());
        for (int k = 0; k < 4; ++k)
            rate[4 + k] = static_cast<uint8_t>(damage.frameNanos >> (24 - 8 * k));
    }
    dir.Write("slides.mkv", bytes);

    auto decoder = MovieDecoder::Open(path, nullptr);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    MovieFrame frame;
    std::vector<double> times;
    double endedAt = -1.0;
    for (int step = 0; step < 100 && endedAt < 0.0; ++step) {
        const double clock = step * 0.1;
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            times.push_back(std::round(frame.time * 1000.0) / 1000.0);
        if (decoder->VideoFinished())
            endedAt = clock;
    }
    EXPECT_EQ(times, (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
    EXPECT_NEAR(endedAt, 3.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, DamagedSlideShow,
    ::testing::Values(
        // The last picture at 6 s: within four frame durations of the one before it, but after the
        // file's end (4 s, as its header says).
        SlideDamage{"LastPictureAfterTheEnd", 3000, 6000, 0},
        // The third at 0 s, going backwards, and the picture rate damaged to one in 4.3 s, which
        // would place it 4.3 s after the one before it: a frame duration is a second at most.
        SlideDamage{"ThirdPictureBackwardsAtOneIn4Seconds", 2000, 0, 0xFFFFFFFFu}),
    [](const ::testing::TestParamInfo<SlideDamage>& info) { return std::string(info.param.name); });

} // namespace
