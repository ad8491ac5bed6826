#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/wave_format.h"

namespace yf::codec {

// Converts compressed wave data of one format (named by its wave format tag: PCM, MS or IMA
// ADPCM, MP3 ...) into PCM of another, chunk by chunk: open, convert each chunk, close.
class WaveConverter {
public:
    // Null with a reason when the source format has no decoder, the output is not 8- or
    // 16-bit PCM, or either rate lies outside kMinSampleRate..kMaxSampleRate.
    static std::unique_ptr<WaveConverter> Open(const WaveFormat& source, const WaveFormat& output,
                                               std::string* error);
    ~WaveConverter();
    WaveConverter(const WaveConverter&) = delete;
    WaveConverter& operator=(const WaveConverter&) = delete;

    // Replaces *out with the PCM of one chunk. Bytes of an incomplete block wait for the next
    // chunk; `last` drains the decoder. False on a decoding failure.
    bool Convert(const uint8_t* data, size_t size, bool last, std::vector<uint8_t>* out);

    struct Impl;

private:
    explicit WaveConverter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace yf::codec
