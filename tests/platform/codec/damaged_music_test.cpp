// Music damaged part-way, as a player's copy of the demo's music was found: the music decoder
// passes over the packets FFmpeg's decoder refuses and plays on to the piece's end, and a file of
// nothing but refused packets ends instead of being read on packet after packet.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/music_decoder.h"

namespace {

using yf::test::DamagedMusic;

constexpr double kBytesPerSecond = 176400.0; // 44.1 kHz 16-bit stereo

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
    EXPECT_NEAR(static_cast<double>(pcm.size()) / kBytesPerSecond, damage.seconds, 1.0);
    // After the damage the piece is its own: its last two seconds are those of the undamaged one.
    const std::vector<uint8_t> clean =
        yf::test::DecodeWholeMusic(yf::test::BuiltDemoMusicFolder() + "/" + damage.name);
    const size_t tail = static_cast<size_t>(2 * kBytesPerSecond);
    ASSERT_GT(pcm.size(), tail);
    ASSERT_GT(clean.size(), tail);
    EXPECT_TRUE(std::equal(pcm.end() - static_cast<std::ptrdiff_t>(tail), pcm.end(),
                           clean.end() - static_cast<std::ptrdiff_t>(tail)));
}

INSTANTIATE_TEST_SUITE_P(Pieces, DamagedMusicDecoding, ::testing::ValuesIn(yf::test::DamagedDemoMusic()),
                         yf::test::DamagedMusicName());

// Every packet's payload zeroed: the decoder refuses each one. The music ends after a bounded run
// of refusals, long before the file's end, with nothing decoded.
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

} // namespace
