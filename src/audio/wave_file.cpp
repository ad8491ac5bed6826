/*
 * Holds a compressed wave record, moves it through an archive and decodes it to PCM in a format
 * the caller names. Decoding and sizing run the same loop: SetUp opens a converter from the stored
 * format block, and the compressed bytes pass through it chunk by chunk. DecodeToPcm also writes
 * the loudness envelope as each 16-bit piece lands and sets the length, so GetLevelAt reads zeros
 * until a decoding has run. GetDecodedSize counts bytes and leaves envelope and length alone.
 */
#include "audio/wave_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/codec/wave_converter.h"
#include "platform/sound/sound_types.h"

using yf::codec::WaveConverter;
using yf::codec::WaveFormat;
using yf::sound::E_FAIL;

namespace {

constexpr uint32_t kChunkBlocks = 1024;
constexpr uint32_t kChunkLimit = 100000;

// Gives a chunk of whole source blocks: 1024 of them or, past the limit, the first multiple of the
// block size above 100000. A block size of 4 gives 4096 bytes; 512 would give 524288 and becomes
// (195 + 1) * 512 = 100352.
uint32_t ChunkSize(uint32_t blockAlign) {
    uint32_t chunk = blockAlign * kChunkBlocks;
    if (chunk > kChunkLimit)
        chunk = (kChunkLimit / blockAlign + 1) * blockAlign;
    return chunk;
}

// The conversion set-up shared by decoding and sizing.
struct Conversion {
    std::unique_ptr<WaveConverter> converter;
    uint32_t chunk = 0;
};

bool SetUp(const std::vector<uint8_t>& formatBlock, const WaveFormat& output, Conversion* conversion) {
    WaveFormat source;
    // A block size of 0 would make the chunk 0, and the decoding loops would then take no bytes a
    // turn and not end.
    if (!WaveFormat::FromBytes(formatBlock, &source) || source.blockAlign == 0)
        return false;
    conversion->converter = WaveConverter::Open(source, output, nullptr);
    conversion->chunk = ChunkSize(source.blockAlign);
    return conversion->converter != nullptr;
}

int16_t Sample16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

} // namespace

int32_t YFWaveFile::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag(kTag);
    if (archive.IsLoading()) {
        Clear();
        archive.SerializeBlock(&m_formatBlock);
        archive.SerializeBlock(&m_dataBlock);
        m_nDataLength = static_cast<int32_t>(m_dataBlock.size());
        archive.SerializeInt(&m_nCompressedLength);
        // Both decoding loops read this many bytes without looking at the size of the data block,
        // so the bound must hold before the record is used.
        if (m_nCompressedLength < 0 || m_nCompressedLength > m_nDataLength) {
            Clear();
            archive.Fail("wave record: compressed length outside its data");
        }
    } else {
        archive.SerializeBlock(&m_formatBlock);
        archive.SerializeBlock(&m_dataBlock);
        archive.SerializeInt(&m_nCompressedLength);
    }
    return archive.IsFailed() ? -1 : 1;
}

void YFWaveFile::Clear() {
    m_formatBlock.clear();
    m_formatBlock.shrink_to_fit();
    m_dataBlock.clear();
    m_dataBlock.shrink_to_fit();
    m_nDataLength = 0;
    m_nCompressedLength = 0;
    std::fill(std::begin(m_envelope), std::end(m_envelope), 0);
}

void YFWaveFile::SetData(const WaveFormat& format, std::vector<uint8_t> data) {
    Clear();
    m_formatBlock = format.ToBytes();
    m_dataBlock = std::move(data);
    m_nDataLength = static_cast<int32_t>(m_dataBlock.size());
    m_nCompressedLength = m_nDataLength;
}

bool YFWaveFile::HasAudio() const {
    return !m_dataBlock.empty() && m_nCompressedLength > 0 && !m_formatBlock.empty();
}

uint32_t YFWaveFile::LeadingSilenceBytes(const WaveFormat& output) const {
    double bytes = static_cast<double>(output.avgBytesPerSec) * m_fLeadingSilence;
    if (bytes <= 0.0)
        return 0;
    // Whole output blocks keep the audio after the silence on a sample boundary: 0.125 s at 176400
    // bytes a second is 22050 bytes, which a block size of 4 lowers to 22048.
    uint32_t lead = static_cast<uint32_t>(bytes);
    if (output.blockAlign > 0)
        lead -= lead % output.blockAlign;
    return lead;
}

// Takes one sample of the first channel per envelope step. The first index comes from the byte
// position, leading silence included, so rounding does not add up over the pieces. In 44100 Hz
// 16-bit mono a step is 1102 samples or 2204 bytes, position 88200 falls on entry 40, and a sample
// of 16384 gives level 50.
void YFWaveFile::UpdateEnvelope(const WaveFormat& output, uint32_t position, const uint8_t* piece,
                                uint32_t bytes) {
    if (output.bitsPerSample != 16 || output.avgBytesPerSec == 0 || output.channels == 0)
        return;
    int64_t i =
        static_cast<int64_t>(static_cast<double>(position) / output.avgBytesPerSec * kEnvelopePerSecond);
    uint32_t step = output.samplesPerSec / kEnvelopePerSecond;
    uint64_t stride = static_cast<uint64_t>(std::max<uint32_t>(step, 1)) * output.channels * 2;
    for (uint64_t offset = 0; offset + 1 < bytes && i < kEnvelopeSize; offset += stride, ++i) {
        int32_t sample = Sample16(piece + offset);
        int32_t level = static_cast<int32_t>(std::abs(sample) / 32768.0 * 100.0);
        m_envelope[i] = std::min(level, 100);
    }
}

