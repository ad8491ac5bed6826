// Compressed wave records: the record through the archive, decoding, sizing and the envelope.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/wave_file.h"
#include "io/file_streams.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/sound/sound_types.h"

using yf::codec::WaveFormat;
using yf::sound::E_FAIL;
using yf::test::MemoryFile;
using yf::test::SampleBytes;
using yf::test::Samples;

namespace {

using yf::test::kMono16;

// Writes the record through an archive into a memory file and returns the bytes. The inner scope
// destroys the archive and the stream before the bytes are read back, so nothing they hold until
// then can be lacking. Serialize returns 1 on success.
std::vector<uint8_t> Store(YFWaveFile& record) {
    MemoryFile file = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        EXPECT_EQ(1, record.Serialize(archive));
    }
    return file.Bytes();
}

// Reads a record from the bytes and passes on the result of Serialize. An exception thrown by a
// refused record goes through to the caller, which the tests for damaged input rely on.
int32_t Load(const std::vector<uint8_t>& bytes, YFWaveFile& record) {
    MemoryFile file = MemoryFile::ForReading(bytes);
    YFFileInputStream stream(file.Get());
    YFBinaryArchive archive(stream);
    return record.Serialize(archive);
}

// A sine that starts at zero and repeats about every 100 samples (2 pi / 0.0627), roughly 440 Hz
// at 44100 samples a second.
std::vector<int16_t> Tone(size_t count, int amplitude) {
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<int16_t>(amplitude * std::sin(static_cast<double>(i) * 0.0627));
    return s;
}

} // namespace

TEST(WaveFileRecord, WritesAndReadsBack) {
    YFWaveFile record;
    WaveFormat format = WaveFormat::Pcm(1, 22050, 16);
    format.formatTag = yf::codec::kWaveFormatImaAdpcm;
    format.extra = {0xF9, 0x01};
    record.SetData(format, {1, 2, 3, 4, 5, 6});
    // Differs from the six data bytes on purpose, so a load that mixed up the two lengths would
    // show.
    record.m_nCompressedLength = 5;
    // The stored size checked at the end is 52 bytes. The format block takes 20 of them: an
    // 18-byte header and the two extra bytes set above.
    std::vector<uint8_t> bytes = Store(record);

    YFWaveFile loaded;
    loaded.m_fLeadingSilence = 0.1f;
    ASSERT_EQ(1, Load(bytes, loaded));
    EXPECT_EQ(record.m_formatBlock, loaded.m_formatBlock);
    EXPECT_EQ(record.m_dataBlock, loaded.m_dataBlock);
    EXPECT_EQ(6, loaded.m_nDataLength);
    EXPECT_EQ(5, loaded.m_nCompressedLength);
    EXPECT_FLOAT_EQ(0.1f, loaded.m_fLeadingSilence); // memory only, kept by a load
    // Tag string, then the two counted blocks and the compressed length.
    EXPECT_EQ(4u + 10 + 4 + 20 + 4 + 6 + 4, bytes.size());
}

TEST(WaveFileRecord, ForeignTagThrowsBeforeClearing) {
    YFWaveFile other;
    other.SetData(kMono16, {9, 9});
    std::vector<uint8_t> bytes = Store(other);
    // Bytes 0 to 3 hold the length of the tag string, so index 4 is its first letter. The length
    // stays right and just the text differs.
    bytes[4] = 'X'; // "XFWAVEFILE"

    YFWaveFile record;
    // The target holds data before the load, so the last check can tell a record left alone from
    // one already cleared.
    record.SetData(kMono16, {1, 2, 3, 4});
    EXPECT_THROW(Load(bytes, record), YFFileException);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), record.m_dataBlock);
}

