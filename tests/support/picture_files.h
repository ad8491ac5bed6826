#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Picture fixtures: PIC files made by the system's writer, PNG and TGA files for the converters
// and the golden images. Pixel rows run from the top.
namespace yf::test {

// A PIC picture from RGB bytes (w * h * 3), or RGBA bytes (w * h * 4) with or without alpha.
std::vector<uint8_t> PicFromRgb(int32_t w, int32_t h, const std::vector<uint8_t>& rgb);
std::vector<uint8_t> PicFromRgba(int32_t w, int32_t h, const std::vector<uint8_t>& rgba, bool alpha);
// A PIC picture of one colour: 0xRRGGBB, or 0xRRGGBBAA with or without alpha.
std::vector<uint8_t> SolidPic(int32_t w, int32_t h, uint32_t rgb);
std::vector<uint8_t> SolidPicRgba(int32_t w, int32_t h, uint32_t rgba, bool alpha = false);

// PNG and TGA files of 3 (RGB) or 4 (RGBA) channels; false when the file was not written.
bool WritePng(const std::string& path, uint32_t width, uint32_t height, int channels,
              const std::vector<uint8_t>& pixels);
bool WriteTga(const std::string& path, uint32_t width, uint32_t height, int channels,
              const std::vector<uint8_t>& pixels);
// A PNG file's pixels as RGB; false when it cannot be read.
bool ReadPngRgb(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb);

} // namespace yf::test
