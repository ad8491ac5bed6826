#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/wave_format.h"

namespace yf::codec {

// Compresses 16-bit PCM into MS ADPCM (kWaveFormatMsAdpcm) or IMA ADPCM (kWaveFormatImaAdpcm),
// or passes it through as PCM (kWaveFormatPcm). The last block is padded with silence. Gives the
// stored format (with the codec's extra bytes) and the compressed bytes; false with a reason.
bool EncodeWave(const WaveFormat& pcmFormat, const std::vector<uint8_t>& pcm, uint16_t formatTag,
                WaveFormat* outFormat, std::vector<uint8_t>* outData, std::string* error);

} // namespace yf::codec
