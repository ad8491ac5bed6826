/*
 * Reads and writes wave format headers as little-endian bytes, and fills one in for plain PCM.
 * FromBytes and ToBytes share one layout: 16 bytes of fixed fields, a two-byte count, then that
 * many extra bytes. Values are put together byte by byte, so neither the machine's byte order nor
 * alignment matters.
 */
#include "platform/codec/wave_format.h"

#include <cstddef>

namespace yf::codec {
namespace {

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

WaveFormat WaveFormat::Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    // 16-bit stereo at 44100 Hz gives a blockAlign of 4 and 176400 bytes per second.
    f.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

bool WaveFormat::FromBytes(const std::vector<uint8_t>& bytes, WaveFormat* out) {
    if (bytes.size() < 16)
        return false;
    const uint8_t* p = bytes.data();
    WaveFormat f;
    f.formatTag = Get16(p);
    f.channels = Get16(p + 2);
    f.samplesPerSec = Get32(p + 4);
    f.avgBytesPerSec = Get32(p + 8);
    f.blockAlign = Get16(p + 12);
    f.bitsPerSample = Get16(p + 14);
    // The count is optional: a header of 16 or 17 bytes has no extra bytes. A count that runs past
    // the input refuses the header and leaves *out untouched.
    if (bytes.size() >= 18) {
        std::size_t extraCount = Get16(p + 16);
        if (18 + extraCount > bytes.size())
            return false;
        f.extra.assign(p + 18, p + 18 + extraCount);
    }
    *out = std::move(f);
    return true;
}

std::vector<uint8_t> WaveFormat::ToBytes() const {
    std::vector<uint8_t> out;
    Put16(&out, formatTag);
    Put16(&out, channels);
    Put32(&out, samplesPerSec);
    Put32(&out, avgBytesPerSec);
    Put16(&out, blockAlign);
    Put16(&out, bitsPerSample);
    // Written even when zero, so the result is at least 18 bytes long.
    Put16(&out, static_cast<uint16_t>(extra.size()));
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

} // namespace yf::codec