TEST(WaveFileRecord, DamagedRecordsAreRefused) {
    YFWaveFile source;
    source.SetData(kMono16, {1, 2, 3, 4});
    // Store accepts this length without complaint; it is the load that compares it with the four
    // data bytes and throws.
    source.m_nCompressedLength = 99; // more than its data
    std::vector<uint8_t> bytes = Store(source);
    YFWaveFile record;
    EXPECT_THROW(Load(bytes, record), YFFileException);
    EXPECT_EQ(0, record.m_nCompressedLength);
    EXPECT_TRUE(record.m_dataBlock.empty());

    source.m_nCompressedLength = 4;
    bytes = Store(source);
    // The last field is the four-byte compressed length, so one byte of it remains and the read
    // runs out of input.
    bytes.resize(bytes.size() - 3); // cut inside the last field
    EXPECT_THROW(Load(bytes, record), YFFileException);
}

TEST(WaveFileDecode, LeadingSilenceThenAudioAndEnvelope) {
    std::vector<int16_t> samples = Tone(44100, 16000);
    // Every 2048-byte chunk gives the entry of its first sample: chunk 3 lands on entry 6.
    samples[3072] = -32768;
    YFWaveFile record;
    record.SetData(kMono16, SampleBytes(samples));
    record.m_fLeadingSilence = 0.1f;

    // The 0xAB fill tells silence that was really written as zeros from bytes that were not
    // touched.
    std::vector<uint8_t> out(200000, 0xAB);
    uint32_t written = 0;
    ASSERT_EQ(0, record.DecodeToPcm(out.data(), static_cast<uint32_t>(out.size()), &kMono16, &written));
    // 0.1 s of silence is 4410 samples or 8820 bytes, then come the 44100 samples of the tone at
    // two bytes each.
    EXPECT_EQ(8820u + 88200u, written);
    for (size_t i = 0; i < 8820; ++i)
        ASSERT_EQ(0, out[i]) << i;
    EXPECT_TRUE(std::equal(record.m_dataBlock.begin(), record.m_dataBlock.end(), out.begin() + 8820));
    EXPECT_NEAR(1.1f, record.GetLength(), 1e-6);

    // Envelope entries are 0.025 s apart, or 1102.5 samples, and count the leading silence. Chunk
    // 3 starts at 4410 + 3072 = 7482 samples, which is 6.79 and lands on entry 6; chunk 2 starts
    // at 6458, or 5.86, and lands on entry 5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, record.m_envelope[i]) << i;
    EXPECT_EQ(100, record.m_envelope[6]); // -32768
    EXPECT_EQ(static_cast<int32_t>(std::abs(samples[2048]) / 32768.0 * 100.0), record.m_envelope[5]);
    EXPECT_EQ(0, record.m_envelope[44]); // beyond the audio

    // Level: the largest of five entries before and ten from the entry of t.
    EXPECT_EQ(100, record.GetLevelAt(0.0f));
    // At 40 entries a second -0.02 s is -0.8, which truncates to 0, while -0.03 s is -1.2 and
    // falls before the first entry. 60 s would be entry 2400, one past the end.
    EXPECT_EQ(100, record.GetLevelAt(-0.02f)); // truncates to entry 0
    EXPECT_EQ(-1, record.GetLevelAt(-0.03f));
    EXPECT_EQ(-1, record.GetLevelAt(60.0f));
    EXPECT_EQ(0, record.GetLevelAt(59.99f));
    EXPECT_EQ(100, record.GetLevelAt(0.25f)); // entry 10 looks back to entry 5
    EXPECT_GT(100, record.GetLevelAt(0.3f));  // entry 12 no longer sees entry 6
}

// A full destination is a success, not an error. 5000 bytes hold two whole 2048-byte chunks and
// 904 bytes of the third, so the cut falls inside a chunk.
TEST(WaveFileDecode, StopsWhenTheDestinationIsFull) {
    YFWaveFile record;
    record.SetData(kMono16, SampleBytes(Tone(20000, 8000)));
    std::vector<uint8_t> out(5000);
    uint32_t written = 0;
    ASSERT_EQ(0, record.DecodeToPcm(out.data(), 5000, &kMono16, &written));
    EXPECT_EQ(5000u, written);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), record.m_dataBlock.begin()));
}

