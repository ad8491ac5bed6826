// Music damaged part-way, as a player's copy of the demo's music was found: a packet FFmpeg's
// decoder refuses, or one missing from the file, plays as silence of its length, so the piece keeps
// its length and its loop window its place; a damaged time stamp alone gives no silence; a file
// of nothing but refused packets ends instead of being read on packet after packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "audio/wma_reader_callback.h"
#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/music_decoder.h"

namespace {

using yf::test::DamagedMusic;

constexpr size_t kBytesPerSample = 4; // 16-bit stereo

// True when the PCM holds one frame of the music's decoder (2048 samples) of silence from the byte.
bool SilentFrameAt(const std::vector<uint8_t>& pcm, size_t at) {
    const size_t end = at + 2048 * kBytesPerSample;
    return end <= pcm.size() &&
           std::all_of(pcm.begin() + static_cast<std::ptrdiff_t>(at),
                       pcm.begin() + static_cast<std::ptrdiff_t>(end), [](uint8_t b) { return b == 0; });
}

class DamagedMusicDecoding : public ::testing::TestWithParam<DamagedMusic> {
protected:
    yf::test::TempDir m_dir;
};

TEST_P(DamagedMusicDecoding, PlaysPastItsDamageToItsEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding damaged music");
    const DamagedMusic& damage = GetParam();
    const std::string path = yf::test::WriteDamagedMusic(damage, m_dir);
    ASSERT_FALSE(path.empty()) << "the demo's " << damage.name << " is not built";
    // The damage is what stopped the music: FFmpeg's decoder refuses a packet seconds before the end.
    const yf::test::FfmpegDecode raw = yf::test::DecodeWithFfmpeg(path);
    ASSERT_GT(raw.refusedPackets, 0);
    EXPECT_LT(raw.secondsBeforeRefusal, damage.seconds - 3.0);

    const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
    const std::vector<uint8_t> clean =
        yf::test::DecodeWholeMusic(yf::test::BuiltDemoMusicFolder() + "/" + damage.name);
    EXPECT_TRUE(yf::test::KeepsItsTime(pcm, clean, damage.loopStart, damage.loopEnd));
    // Where the refused packet's sound was, silence of its length.
    EXPECT_TRUE(SilentFrameAt(pcm, static_cast<size_t>(std::lround(raw.secondsBeforeRefusal * 44100)) *
                                       kBytesPerSample));
}

INSTANTIATE_TEST_SUITE_P(Pieces, DamagedMusicDecoding, ::testing::ValuesIn(yf::test::DamagedDemoMusic()),
                         yf::test::DamagedMusicName());

// The title piece with further damage to its time stamps and its packets. Time stamps decide no
// silence on their own: a stamp going backwards or leaping ahead (one, or all from some packet on
// by more than a run of lost packets may last) gives none; a refused packet next to one plays as
// silence of its duration. Packets the damage took out of the file before the decoder saw them (a
// data packet zeroed whole) play as silence of the gap in the stamps around them, the first ones
// as silence up to the first stamp read, and refused packets at the end of the file as silence of
// their durations.
using Payloads = std::vector<size_t>; // where each packet's payload lies in the file

// The packet's payload damaged as the damaged title's is, so that the decoder refuses it: 184 bytes
// zeroed from its second byte.
void Refuse(std::vector<uint8_t>& file, const Payloads& payloads, size_t packet) {
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(payloads[packet] + 1), 184, uint8_t{0});
}

// The packet's presentation time (milliseconds), 6 bytes before its payload.
uint32_t TimeOf(const std::vector<uint8_t>& file, const Payloads& payloads, size_t packet) {
    const size_t at = payloads[packet] - 6;
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
}
void SetTime(std::vector<uint8_t>& file, const Payloads& payloads, size_t packet, uint32_t time) {
    for (size_t i = 0; i < 4; ++i)
        file[payloads[packet] - 6 + i] = static_cast<uint8_t>(time >> (8 * i));
}

// The file's first data packet zeroed whole.
void ZeroFirstDataPacket(std::vector<uint8_t>& file) {
    size_t first = 0, size = 0;
    ASSERT_TRUE(yf::test::AsfPacketLayout(file, &first, &size));
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(first), size, uint8_t{0});
}

struct TitleDamage {
    const char* name;
    void (*damage)(std::vector<uint8_t>& file, const Payloads& payloads);
    int refusals;      // packets the decoder refuses
    int missing;       // packets that no longer reach it
    int stampsChanged; // packets whose time stamp differs
    int silentFrames;  // frames of silence (2048 samples each) where the piece first departs from the
                       // undamaged one; 0: the piece is the undamaged one; -1: silence beyond the
                       // file's duration, at most the sound decoded and one run of lost packets
};

