/*
 * Converts between TGA bytes and pixels held top row first as 0xAARRGGBB. DecodeTga checks the
 * header and the full data length before it touches its output, so a refused image leaves `out` as
 * it was. EncodeTga writes the plainest form the decoder accepts, and decoding that gives the same
 * colours back; without alpha, the alpha comes back as 0xFF.
 */
#include "platform/gfx/tga_image.h"

namespace yf::gfx {

namespace {

// Returning false lets each check report and leave in one statement.
bool Fail(std::string* error, const char* message) {
    if (error)
        *error = message;
    return false;
}

// Built from single bytes, so neither alignment nor the host's byte order matters: 0x40 0x01 gives
// 0x0140, or 320.
uint32_t Le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

} // namespace

bool DecodeTga(const void* data, size_t size, ArgbImage& out, std::string* error) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 18)
        return Fail(error, "TGA: shorter than its 18-byte header");
    const uint32_t idLength = p[0];
    const uint32_t colorMapType = p[1];
    const uint32_t imageType = p[2];
    const uint32_t colorMapLength = Le16(p + 5);
    const uint32_t colorMapEntryBits = p[7];
    const uint32_t width = Le16(p + 12);
    const uint32_t height = Le16(p + 14);
    const uint32_t bits = p[16];
    const uint32_t descriptor = p[17];

    if (imageType == 10)
        return Fail(error, "TGA: run-length-encoded images are not supported");
    if (imageType != 2)
        return Fail(error, "TGA: not an uncompressed true-colour image");
    if (bits != 24 && bits != 32)
        return Fail(error, "TGA: only 24 and 32 bits per pixel are supported");
    if (width == 0 || height == 0)
        return Fail(error, "TGA: image of size 0");
    // A colour map may precede the pixels of a true-colour image; it is skipped.
    const size_t mapBytes = colorMapType == 1 ? colorMapLength * ((colorMapEntryBits + 7) / 8) : 0;
    // The id text and colour map lie between header and pixels. A map of 256 entries of 24 bits
    // takes 768 bytes, so with no id the pixels start at 786.
    const size_t offset = 18 + idLength + mapBytes;
    const size_t bytesPerPixel = bits / 8;
    // Widened before multiplying: 65535 x 65535 pixels of 4 bytes do not fit in 32 bits.
    const size_t pixelBytes = static_cast<size_t>(width) * height * bytesPerPixel;
    // The first test keeps size - offset from wrapping. Bytes after the pixels are allowed.
    if (size < offset || size - offset < pixelBytes)
        return Fail(error, "TGA: pixel data truncated");

    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightFirst = (descriptor & 0x10) != 0;
    out.width = width;
    out.height = height;
    out.bitsPerPixel = bits;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    const uint8_t* src = p + offset;
    for (uint32_t row = 0; row < height; ++row) {
        // In a bottom-first image of 100 rows, file row 0 goes to row 99.
        const uint32_t y = topFirst ? row : height - 1 - row;
        for (uint32_t col = 0; col < width; ++col) {
            const uint32_t x = rightFirst ? width - 1 - col : col;
            const uint32_t a = bits == 32 ? src[3] : 0xFF;
            out.pixels[static_cast<size_t>(y) * width + x] = (a << 24) |
                                                             (static_cast<uint32_t>(src[2]) << 16) |
                                                             (static_cast<uint32_t>(src[1]) << 8) | src[0];
            // The source advances in file order whichever way x and y run; rows have no padding.
            src += bytesPerPixel;
        }
    }
    return true;
}

// Width and height must be at most 65535, as the header has two bytes for each, and the pixels
// must fill width x height. Header bytes not set below stay 0: no id and no colour map.
std::vector<uint8_t> EncodeTga(const ArgbImage& image, bool withAlpha) {
    const size_t bpp = withAlpha ? 4 : 3;
    std::vector<uint8_t> out(18 + static_cast<size_t>(image.width) * image.height * bpp, 0);
    out[2] = 2;
    out[12] = static_cast<uint8_t>(image.width & 0xFF);
    out[13] = static_cast<uint8_t>(image.width >> 8);
    out[14] = static_cast<uint8_t>(image.height & 0xFF);
    out[15] = static_cast<uint8_t>(image.height >> 8);
    out[16] = static_cast<uint8_t>(withAlpha ? 32 : 24);
    // The low four bits give the number of alpha bits. The row and column order bits stay clear,
    // which means bottom first and left first, as the loop writes.
    out[17] = withAlpha ? 8 : 0;
    uint8_t* dst = out.data() + 18;
    for (uint32_t row = 0; row < image.height; ++row) {
        const uint32_t y = image.height - 1 - row;
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t c = image.pixels[static_cast<size_t>(y) * image.width + x];
            *dst++ = static_cast<uint8_t>(c & 0xFF);
            *dst++ = static_cast<uint8_t>((c >> 8) & 0xFF);
            *dst++ = static_cast<uint8_t>((c >> 16) & 0xFF);
            if (withAlpha)
                *dst++ = static_cast<uint8_t>(c >> 24);
        }
    }
    return out;
}

} // namespace yf::gfx
