// The wave record writer: PCM compressed to ADPCM records that decode back to the sound.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/wave_file.h"
#include "datakit_runner.h"
#include "media_fixtures.h"
#include "platform/codec/wave_encoder.h"
#include "record_bytes.h"

using yf::codec::WaveFormat;

namespace {

using yf::test::kMono16;

std::vector<int16_t> Tone(size_t count) {
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<int16_t>(9000 * std::sin(static_cast<double>(i) * 0.0627));
    return s;
}

// Signal-to-noise ratio in decibels of the decoded sound against the source signal.
double Snr(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        signal += double(original[i]) * original[i];
        double d = double(original[i]) - decoded[i];
        noise += d * d;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

} // namespace

class WaveWriter : public ::testing::TestWithParam<uint16_t> {};

TEST_P(WaveWriter, EncodedRecordDecodesBackToTheSound) {
    std::vector<int16_t> tone = Tone(10000);
    WaveFormat format;
    std::vector<uint8_t> data;
    std::string error;
    ASSERT_TRUE(
        yf::codec::EncodeWave(kMono16, yf::test::SampleBytes(tone), GetParam(), &format, &data, &error))
        << error;
    EXPECT_EQ(GetParam(), format.formatTag);
    ASSERT_GT(format.blockAlign, 0);
    EXPECT_EQ(0u, data.size() % format.blockAlign);

    YFWaveFile record;
    record.SetData(format, data);
    std::vector<uint8_t> pcm(40000);
    uint32_t written = 0;
    ASSERT_EQ(0, record.DecodeToPcm(pcm.data(), static_cast<uint32_t>(pcm.size()), &kMono16, &written));
    ASSERT_GE(written, 20000u); // the last block is padded
    pcm.resize(20000);
    if (GetParam() == yf::codec::kWaveFormatPcm)
        EXPECT_EQ(tone, yf::test::Samples(pcm));
    else
        EXPECT_GT(Snr(tone, yf::test::Samples(pcm)), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveWriter,
                         ::testing::Values(yf::codec::kWaveFormatPcm, yf::codec::kWaveFormatMsAdpcm,
                                           yf::codec::kWaveFormatImaAdpcm));

TEST(WaveWriterFormats, RefusesWhatItCannotWrite) {
    WaveFormat format;
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_FALSE(yf::codec::EncodeWave(kMono16, {0, 0}, 0x0055, &format, &data, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(yf::codec::EncodeWave(WaveFormat::Pcm(1, 44100, 8), {0, 0}, yf::codec::kWaveFormatPcm,
                                       &format, &data, &error));
}

// datakit wave writes a record that loads and decodes as the game loads it.
TEST(DatakitWave, WritesALoadableRecord) {
    yf::test::TempDir dir;
    std::string wav = dir.File("voice.wav"), wvc = dir.File("voice.wvc");
    ASSERT_TRUE(yf::test::RunFfmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=300:duration=0.5:sample_rate=22050", "-ac", "2", wav}));
    const yf::test::DatakitRun run = yf::test::RunDatakit(
        dir, "wave --codec ms --mono " + yf::test::Quote(wav) + " " + yf::test::Quote(wvc));
    ASSERT_EQ(0, run.exitCode) << run.err;

    YFWaveFile record;
    ASSERT_EQ(1, yf::test::LoadRecord(yf::test::ReadWholeFile(wvc), record));
    WaveFormat format;
    ASSERT_TRUE(WaveFormat::FromBytes(record.m_formatBlock, &format));
    EXPECT_EQ(yf::codec::kWaveFormatMsAdpcm, format.formatTag);
    EXPECT_EQ(1, format.channels);
    EXPECT_EQ(44100u, format.samplesPerSec);
    uint32_t size = 0;
    ASSERT_EQ(0, record.GetDecodedSize(&kMono16, &size));
    EXPECT_NEAR(44100.0, size, 2500.0); // half a second, give or take the padded block and trim

    // A missing input fails with a message and writes nothing.
    const yf::test::DatakitRun bad = yf::test::RunDatakit(
        dir, "wave " + yf::test::Quote(dir.File("missing.wav")) + " " + yf::test::Quote(dir.File("x.wvc")));
    EXPECT_GT(bad.exitCode, 0);
    EXPECT_FALSE(bad.err.empty());
    EXPECT_TRUE(yf::test::ReadWholeFile(dir.File("x.wvc")).empty());
}

// A sound whose channels and rate change part-way (a spliced or damaged file) is written whole.
TEST(DatakitWave, ASoundThatTurnsMonoPartWay) {
    yf::test::TempDir dir;
    const std::string in = dir.File("spliced.mp2"), wvc = dir.File("spliced.wvc");
    ASSERT_TRUE(yf::test::MakeChangingMusic(in, {{2, 44100, 0.5}, {1, 22050, 0.5}}));
    const yf::test::DatakitRun run =
        yf::test::RunDatakit(dir, "wave --codec pcm " + yf::test::Quote(in) + " " + yf::test::Quote(wvc));
    ASSERT_EQ(0, run.exitCode) << run.err;
    YFWaveFile record;
    ASSERT_EQ(1, yf::test::LoadRecord(yf::test::ReadWholeFile(wvc), record));
    WaveFormat format;
    ASSERT_TRUE(WaveFormat::FromBytes(record.m_formatBlock, &format));
    EXPECT_EQ(2, format.channels);
    EXPECT_EQ(44100u, format.samplesPerSec);
    // One second of 44.1 kHz stereo, give or take the encoder's padding.
    EXPECT_NEAR(176400.0, static_cast<double>(record.m_nCompressedLength), 12000.0);
}

// The demo's music damaged part-way converts to its end in its time: a refused packet is written as
// silence of its length, so the record keeps the piece's length and its loop window its place.
// FFmpeg's own lines about the damage show only with --debug-log.
class DatakitWaveOfDamagedMusic : public ::testing::TestWithParam<yf::test::DamagedMusic> {};

TEST_P(DatakitWaveOfDamagedMusic, ConvertsPastTheDamage) {
    const yf::test::DamagedMusic& damage = GetParam();
    yf::test::TempDir dir;
    const std::string path = yf::test::WriteDamagedMusic(damage, dir);
    ASSERT_FALSE(path.empty()) << "the demo's " << damage.name << " is not built";
    const std::vector<uint8_t> clean =
        yf::test::DecodeWholeMusic(yf::test::BuiltDemoMusicFolder() + "/" + damage.name);
    const std::string in = yf::test::Quote(path);
    for (const bool debugLog : {false, true}) {
        const std::string wvc = dir.File(debugLog ? "shown.wvc" : "quiet.wvc");
        const yf::test::DatakitRun run =
            yf::test::RunDatakit(dir, std::string("wave --codec pcm ") + (debugLog ? "--debug-log " : "") +
                                          in + " " + yf::test::Quote(wvc));
        ASSERT_EQ(0, run.exitCode) << run.err;
        if (debugLog)
            EXPECT_NE(run.err.find(" @ 0x"), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, "");
        YFWaveFile record;
        ASSERT_EQ(1, yf::test::LoadRecord(yf::test::ReadWholeFile(wvc), record));
        EXPECT_TRUE(yf::test::KeepsItsTime(record.m_dataBlock, clean, damage.loopStart, damage.loopEnd));
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, DatakitWaveOfDamagedMusic, ::testing::ValuesIn(yf::test::DamagedDemoMusic()),
                         yf::test::DamagedMusicName());