int32_t YFWaveFile::DecodeToPcm(uint8_t* destination, uint32_t capacity, const WaveFormat* output,
                                uint32_t* written) {
    if (!destination || capacity == 0 || !HasAudio() || !output)
        return E_FAIL;
    uint32_t lead = std::min(LeadingSilenceBytes(*output), capacity);
    std::memset(destination, output->bitsPerSample == 8 ? 128 : 0, lead);

    Conversion conversion;
    if (!SetUp(m_formatBlock, *output, &conversion))
        return E_FAIL;
    uint32_t position = lead;
    uint32_t offset = 0;
    uint32_t remaining = static_cast<uint32_t>(m_nCompressedLength);
    std::vector<uint8_t> pcm;
    // Output past the capacity is cut off, and a full buffer ends the loop with compressed bytes
    // unread. A chunk that fails leaves earlier pieces in the destination but does not set the
    // written count or the length.
    while (remaining > 0 && position < capacity) {
        uint32_t n = std::min(conversion.chunk, remaining);
        remaining -= n;
        if (!conversion.converter->Convert(m_dataBlock.data() + offset, n, remaining == 0, &pcm))
            return E_FAIL;
        offset += n;
        uint32_t m = std::min(static_cast<uint32_t>(pcm.size()), capacity - position);
        if (m == 0)
            continue; // a chunk that decodes to nothing (an incomplete block waits for the next)
        std::memcpy(destination + position, pcm.data(), m);
        UpdateEnvelope(*output, position, pcm.data(), m);
        position += m;
    }
    if (written)
        *written = position;
    m_fLength = output->avgBytesPerSec ? static_cast<float>(position) / output->avgBytesPerSec : 0.0f;
    return 0;
}

int32_t YFWaveFile::GetDecodedSize(const WaveFormat* output, uint32_t* size) {
    if (!HasAudio() || !output)
        return E_FAIL;
    uint32_t lead = LeadingSilenceBytes(*output);
    Conversion conversion;
    if (!SetUp(m_formatBlock, *output, &conversion))
        return E_FAIL;
    uint64_t total = 0;
    uint32_t offset = 0;
    uint32_t remaining = static_cast<uint32_t>(m_nCompressedLength);
    std::vector<uint8_t> pcm;
    while (remaining > 0) {
        uint32_t n = std::min(conversion.chunk, remaining);
        remaining -= n;
        if (!conversion.converter->Convert(m_dataBlock.data() + offset, n, remaining == 0, &pcm))
            return E_FAIL;
        offset += n;
        uint64_t bytes = pcm.size();
        // Silence reaching back into earlier chunks is kept. If the last chunk has 5000 samples
        // and the final 200 lie within -32..32, 4800 remain, then 4796, or 9592 bytes. A buffer of
        // the resulting size loses the same tail, as DecodeToPcm stops at its capacity.
        if (remaining == 0 && output->bitsPerSample == 16 && output->channels == 1) {
            // Trailing near-silence of the last chunk goes, and 4 samples more, so that a loop
            // closes without a gap.
            uint64_t samples = bytes / 2;
            while (samples > 0) {
                int32_t s = Sample16(pcm.data() + (samples - 1) * 2);
                if (s < -32 || s > 32)
                    break;
                --samples;
            }
            if (samples > 4)
                samples -= 4;
            bytes = samples * 2;
        }
        total += bytes;
    }
    uint64_t result = total + lead;
    if (size)
        *size = static_cast<uint32_t>(std::min<uint64_t>(result, UINT32_MAX));
    return 0;
}

int32_t YFWaveFile::GetLevelAt(float t) const {
    // Bounds t before the integer cast and turns NaN away; the limit here is looser than the 60 s
    // covered, so the index is checked again.
    if (!(t > -1.0f && t < static_cast<float>(kEnvelopeSize)))
        return -1;
    int32_t i = static_cast<int32_t>(t * static_cast<float>(kEnvelopePerSecond));
    if (i < 0 || i >= kEnvelopeSize)
        return -1;
    int32_t level = 0;
    // The two loops take the peak of up to 15 entries, 5 before the index and 10 from it on: t =
    // 1.0 gives index 40 and entries 35 to 49.
    for (int32_t k = std::max(0, i - 5); k < i; ++k)
        level = std::max(level, m_envelope[k]);
    for (int32_t k = i; k < std::min(kEnvelopeSize, i + 10); ++k)
        level = std::max(level, m_envelope[k]);
    return level;
}
