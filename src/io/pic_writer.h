#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace yf {

// An 8-bit picture in memory: rows from the top, each pixel 3 (RGB) or 4 (RGBA) bytes.
struct PicPixels {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 3;
    const uint8_t* data = nullptr; // width * height * channels bytes
};

// Encodes a picture as a PIC file: the big-endian header, one mixed run-length packet for
// red-green-blue and, for RGBA, a second one for alpha. Returns false, leaving out empty, when the
// size is negative or above 32767, the channel count is not 3 or 4, or pixels are missing.
bool EncodePic(const PicPixels& picture, std::vector<uint8_t>& out);

// EncodePic, then writes the bytes to path. On failure no file is left behind and error says why.
bool WritePicFile(const std::string& path, const PicPixels& picture, std::string& error);

} // namespace yf
