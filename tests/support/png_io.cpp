/*
 * Writes and reads PNG files as packed RGB through stb, whose implementations are compiled here.
 * picture_files.cpp compiles them too, so linking both into one program would define the stb
 * functions twice.
 */
#include "png_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

namespace gfxtest {

bool WritePngRgb(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    return stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 3, rgb.data(),
                          static_cast<int>(width * 3)) != 0;
}

bool ReadPngRgb(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    // On failure the caller's width, height and pixels stay untouched.
    if (!data)
        return false;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
}

} // namespace gfxtest
