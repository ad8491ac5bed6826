/*
 * Builds PIC pictures in memory and moves PNG and TGA pixels between vectors and disk through stb.
 * The solid-colour makers fill a pixel vector and pass it to the RGB or RGBA maker, and both of
 * those end in Encode, which throws on failure. The PNG and TGA functions report failure as false
 * instead.
 */
#include "picture_files.h"

#include <stdexcept>

#include "io/pic_writer.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

namespace yf::test {

namespace {
std::vector<uint8_t> Encode(int32_t w, int32_t h, int32_t channels, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    // The encoder gets a bare pointer, so the size is checked first: a 2 x 2 RGB picture must have
    // exactly 12 bytes.
    if (pixels.size() != static_cast<size_t>(w) * h * channels ||
        !EncodePic(PicPixels{w, h, channels, pixels.data()}, out))
        throw std::runtime_error("picture not encoded");
    return out;
}
} // namespace

std::vector<uint8_t> PicFromRgb(int32_t w, int32_t h, const std::vector<uint8_t>& rgb) {
    return Encode(w, h, 3, rgb);
}

std::vector<uint8_t> PicFromRgba(int32_t w, int32_t h, const std::vector<uint8_t>& rgba, bool alpha) {
    std::vector<uint8_t> pixels;
    // Adding to i avoids the unsigned wrap that size() - 3 would give on short input. Leftover
    // bytes are dropped: 10 bytes yield the pixels at 0 and 4.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        pixels.insert(pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        if (alpha)
            pixels.push_back(rgba[i + 3]);
    }
    return Encode(w, h, alpha ? 4 : 3, pixels);
}

std::vector<uint8_t> SolidPic(int32_t w, int32_t h, uint32_t rgb) {
    std::vector<uint8_t> pixels;
    // Each cast keeps the low byte of the shifted value, so 0xFF8000 becomes 255, 128, 0.
    for (int32_t i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                     static_cast<uint8_t>(rgb)});
    return PicFromRgb(w, h, pixels);
}

std::vector<uint8_t> SolidPicRgba(int32_t w, int32_t h, uint32_t rgba, bool alpha) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < w * h; ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                   static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)});
    return PicFromRgba(w, h, bytes, alpha);
}

bool WritePng(const std::string& path, uint32_t width, uint32_t height, int channels,
              const std::vector<uint8_t>& pixels) {
    // The last argument is the row stride in bytes, so rows must be packed without padding: 10
    // RGBA pixels take 40.
    return stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), channels,
                          pixels.data(), static_cast<int>(width) * channels) != 0;
}

bool WriteTga(const std::string& path, uint32_t width, uint32_t height, int channels,
              const std::vector<uint8_t>& pixels) {
    return stbi_write_tga(path.c_str(), static_cast<int>(width), static_cast<int>(height), channels,
                          pixels.data()) != 0;
}

bool ReadPngRgb(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb) {
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB whatever the file holds; channels receives the file's own count and
    // must not size the copy.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!data)
        return false;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
}

} // namespace yf::test