// The tone is loud enough to leave clear marks in the envelope, yet decoding it to 8 bits must
// leave the entries at zero. One byte per sample gives 4410 bytes.
TEST(WaveFileDecode, EightBitOutputLeavesTheEnvelope) {
    YFWaveFile record;
    record.SetData(kMono16, SampleBytes(Tone(4410, 30000)));
    WaveFormat eight = WaveFormat::Pcm(1, 44100, 8);
    std::vector<uint8_t> out(4410);
    uint32_t written = 0;
    ASSERT_EQ(0, record.DecodeToPcm(out.data(), 4410, &eight, &written));
    EXPECT_EQ(4410u, written);
    for (int32_t v : record.m_envelope)
        ASSERT_EQ(0, v);
}

TEST(WaveFileDecode, FailuresGiveEFail) {
    YFWaveFile empty;
    std::vector<uint8_t> out(100);
    // The 77 is a marker: a failed decode must not change the caller's count.
    uint32_t written = 77, size = 77;
    EXPECT_EQ(E_FAIL, empty.DecodeToPcm(out.data(), 100, &kMono16, &written));
    EXPECT_EQ(E_FAIL, empty.GetDecodedSize(&kMono16, &size));
    EXPECT_EQ(77u, written);

    YFWaveFile record;
    record.SetData(kMono16, {1, 2, 3, 4});
    EXPECT_EQ(E_FAIL, record.DecodeToPcm(nullptr, 100, &kMono16, &written));
    EXPECT_EQ(E_FAIL, record.DecodeToPcm(out.data(), 0, &kMono16, &written));
    EXPECT_EQ(E_FAIL, record.DecodeToPcm(out.data(), 100, nullptr, &written));
    WaveFormat unknown = kMono16;
    unknown.formatTag = 0x7777; // no decoder
    record.SetData(unknown, {1, 2, 3, 4});
    EXPECT_EQ(E_FAIL, record.DecodeToPcm(out.data(), 100, &kMono16, &written));
}

TEST(WaveFileDecode, SampleRatesOutsideTheCodecsRangeAreRefusedAtOnce) {
    // A damaged rate of megahertz, or of a few hertz resampled to a normal one, never reaches the
    // resampler: each query fails at once instead of decoding to gigabytes.
    for (uint32_t rate : {1u, 999u, 200001u, 500000000u}) {
        YFWaveFile record;
        WaveFormat format = kMono16;
        format.samplesPerSec = rate;
        record.SetData(format, SampleBytes(Tone(4096, 8000)));
        std::vector<uint8_t> out(1000);
        uint32_t size = 0, written = 0;
        EXPECT_EQ(E_FAIL, record.GetDecodedSize(&kMono16, &size)) << rate;
        EXPECT_EQ(E_FAIL, record.DecodeToPcm(out.data(), 1000, &kMono16, &written)) << rate;
        // The same rate is now asked for on the output side, with a normal source, since either
        // end can bring the resampler a bad ratio.
        const WaveFormat output = WaveFormat::Pcm(1, rate, 16);
        record.SetData(kMono16, SampleBytes(Tone(4096, 8000)));
        EXPECT_EQ(E_FAIL, record.GetDecodedSize(&output, &size)) << rate;
    }
    // Both limits are themselves allowed; 999 and 200001 above are their nearest refused
    // neighbours.
    for (uint32_t rate : {1000u, 200000u}) {
        YFWaveFile record;
        record.SetData(WaveFormat::Pcm(1, rate, 16), SampleBytes(Tone(4096, 8000)));
        const WaveFormat output = WaveFormat::Pcm(1, rate, 16);
        uint32_t size = 0;
        EXPECT_EQ(0, record.GetDecodedSize(&output, &size)) << rate;
        EXPECT_GT(size, 0u) << rate;
    }
}