void PrintTo(const TitleDamage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedMusicStamps : public ::testing::TestWithParam<TitleDamage> {};

TEST_P(DamagedMusicStamps, GiveSilenceOnlyForWhatWasLost) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding music with damaged time stamps");
    const TitleDamage& c = GetParam();
    const std::string cleanPath = yf::test::BuiltDemoMusicFolder() + "/BGM01.wma";
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(cleanPath);
    ASSERT_FALSE(bytes.empty()) << "the demo's BGM01.wma is not built";
    const Payloads payloads = yf::test::AsfPayloadOffsets(cleanPath);
    ASSERT_GT(payloads.size(), 200u);
    ASSERT_EQ(std::count(payloads.begin(), payloads.end(), size_t{0}), 0) << "a packet's payload not found";
    c.damage(bytes, payloads);
    yf::test::TempDir dir;
    dir.Write("BGM01.wma", bytes);
    const std::string path = dir.File("BGM01.wma");
    // The damage is what the case says.
    const yf::test::FfmpegDecode raw = yf::test::DecodeWithFfmpeg(path);
    const yf::test::FfmpegDecode cleanRaw = yf::test::DecodeWithFfmpeg(cleanPath);
    ASSERT_EQ(raw.refusedPackets, c.refusals);
    ASSERT_EQ(raw.packetSeconds.size() + static_cast<size_t>(c.missing), cleanRaw.packetSeconds.size());
    if (c.missing == 0) {
        int changed = 0;
        for (size_t i = 0; i < raw.packetSeconds.size(); ++i)
            changed += raw.packetSeconds[i] != cleanRaw.packetSeconds[i];
        ASSERT_EQ(changed, c.stampsChanged);
    }

    const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
    const std::vector<uint8_t> clean = yf::test::DecodeWholeMusic(cleanPath);
    if (c.silentFrames == 0) {
        EXPECT_TRUE(pcm == clean) << pcm.size() / kBytesPerSample << " samples, the undamaged piece "
                                  << clean.size() / kBytesPerSample;
        return;
    }
    constexpr size_t kFrame = 2048 * kBytesPerSample;
    if (c.silentFrames < 0) {
        EXPECT_GT(pcm.size(), clean.size() + 2 * 44100 * kBytesPerSample);
        EXPECT_LE(pcm.size(), 2 * clean.size() + yf::codec::MusicDecoder::kMaxRefusedInARow * kFrame);
        return;
    }
    EXPECT_EQ(pcm.size(), clean.size());
    // The first sample that differs: silence of the lost frames starts there.
    size_t departs = static_cast<size_t>(
        std::mismatch(pcm.begin(), pcm.end(), clean.begin(), clean.end()).first - pcm.begin());
    departs -= departs % kBytesPerSample;
    const size_t silence = static_cast<size_t>(c.silentFrames) * kFrame;
    ASSERT_LE(departs + silence, pcm.size());
    EXPECT_TRUE(std::all_of(pcm.begin() + static_cast<std::ptrdiff_t>(departs),
                            pcm.begin() + static_cast<std::ptrdiff_t>(departs + silence),
                            [](uint8_t b) { return b == 0; }))
        << c.silentFrames << " frames of silence from sample " << departs / kBytesPerSample;
    if (departs + 44100 * kBytesPerSample < pcm.size()) {
        const DamagedMusic& title = yf::test::DamagedDemoMusic()[0];
        EXPECT_TRUE(yf::test::KeepsItsTime(pcm, clean, title.loopStart, title.loopEnd));
    }
}

constexpr uint32_t kDaysAhead = 1u << 30; // bit 30 of a time in milliseconds: twelve days

