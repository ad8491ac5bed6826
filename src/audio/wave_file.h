#pragma once
#include <cstdint>
#include <vector>

#include "io/binary_archive.h"
#include "platform/codec/wave_format.h"

// An abstract source of decoded audio, shared by the wave sounds that play it through its use
// count (raised while a sound holds it; the owner deletes it when it falls to 0).
class YFPcmSource {
public:
    virtual ~YFPcmSource() = default;
    // Decodes into destination (capacity bytes) in the output format: 0 and the bytes written,
    // or E_FAIL.
    virtual int32_t DecodeToPcm(uint8_t* destination, uint32_t capacity, const yf::codec::WaveFormat* output,
                                uint32_t* written) = 0;

    int32_t m_nUseCount = 0;
};

// A compressed wave record ("YFWAVEFILE"): the audio format with its codec bytes, the
// compressed data and its length. Decodes itself to PCM chunk by chunk, trims its trailing
// near-silence when sized for looping, and builds a loudness envelope (40 values a second, 0..100)
// by which a speaking face moves its mouth.
class YFWaveFile : public YFSerializable, public YFPcmSource {
public:
    static constexpr const char* kTag = "YFWAVEFILE";
    static constexpr int32_t kEnvelopeSize = 2400; // 60 s
    static constexpr int32_t kEnvelopePerSecond = 40;

    YFWaveFile() = default;
    ~YFWaveFile() override { Clear(); }
    YFWaveFile(const YFWaveFile&) = delete;
    YFWaveFile& operator=(const YFWaveFile&) = delete;

    // Moves the record. Loading checks the tag before anything is cleared, then clears and reads;
    // a record whose compressed length does not fit its data is refused as damaged. 1, or -1
    // when the archive is failed afterwards.
    int32_t Serialize(YFBinaryArchive& archive) override;
    // Frees both blocks and zeroes the lengths and the envelope (leading silence and length stay).
    void Clear();

    int32_t DecodeToPcm(uint8_t* destination, uint32_t capacity, const yf::codec::WaveFormat* output,
                        uint32_t* written) override;
    // The bytes a decoding into the output format gives, leading silence included and, for 16-bit
    // mono, the trailing near-silence of the last chunk trimmed: 0, or E_FAIL.
    int32_t GetDecodedSize(const yf::codec::WaveFormat* output, uint32_t* size);
    // Loudness 0..100 around t seconds, or -1 outside the envelope.
    int32_t GetLevelAt(float t) const;
    // Length in seconds of the last decoding, leading silence included.
    float GetLength() const { return m_fLength; }

    // Fills the record from a format and compressed bytes (the writers' side).
    void SetData(const yf::codec::WaveFormat& format, std::vector<uint8_t> data);

    std::vector<uint8_t> m_formatBlock;
    int32_t m_nDataLength = 0;
    int32_t m_nCompressedLength = 0;
    std::vector<uint8_t> m_dataBlock;
    float m_fLength = 0.0f;
    float m_fLeadingSilence = 0.0f;
    int32_t m_envelope[kEnvelopeSize] = {};

private:
    uint32_t LeadingSilenceBytes(const yf::codec::WaveFormat& output) const;
    void UpdateEnvelope(const yf::codec::WaveFormat& output, uint32_t position, const uint8_t* piece,
                        uint32_t bytes);
    bool HasAudio() const;
};