TEST(WaveFileDecode, ChunkThatDecodesToNothingWritesNothing) {
    // One byte of 16-bit audio is half a sample: decoding gives no bytes and succeeds.
    YFWaveFile record;
    record.SetData(kMono16, {0x7F});
    std::vector<uint8_t> out(100, 0xAB);
    // Success with no output must still set the count, so the 77 has to become 0.
    uint32_t written = 77;
    EXPECT_EQ(0, record.DecodeToPcm(out.data(), 100, &kMono16, &written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ(0xAB, out[0]);
}

TEST(WaveFileSize, TrimsTheTrailingNearSilenceOfTheLastChunk) {
    // Chunks of 1024 samples: the last one holds 10 loud and 1000 quiet samples.
    std::vector<int16_t> samples = Tone(3 * 1024 + 10, 20000);
    // A constant level replaces the sine here, whose zero crossings could pass for silence and
    // blur where the loud part ends.
    for (size_t i = 3 * 1024; i < 3 * 1024 + 10; ++i)
        samples[i] = 5000;
    // The quiet samples are not zero, so trimming must go by a level and not look for exact
    // silence.
    for (int i = 0; i < 1000; ++i)
        samples.push_back(i % 2 ? 10 : -10);
    YFWaveFile record;
    record.SetData(kMono16, SampleBytes(samples));
    uint32_t size = 0;
    ASSERT_EQ(0, record.GetDecodedSize(&kMono16, &size));
    // Of the 4082 samples 3078 are counted, or 6156 bytes: the trim takes the 1000 quiet samples
    // and the last four loud ones.
    EXPECT_EQ((samples.size() - 1004) * 2, size);

    record.m_fLeadingSilence = 0.1f;
    ASSERT_EQ(0, record.GetDecodedSize(&kMono16, &size));
    // The leading silence is added to the trimmed size and is not itself trimmed: 6156 + 8820 =
    // 14976 bytes.
    EXPECT_EQ((samples.size() - 1004) * 2 + 8820, size);
}

// ADPCM and MP3 records made by the ffmpeg command line decode exactly as ffmpeg decodes them.
class WaveFileCompressed : public ::testing::TestWithParam<const char*> {};

TEST_P(WaveFileCompressed, DecodesLikeFfmpeg) {
    yf::test::TempDir dir;
    std::string wav = dir.File("tone.wav"), raw = dir.File("tone.raw");
    ASSERT_TRUE(yf::test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5:sample_rate=22050",
                                     "-ac", "1", "-c:a", GetParam(), wav}));
    // The reference is ffmpeg's own decode of the compressed file, not the original sine, because
    // these codecs lose detail.
    ASSERT_TRUE(yf::test::RunFfmpeg({"-i", wav, "-f", "s16le", "-ac", "1", "-ar", "22050", raw}));
    WaveFormat format;
    std::vector<uint8_t> data;
    ASSERT_TRUE(yf::test::ReadWaveFile(wav, &format, &data));
    std::vector<uint8_t> expected = yf::test::ReadWholeFile(raw);
    // Half a second is about 22050 bytes; an empty or broken reference would make the comparison
    // below pass for nothing.
    ASSERT_GT(expected.size(), 10000u);

    YFWaveFile record;
    record.SetData(format, data);
    WaveFormat out = WaveFormat::Pcm(1, 22050, 16);
    // The spare 4096 bytes let a decode that runs too long show in the count instead of being cut
    // to the expected size.
    std::vector<uint8_t> pcm(expected.size() + 4096);
    uint32_t written = 0;
    ASSERT_EQ(0, record.DecodeToPcm(pcm.data(), static_cast<uint32_t>(pcm.size()), &out, &written));
    ASSERT_EQ(expected.size(), written);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pcm.begin()));
    uint32_t size = 0;
    ASSERT_EQ(0, record.GetDecodedSize(&out, &size));
    // The size query trims quiet samples at the end, so it may fall short of the decoded bytes,
    // but by less than 4096.
    EXPECT_LE(size, written);
    EXPECT_GT(size, written - 4096);
}

INSTANTIATE_TEST_SUITE_P(Codecs, WaveFileCompressed,
                         ::testing::Values("adpcm_ms", "adpcm_ima_wav", "libmp3lame"));
