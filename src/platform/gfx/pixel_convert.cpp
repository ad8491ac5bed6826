/*
 * Translates one pixel at a time between a packed format and 0xAARRGGBB. Reading splits the stored
 * bits into channels, widens them to 8 bits and repacks them; writing cuts each channel down and
 * packs it. The two switches mirror each other, so a format added to one needs its counterpart in
 * the other. Neither function checks bounds: the caller supplies a pointer with room for a whole
 * pixel.
 */
#include "platform/gfx/pixel_convert.h"

#include <cstring>

namespace yf::gfx {

namespace {

// Builds the value low byte first, whatever the host's byte order or the alignment of p.
uint16_t Load16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Widens an n-bit channel to 8 bits by repeating its top bits.
uint32_t Expand(uint32_t v, int bits) {
    // Repeating the top bits maps zero to 0 and the largest value to 0xFF, which a plain shift
    // would not: 5-bit 0x1F becomes 0xF8 | 0x07 = 0xFF, and 0x10 becomes 0x84. Dropping the low
    // bits again gives back v.
    switch (bits) {
    case 1:
        return v ? 0xFF : 0;
    case 4:
        return (v << 4) | v;
    case 5:
        return (v << 3) | (v >> 2);
    case 6:
        return (v << 2) | (v >> 4);
    default:
        return v;
    }
}

} // namespace

uint32_t ReadArgb(const uint8_t* src, Format format) {
    switch (format) {
    case Format::A8R8G8B8: {
        uint32_t v;
        // memcpy because src need not be aligned for a 32-bit read.
        std::memcpy(&v, src, 4);
        return v;
    }
    case Format::X8R8G8B8: {
        uint32_t v;
        std::memcpy(&v, src, 4);
        return v | 0xFF000000u;
    }
    case Format::R8G8B8:
        return 0xFF000000u | (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[1]) << 8) |
               src[0];
    case Format::R5G6B5: {
        const uint32_t v = Load16(src);
        return MakeArgb(0xFF, Expand((v >> 11) & 0x1F, 5), Expand((v >> 5) & 0x3F, 6), Expand(v & 0x1F, 5));
    }
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
        const uint32_t v = Load16(src);
        // The top bit of X1R5G5B5 is ignored, so whatever is stored there the pixel reads as
        // opaque.
        const uint32_t a = format == Format::A1R5G5B5 ? Expand(v >> 15, 1) : 0xFF;
        return MakeArgb(a, Expand((v >> 10) & 0x1F, 5), Expand((v >> 5) & 0x1F, 5), Expand(v & 0x1F, 5));
    }
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: {
        const uint32_t v = Load16(src);
        const uint32_t a = format == Format::A4R4G4B4 ? Expand(v >> 12, 4) : 0xFF;
        return MakeArgb(a, Expand((v >> 8) & 0xF, 4), Expand((v >> 4) & 0xF, 4), Expand(v & 0xF, 4));
    }
    case Format::A8:
        // Colour reads as black; only alpha carries data.
        return static_cast<uint32_t>(src[0]) << 24;
    case Format::L8:
        return MakeArgb(0xFF, src[0], src[0], src[0]);
    default:
        return 0;
    }
}

void WriteArgb(uint8_t* dst, Format format, uint32_t argb) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        std::memcpy(dst, &argb, 4);
        break;
    case Format::R8G8B8:
        dst[0] = static_cast<uint8_t>(b);
        dst[1] = static_cast<uint8_t>(g);
        dst[2] = static_cast<uint8_t>(r);
        break;
    case Format::R5G6B5:
        Store16(dst, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        break;
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
        // One bit of alpha is left, so 0x7F becomes transparent and 0x80 opaque.
        Store16(dst, ((a >= 0x80 ? 1u : 0u) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        break;
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
        Store16(dst, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        break;
    case Format::A8:
        dst[0] = static_cast<uint8_t>(a);
        break;
    case Format::L8:
        // The weights add up to 256, so the shift by 8 keeps white at 255 and the sum never leaves
        // the byte range; pure red gives 255 * 77 >> 8 = 76.
        dst[0] = static_cast<uint8_t>((r * 77 + g * 150 + b * 29) >> 8);
        break;
    // A format not listed leaves dst untouched.
    default:
        break;
    }
}

} // namespace yf::gfx
