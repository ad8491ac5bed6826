#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decoder of the images the texture and background loaders hand to the device: uncompressed
// true-colour TGA (image type 2), 24 or 32 bits per pixel, rows stored bottom first (the usual
// order) or top first, columns left or right first.
namespace yf::gfx {

struct ArgbImage {
    uint32_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0;    // 24 or 32, as stored
    std::vector<uint32_t> pixels; // 0xAARRGGBB, top row first; 24-bit images have alpha 0xFF
};

// False with a message in `error` (when given) for anything else: truncated data, a colour-mapped,
// grey or run-length-encoded image, another pixel depth, a size of 0.
bool DecodeTga(const void* data, size_t size, ArgbImage& out, std::string* error = nullptr);

// An uncompressed TGA of the image, 32 bits (with alpha) or 24, rows bottom first.
std::vector<uint8_t> EncodeTga(const ArgbImage& image, bool withAlpha);

} // namespace yf::gfx