INSTANTIATE_TEST_SUITE_P(
    Title, DamagedMusicStamps,
    ::testing::Values(
        TitleDamage{"RefusedThenStampLeapingDaysAhead",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        Refuse(f, p, 100);
                        SetTime(f, p, 101, TimeOf(f, p, 101) ^ kDaysAhead);
                    },
                    1, 0, 1, 1},
        TitleDamage{"RefusedThenStampGoingBackwards",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        Refuse(f, p, 100);
                        SetTime(f, p, 101, TimeOf(f, p, 91));
                    },
                    1, 0, 1, 1},
        TitleDamage{"StampLeapingDaysAhead",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        SetTime(f, p, 101, TimeOf(f, p, 101) ^ kDaysAhead);
                    },
                    0, 0, 1, 0},
        // Bit 8: a quarter of a second, a few frames.
        TitleDamage{"StampLeapingAQuarterSecond",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        SetTime(f, p, 101, TimeOf(f, p, 101) ^ (1u << 8));
                    },
                    0, 0, 1, 0},
        TitleDamage{"StampGoingBackwards",
                    [](std::vector<uint8_t>& f, const Payloads& p) { SetTime(f, p, 101, TimeOf(f, p, 91)); },
                    0, 0, 1, 0},
        TitleDamage{"LaterStampsAnHourAhead",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        for (size_t i = 101; i < p.size(); ++i)
                            SetTime(f, p, i, TimeOf(f, p, i) + 3600000);
                    },
                    0, 0, 158, 0},
        // Every other packet's stamp 60 frames (2,786 ms) ahead of the one before, the next one
        // following on, as 60 packets missing would leave them; and the file's duration a year.
        TitleDamage{"EveryOtherStampAheadAndTheDurationAYear",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        for (size_t i = 2; i < p.size(); ++i)
                            SetTime(f, p, i, TimeOf(f, p, i) + static_cast<uint32_t>(i / 2) * 2786);
                        ASSERT_TRUE(yf::test::SetAsfPlayDuration(&f, 365ull * 86400 * 10000000));
                    },
                    0, 0, 257, -1},
        // The data packet holding packets 100 to 104: the demuxer passes over it.
        TitleDamage{"DataPacketZeroed",
                    [](std::vector<uint8_t>& f, const Payloads& p) {
                        size_t first = 0, size = 0;
                        ASSERT_TRUE(yf::test::AsfPacketLayout(f, &first, &size));
                        const size_t at = p[100] - (p[100] - first) % size;
                        std::fill_n(f.begin() + static_cast<std::ptrdiff_t>(at), size, uint8_t{0});
                    },
                    0, 5, 0, 5},
        // The first data packet, holding packets 0 to 4: the piece's start is missing from the
        // file, whose times begin at 0 (its preroll taken off), so the first packet read says how
        // much was lost.
        TitleDamage{"FirstDataPacketZeroed",
                    [](std::vector<uint8_t>& f, const Payloads&) { ZeroFirstDataPacket(f); }, 0, 5, 0, 5},
        // The same with the header object's size damaged too, which the demuxer never reads (it
        // reads the header object by object): saying the header ends past the first two data
        // packets, or before its own objects.
        TitleDamage{"FirstDataPacketZeroedAndHeaderSizePastIt",
                    [](std::vector<uint8_t>& f, const Payloads&) {
                        size_t first = 0, size = 0;
                        ASSERT_TRUE(yf::test::AsfPacketLayout(f, &first, &size));
                        ZeroFirstDataPacket(f);
                        ASSERT_TRUE(yf::test::SetAsfHeaderObjectSize(&f, first + 2 * size));
                    },
                    0, 5, 0, 5},
        TitleDamage{"FirstDataPacketZeroedAndHeaderSizeShort",
                    [](std::vector<uint8_t>& f, const Payloads&) {
                        ZeroFirstDataPacket(f);
                        ASSERT_TRUE(yf::test::SetAsfHeaderObjectSize(&f, 30));
                    },
                    0, 5, 0, 5},
        TitleDamage{"LastPacketRefused",
                    [](std::vector<uint8_t>& f, const Payloads& p) { Refuse(f, p, p.size() - 1); }, 1, 0, 0,
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// The first packet's time (3100 ms, its preroll) with bit 10 or 11 cleared: 1024 or 2048 ms before
// the piece's start, which the next packet's time does not go on from.
INSTANTIATE_TEST_SUITE_P(FirstStamp, DamagedMusicStamps,
                         ::testing::Values(TitleDamage{"ASecondEarly",
                                                       [](std::vector<uint8_t>& f, const Payloads& p) {
                                                           SetTime(f, p, 0, TimeOf(f, p, 0) & ~(1u << 10));
                                                       },
                                                       0, 0, 1, 0},
                                           TitleDamage{"TwoSecondsEarly",
                                                       [](std::vector<uint8_t>& f, const Payloads& p) {
                                                           SetTime(f, p, 0, TimeOf(f, p, 0) & ~(1u << 11));
                                                       },
                                                       0, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every packet's payload zeroed: the decoder refuses each one. The music ends after a bounded run
// of refusals, long before the file's end, with nothing decoded: refusals that end the stream give
// no silence, as nothing follows them whose time they would keep.
TEST(DamagedMusicFile, NothingButRefusedPacketsEnds) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding a file of refused packets");
    yf::test::TempDir dir;
    const std::string path = dir.File("refused.wma");
    ASSERT_TRUE(yf::test::MakeMusic(path, 30.0, ""));
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
    size_t first = 0, size = 0;
    ASSERT_TRUE(yf::test::AsfPacketLayout(bytes, &first, &size));
    // Each packet keeps its header, the first 32 bytes.
    for (size_t packet = first; packet + size <= bytes.size(); packet += size)
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(packet + 32),
                  bytes.begin() + static_cast<std::ptrdiff_t>(packet + size), uint8_t{0});
    dir.Write("refused.wma", bytes);
    const yf::test::FfmpegDecode raw = yf::test::DecodeWithFfmpeg(path);
    ASSERT_TRUE(raw.channels.empty());
    ASSERT_GT(raw.refusedPackets, 2 * yf::codec::MusicDecoder::kMaxRefusedInARow);

    auto decoder = yf::codec::MusicDecoder::Open(path, nullptr);
    ASSERT_NE(decoder, nullptr);
    std::vector<uint8_t> piece;
    size_t decoded = 0;
    int reads = 0, rc = 1;
    while (rc == 1 && reads <= raw.refusedPackets) {
        rc = decoder->ReadPiece(&piece);
        decoded += piece.size();
        ++reads;
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(reads, yf::codec::MusicDecoder::kMaxRefusedInARow);
    EXPECT_EQ(decoded, 0u);
    // It stays ended.
    EXPECT_EQ(decoder->ReadPiece(&piece), 0);
    EXPECT_TRUE(piece.empty());
}

// A damaged start: one bit flipped in the first data packet of a Windows Media piece (bit 0 of its
// first byte, its error correction flags: 0x82 becomes 0x83, and FFmpeg's demuxer reads nothing
// more of the file), or in the first page of sound of an Ogg piece (in the page's header or its
// sound: the page fails its checksum and the demuxer passes over it). The piece plays as silence
// where the lost packets' sound was and as the undamaged piece from where the next data packet or
// page's sound begins, each sample in its place, to its end: the same length, its loop window on
// the same samples. An Ogg piece made from a Windows Media one as ffmpeg makes it keeps the Windows
// Media decoder's late first frame: its granule positions begin 92 ms in, and the lost page counts
// from there.
constexpr size_t kMiddle = static_cast<size_t>(-1); // the middle of the page

// What the damaged piece is: the demo's Windows Media piece itself, or an Ogg piece made from it.
enum class Made {
    Wma,
    VorbisFromZero, // Vorbis with its times from the first sample on
    Vorbis,         // Vorbis as `ffmpeg -i BGM01.wma -c:a libvorbis` makes it
    Opus,           // Opus as `ffmpeg -i BGM01.wma -c:a libopus` makes it
};

struct DamagedStart {
    const char* name;
    const char* piece; // the demo's piece, or for an Ogg one the piece it is made from
    Made made;
    size_t byte; // of the first data packet or page of sound
    int bit;
};

void PrintTo(const DamagedStart& c, std::ostream* out) {
    *out << c.name;
}

// The ffmpeg arguments that make the Ogg piece `out` from the Windows Media piece `in`.
std::vector<std::string> OggMaking(Made made, const std::string& in, const std::string& out) {
    switch (made) {
    case Made::VorbisFromZero:
        return {"-i", in, "-af", "asetpts=N/SR/TB", "-c:a", "libvorbis", out};
    case Made::Vorbis:
        return {"-i", in, "-c:a", "libvorbis", out};
    case Made::Opus:
        return {"-i", in, "-c:a", "libopus", out};
    case Made::Wma:
        break;
    }
    return {};
}

// A lossy decoder started part-way (Opus, whose frames depend on the ones before) gives samples
// near the undamaged piece's but not the same: the stretch of `length` bytes from `from` lies in
// place where, shifted by at most a sample, it differs from the undamaged piece's by less than a
// hundredth of that stretch's energy (a stretch that lies a frame or more off differs by about as
// much as it holds).
::testing::AssertionResult NearlyInPlace(const std::vector<uint8_t>& pcm, const std::vector<uint8_t>& clean,
                                         size_t from, size_t length) {
    const std::vector<int16_t> got = yf::test::Samples(pcm), want = yf::test::Samples(clean);
    const size_t first = from / 2, count = length / 2;
    if (first < 2 || first + count + 2 > std::min(got.size(), want.size()))
        return ::testing::AssertionFailure()
               << "the stretch from sample " << from / kBytesPerSample << " lies past the piece's end";
    double energy = 0.0, best = -1.0;
    for (size_t i = first; i < first + count; ++i)
        energy += static_cast<double>(want[i]) * want[i];
    for (const int shift : {-2, 0, 2}) { // one sample of both channels
        double error = 0.0;
        for (size_t i = first; i < first + count; ++i) {
            const double d = static_cast<double>(got[i + shift]) - want[i];
            error += d * d;
        }
        best = best < 0.0 ? error : std::min(best, error);
    }
    if (energy > 0.0 && best < energy / 100)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the stretch from sample " << from / kBytesPerSample
           << " differs from the undamaged piece's by " << best / energy << " of its energy";
}

class DamagedMusicStart : public ::testing::TestWithParam<DamagedStart> {};

TEST_P(DamagedMusicStart, PlaysTheLostStartAsSilenceAndTheRestInPlace) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding music with a damaged start");
    const DamagedStart& c = GetParam();
    const bool ogg = c.made != Made::Wma;
    yf::test::TempDir dir;
    const std::string demo = yf::test::BuiltDemoMusicFolder() + "/" + c.piece;
    ASSERT_FALSE(yf::test::ReadWholeFile(demo).empty()) << "the demo's " << c.piece << " is not built";
    std::string cleanPath = demo;
    if (ogg) {
        cleanPath = dir.File("clean.ogg");
        ASSERT_TRUE(yf::test::RunFfmpeg(OggMaking(c.made, demo, cleanPath)));
    }
    // The first data packet or page of sound is where FFmpeg reads the first packet; the next
    // one's first packet tells where the sound after it begins, counted from the first packet's
    // time (an Ogg piece's times may begin later).
    const std::vector<yf::test::ReadPacket> packets = yf::test::ReadFilePackets(cleanPath);
    ASSERT_FALSE(packets.empty());
    const int64_t first = packets.front().position;
    const auto next = std::find_if(packets.begin(), packets.end(),
                                   [&](const yf::test::ReadPacket& p) { return p.position > first; });
    ASSERT_NE(next, packets.end());
    ASSERT_GE(packets.front().seconds, c.made == Made::Vorbis || c.made == Made::Opus ? 0.08 : -0.01)
        << "where the piece's times begin";
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(cleanPath);
    const size_t at = static_cast<size_t>(first) +
                      (c.byte == kMiddle ? static_cast<size_t>(next->position - first) / 2 : c.byte);
    bytes[at] ^= static_cast<uint8_t>(1u << c.bit);
    const std::string name = ogg ? "damaged.ogg" : "damaged.wma";
    dir.Write(name, bytes);
    const std::string path = dir.File(name);
    // FFmpeg's own reading reads nothing of the Windows Media piece, and the Ogg piece from the
    // page after the damaged one on.
    const std::vector<yf::test::ReadPacket> read = yf::test::ReadFilePackets(path);
    ASSERT_TRUE(ogg ? !read.empty() && read.front().position >= next->position : read.empty());

    const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
    const std::vector<uint8_t> clean = yf::test::DecodeWholeMusic(cleanPath);
    // An Opus piece ends within a few samples of the undamaged one's end: FFmpeg times the pages
    // after a lost start from the first one read, a few samples off, and cuts the last packet's
    // sound to the file's end by those times.
    const size_t apart = pcm.size() > clean.size() ? pcm.size() - clean.size() : clean.size() - pcm.size();
    ASSERT_LE(apart, c.made == Made::Opus ? 16 * kBytesPerSample : 0)
        << pcm.size() / kBytesPerSample << " samples, the undamaged piece " << clean.size() / kBytesPerSample;
    // Give or take a frame where the sound resumes: Windows Media times are in milliseconds, an Ogg
    // page's first packet only primes the decoder, its sound lost with the page before, and a
    // decoder's first samples (Vorbis's first packet, Opus's pre-skip) are not put out.
    constexpr size_t kFrame = 2048 * kBytesPerSample;
    const size_t resumes =
        static_cast<size_t>(std::lround((next->seconds - std::max(packets.front().seconds, 0.0)) * 44100)) *
        kBytesPerSample;
    ASSERT_GT(resumes, kFrame);
    ASSERT_LT(resumes + kFrame, pcm.size());
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(resumes - kFrame),
                            [](uint8_t b) { return b == 0; }))
        << "not silent before sample " << (resumes - kFrame) / kBytesPerSample;
    double loopStart = 0.0, loopEnd = 0.0;
    ASSERT_EQ(0, ReadWmaLoopPoints(demo.c_str(), &loopStart, &loopEnd));
    const bool loopsAfter = loopStart * 44100 * kBytesPerSample > static_cast<double>(resumes + kFrame);
    if (c.made == Made::Opus) {
        constexpr size_t kSecond = 44100 * kBytesPerSample;
        EXPECT_TRUE(NearlyInPlace(pcm, clean, resumes + kSecond / 2, kSecond));
        EXPECT_TRUE(NearlyInPlace(pcm, clean, clean.size() - 2 * kSecond, kSecond));
        if (loopsAfter) {
            const size_t loop = static_cast<size_t>(loopStart * 44100) * kBytesPerSample;
            EXPECT_TRUE(NearlyInPlace(pcm, clean, loop, kSecond / 4));
        }
        return;
    }
    EXPECT_TRUE(std::equal(pcm.begin() + static_cast<std::ptrdiff_t>(resumes + kFrame), pcm.end(),
                           clean.begin() + static_cast<std::ptrdiff_t>(resumes + kFrame)))
        << "not the undamaged piece from sample " << (resumes + kFrame) / kBytesPerSample;
    if (loopsAfter) { // not a loop of it all
        EXPECT_TRUE(yf::test::KeepsItsTime(pcm, clean, loopStart, loopEnd));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, DamagedMusicStart,
    ::testing::Values(DamagedStart{"BGM01", "BGM01.wma", Made::Wma, 0, 0},
                      DamagedStart{"BGM02", "BGM02.wma", Made::Wma, 0, 0},
                      DamagedStart{"BGM03", "BGM03.wma", Made::Wma, 0, 0},
                      DamagedStart{"BGM04", "BGM04.wma", Made::Wma, 0, 0},
                      DamagedStart{"BGM05", "BGM05.wma", Made::Wma, 0, 0},
                      DamagedStart{"OggCapturePattern", "BGM01.wma", Made::VorbisFromZero, 0, 0},
                      DamagedStart{"OggGranulePosition", "BGM01.wma", Made::VorbisFromZero, 6, 0},
                      DamagedStart{"OggSegmentTable", "BGM01.wma", Made::VorbisFromZero, 27, 3},
                      DamagedStart{"OggSound", "BGM01.wma", Made::VorbisFromZero, kMiddle, 5},
                      DamagedStart{"OggVorbisStartingLate", "BGM01.wma", Made::Vorbis, kMiddle, 5},
                      DamagedStart{"OggVorbisStartingLateGranulePosition", "BGM01.wma", Made::Vorbis, 6, 0},
                      DamagedStart{"OggOpus", "BGM01.wma", Made::Opus, kMiddle, 5},
                      DamagedStart{"OggOpusGranulePosition", "BGM01.wma", Made::Opus, 6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A run of data packets at the start of a Windows Media piece with their error correction flags
// flipped, FFmpeg's demuxer reading nothing when it starts at any of them: the reading goes on past
// a run of 63, and the piece plays to its end as the undamaged one ends; a run of 64 ends the music
// there, with nothing decoded, instead of the file being opened anew at packet after packet.
TEST(DamagedMusicFile, SixtyFourUnreadableDataPacketsInARowEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "decoding music of unreadable data packets");
    const std::string demo = yf::test::BuiltDemoMusicFolder() + "/BGM04.wma";
    const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(demo);
    ASSERT_FALSE(bytes.empty()) << "the demo's BGM04.wma is not built";
    size_t first = 0, size = 0;
    ASSERT_TRUE(yf::test::AsfPacketLayout(bytes, &first, &size));
    const std::vector<uint8_t> clean = yf::test::DecodeWholeMusic(demo);
    yf::test::TempDir dir;
    for (const size_t run : {size_t{63}, size_t{64}}) {
        SCOPED_TRACE(std::to_string(run) + " data packets");
        std::vector<uint8_t> damaged = bytes;
        ASSERT_GT(damaged.size(), first + (run + 20) * size);
        for (size_t i = 0; i < run; ++i)
            damaged[first + i * size] ^= 1;
        dir.Write("run.wma", damaged);
        const std::string path = dir.File("run.wma");
        for (size_t i = 0; i < run; ++i)
            ASSERT_EQ(yf::test::PacketsReadFrom(path, static_cast<int64_t>(first + i * size)), 0u)
                << "FFmpeg's demuxer reads from data packet " << i;

        const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
        if (run == 64) {
            EXPECT_TRUE(pcm.empty()) << pcm.size() / kBytesPerSample << " samples";
            continue;
        }
        // The packets after the run play, too far past the start to count as lost time (more than
        // a run of lost packets may last): the piece's end, the decoder's first frame aside.
        constexpr size_t kFrame = 2048 * kBytesPerSample;
        ASSERT_GT(pcm.size(), 4 * 44100 * kBytesPerSample);
        ASSERT_LT(pcm.size(), clean.size());
        EXPECT_TRUE(std::equal(pcm.begin() + kFrame, pcm.end(),
                               clean.end() - static_cast<std::ptrdiff_t>(pcm.size() - kFrame)));
    }
}

// One bit flipped in the first data packet of the title piece, in any byte of its header or of its
// first payload's header: the demuxer loses payloads of that data packet, or, set out of step,
// searches on and passes over the second data packet, which is whole. Every data packet after the
// damaged one plays as in the undamaged piece, in its place: the piece keeps its length and its
// samples from the second data packet on. Only a bit of the first payload's stream number, of its
// offset into its frame or of the lower three bytes of the frame's size loses that payload alone,
// the demuxer reading the rest as a piece that starts with the second: the piece then plays from
// its second frame, one frame (2048 samples) early and that much shorter.
TEST(DamagedMusicFile, OneBitInTheFirstDataPacketsHeadersKeepsEveryWholeDataPacket) {
    yf::test::HangGuard guard(std::chrono::seconds(600), "decoding music with a damaged first data packet");
    const std::string demo = yf::test::BuiltDemoMusicFolder() + "/BGM01.wma";
    const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(demo);
    ASSERT_FALSE(bytes.empty()) << "the demo's BGM01.wma is not built";
    size_t first = 0, size = 0;
    ASSERT_TRUE(yf::test::AsfPacketLayout(bytes, &first, &size));
    const Payloads payloads = yf::test::AsfPayloadOffsets(demo);
    ASSERT_FALSE(payloads.empty());
    // FFmpeg's muxer writes the first payload's header as: the stream number, the frame's number,
    // the offset into the frame (4 bytes), the length of the replicated data, the frame's size (4
    // bytes), its presentation time (4 bytes) and the payload's length (2 bytes).
    const size_t header = payloads[0] - first;
    ASSERT_EQ(header, 31u) << "the first data packet's headers";
    const auto losesThePayloadAlone = [](size_t byte) {
        return byte == 14 || (byte >= 16 && byte <= 19) || (byte >= 21 && byte <= 23);
    };
    // Where the second data packet's sound begins, give or take the decoder's frame.
    const std::vector<yf::test::ReadPacket> packets = yf::test::ReadFilePackets(demo);
    const auto second = std::find_if(packets.begin(), packets.end(), [&](const yf::test::ReadPacket& p) {
        return p.position > static_cast<int64_t>(first);
    });
    ASSERT_NE(second, packets.end());
    constexpr size_t kFrame = 2048 * kBytesPerSample;
    const size_t from = static_cast<size_t>(std::lround(second->seconds * 44100)) * kBytesPerSample + kFrame;
    const std::vector<uint8_t> clean = yf::test::DecodeWholeMusic(demo);
    ASSERT_GT(clean.size(), from + kFrame);

    yf::test::TempDir dir;
    const std::string path = dir.File("damaged.wma");
    int early = 0;
    for (size_t byte = 0; byte < header; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> damaged = bytes;
            damaged[first + byte] ^= static_cast<uint8_t>(1u << bit);
            dir.Write("damaged.wma", damaged);
            const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
            const bool inPlace = pcm.size() == clean.size() &&
                                 std::equal(pcm.begin() + static_cast<std::ptrdiff_t>(from), pcm.end(),
                                            clean.begin() + static_cast<std::ptrdiff_t>(from));
            const bool aFrameEarly = pcm.size() + kFrame == clean.size() &&
                                     std::equal(pcm.begin() + static_cast<std::ptrdiff_t>(from), pcm.end(),
                                                clean.begin() + static_cast<std::ptrdiff_t>(from + kFrame));
            early += aFrameEarly;
            EXPECT_TRUE(inPlace || (aFrameEarly && losesThePayloadAlone(byte)))
                << "bit " << bit << " of byte " << byte << ": " << pcm.size() / kBytesPerSample
                << " samples, the undamaged piece " << clean.size() / kBytesPerSample;
        }
    }
    // The limit is real: most bits of those bytes lose the first payload alone.
    EXPECT_GT(early, 32);
}

::testing::AssertionResult SamePiece(const std::vector<uint8_t>& pcm, const std::vector<uint8_t>& clean) {
    if (pcm == clean)
        return ::testing::AssertionSuccess();
    const size_t departs = static_cast<size_t>(
        std::mismatch(pcm.begin(), pcm.end(), clean.begin(), clean.end()).first - pcm.begin());
    return ::testing::AssertionFailure()
           << pcm.size() / kBytesPerSample << " samples, the piece from 0 " << clean.size() / kBytesPerSample
           << ", apart from sample " << departs / kBytesPerSample;
}

// The title piece with its times from 2 s on (as ffmpeg's -output_ts_offset leaves them) at `path`.
void MakeMusicThatStartsLater(const std::string& path) {
    const std::string cleanPath = yf::test::BuiltDemoMusicFolder() + "/BGM01.wma";
    ASSERT_TRUE(yf::test::RunFfmpeg({"-i", cleanPath, "-c", "copy", "-output_ts_offset", "2", path}));
    const yf::test::FfmpegDecode raw = yf::test::DecodeWithFfmpeg(path);
    ASSERT_FALSE(raw.packetSeconds.empty());
    ASSERT_GT(raw.packetSeconds.front(), 1.5); // the file's own times start later
}

} // namespace

// A Windows Media file may start at a later time on purpose (a piece cut from a longer recording
// keeps its times): it begins with its first packet, so nothing was lost before it, and it plays
// as the same piece starting at 0 does, without silence before it.
TEST(LegitimateMusic, AWindowsMediaFileThatStartsLaterPlaysWithoutSilenceBeforeIt) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding music that starts later");
    const std::string cleanPath = yf::test::BuiltDemoMusicFolder() + "/BGM01.wma";
    yf::test::TempDir dir;
    const std::string later = dir.File("later.wma");
    ASSERT_NO_FATAL_FAILURE(MakeMusicThatStartsLater(later));
    EXPECT_TRUE(SamePiece(yf::test::DecodeWholeMusic(later), yf::test::DecodeWholeMusic(cleanPath)));
}

