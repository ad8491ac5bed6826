#pragma once
#include <cstdint>
#include <vector>

namespace yf::codec {

constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatMsAdpcm = 0x0002;
constexpr uint16_t kWaveFormatImaAdpcm = 0x0011;

// The sample rates the codec converts from and to. Outside them a record is damaged: a rate of
// megahertz, or of a few hertz resampled to a normal one, would make a short record decode to
// gigabytes.
constexpr uint32_t kMinSampleRate = 1000;
constexpr uint32_t kMaxSampleRate = 200000;

// An audio format as the wave records store it: the 18-byte little-endian header (tag, channels,
// rate, bytes per second, block alignment, bits, extra count) followed by the codec's extra bytes.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;

    // Plain PCM with block alignment and bytes per second derived from the others.
    static WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits);

    // Reads a stored header; false when shorter than 16 bytes or its extra count overruns.
    // A 16-byte header (no extra count) is accepted, as wave files carry it.
    static bool FromBytes(const std::vector<uint8_t>& bytes, WaveFormat* out);
    std::vector<uint8_t> ToBytes() const;

    bool IsPcm() const { return formatTag == kWaveFormatPcm; }
};

} // namespace yf::codec
