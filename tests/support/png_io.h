#pragma once
#include <cstdint>
#include <string>
#include <vector>

// PNG files of RGB pixels (rows top first) for the golden-image tests.
namespace gfxtest {

bool WritePngRgb(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);
bool ReadPngRgb(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb);

} // namespace gfxtest