// The same file with its header object's size damaged, which the demuxer never reads: saying the
// header ends past the first two data packets, or before its own objects. The demuxer reads the
// same packets, and the piece still plays at once.
TEST(LegitimateMusic, AWindowsMediaFileThatStartsLaterPlaysAtOnceWhateverItsHeaderSizeSays) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding music that starts later");
    const std::string cleanPath = yf::test::BuiltDemoMusicFolder() + "/BGM01.wma";
    yf::test::TempDir dir;
    const std::string later = dir.File("later.wma");
    ASSERT_NO_FATAL_FAILURE(MakeMusicThatStartsLater(later));
    const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(later);
    size_t first = 0, size = 0;
    ASSERT_TRUE(yf::test::AsfPacketLayout(bytes, &first, &size));
    const std::vector<double> stamps = yf::test::DecodeWithFfmpeg(later).packetSeconds;
    const std::vector<uint8_t> clean = yf::test::DecodeWholeMusic(cleanPath);
    for (const uint64_t headerSize : {uint64_t{first + 2 * size}, uint64_t{30}}) {
        SCOPED_TRACE("the header object's size " + std::to_string(headerSize));
        std::vector<uint8_t> damaged = bytes;
        ASSERT_TRUE(yf::test::SetAsfHeaderObjectSize(&damaged, headerSize));
        dir.Write("damaged.wma", damaged);
        const std::string path = dir.File("damaged.wma");
        ASSERT_EQ(yf::test::DecodeWithFfmpeg(path).packetSeconds, stamps);
        EXPECT_TRUE(SamePiece(yf::test::DecodeWholeMusic(path), clean));
    }
}

// A Windows Media movie whose sound starts 0.95 s after its pictures, so that its first data
// packets hold only pictures (made at build time): nothing of the sound was lost before its first
// packet, so it plays at once, the same sound as the file of it alone from 0, and its loop points,
// counted from the first sample played, fall on the same sound. So it does where its first data
// packet, of pictures alone, is lost.
TEST(LegitimateMusic, AWindowsMediaMovieWhoseSoundStartsAfterItsPicturesPlaysItsSoundAtOnce) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding a movie's sound that starts late");
    const std::string path = yf::test::BuiltTimedMovie("late_sound.wmv");
    const std::string alone = yf::test::BuiltTimedMovie("late_sound.wma");
    const std::vector<yf::test::ReadPacket> packets = yf::test::ReadFilePackets(path);
    const auto firstSound =
        std::find_if(packets.begin(), packets.end(), [](const yf::test::ReadPacket& p) { return p.audio; });
    ASSERT_NE(firstSound, packets.end()) << "late_sound.wmv is not built";
    // Its sound's own times start late (0.95 s less the encoder's delay of a frame), and pictures
    // alone fill the data packets before the sound's first.
    EXPECT_GT(firstSound->seconds, 0.85);
    EXPECT_GT(firstSound->position, packets.front().position);
    EXPECT_GT(std::count_if(packets.begin(), firstSound,
                            [&](const yf::test::ReadPacket& p) { return p.position < firstSound->position; }),
              10);
    double loopStart = 0.0, loopEnd = 0.0;
    ASSERT_EQ(0, ReadWmaLoopPoints(path.c_str(), &loopStart, &loopEnd));

    const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
    const std::vector<uint8_t> clean = yf::test::DecodeWholeMusic(alone);
    ASSERT_GT(clean.size(), static_cast<size_t>(loopEnd * 44100) * kBytesPerSample);
    EXPECT_TRUE(SamePiece(pcm, clean));
    EXPECT_TRUE(yf::test::KeepsItsTime(pcm, clean, loopStart, loopEnd));

    // Its first data packet, of pictures alone, zeroed: the sound has lost nothing either.
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
    ZeroFirstDataPacket(bytes);
    yf::test::TempDir dir;
    dir.Write("late_sound.wmv", bytes);
    EXPECT_TRUE(SamePiece(yf::test::DecodeWholeMusic(dir.File("late_sound.wmv")), clean));
}
