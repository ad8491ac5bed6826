/*
 * Holds a bitmap in memory, fills it, draws text into it and copies it into a device texture.
 * CreateWithFormat sets the size and layout the other calls work from; a format of -1 marks an
 * empty canvas, on which filling, drawing and copying change nothing. FillRect and DrawText read
 * and write whole pixel values and use the channel masks of kFormats to pack colours, so a pixel's
 * alpha bits pass through unchanged. CopyToTexture converts the pixels when the texture has
 * another format that it knows how to reach.
 */
#include "gui/sprites/gdi_text_canvas.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gfx/resources.h"
#include "platform/text/glyph_rasterizer.h"

namespace {

struct CanvasFormat {
    int32_t format;
    int32_t bits;
    uint32_t alpha, red, green, blue;
};

// The masks apply to the pixel as one number, stored low byte first. An alpha mask of 0 means the
// top bits carry nothing, and drawing writes them as 0.
constexpr CanvasFormat kFormats[] = {
    {22, 32, 0, 0xFF0000, 0xFF00, 0xFF},   {21, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
    {24, 16, 0, 0x7C00, 0x3E0, 0x1F},      {23, 16, 0, 0xF800, 0x7E0, 0x1F},
    {25, 16, 0x8000, 0x7C00, 0x3E0, 0x1F}, {26, 16, 0xF000, 0xF00, 0xF0, 0xF},
};

const CanvasFormat* FindFormat(int32_t format) {
    for (const CanvasFormat& f : kFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

// Position of the mask's lowest set bit: 0x3E0 gives 5. The test for a zero mask ends the loop,
// which would otherwise never stop.
int Shift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// An 8-bit channel value into the mask's bits, from its top bits.
uint32_t PackChannel(uint32_t value8, uint32_t mask) {
    if (!mask)
        return 0;
    // For mask 0x3E0 the shift is 5 and max is 31, so bits is 5; the value 255 becomes 255 >> 3 =
    // 31 and lands as 0x3E0.
    const uint32_t max = mask >> Shift(mask);
    const int bits = std::popcount(max);
    return ((value8 >> (8 - bits)) << Shift(mask)) & mask;
}

uint32_t UnpackChannel(uint32_t pixel, uint32_t mask) {
    if (!mask)
        return 0;
    // Scales the field to 0..255, rounding down: 16 of 31 gives 4080 / 31 = 131, which PackChannel
    // turns back into 16.
    const uint32_t max = mask >> Shift(mask);
    return ((pixel & mask) >> Shift(mask)) * 255 / max;
}

} // namespace

bool YFGdiTextCanvas::Create(int32_t width, int32_t height, int32_t format) {
    if (CreateWithFormat(width, height, format))
        return true;
    // The retry also runs after a bad size, where it fails again. Format 24 has no substitute.
    if (format == 25 || format == 26)
        return CreateWithFormat(width, height, 21);
    if (format == 23)
        return CreateWithFormat(width, height, 22);
    return false;
}

bool YFGdiTextCanvas::CreateWithFormat(int32_t width, int32_t height, int32_t format) {
    // The old bitmap goes before the checks, so a failed call leaves the canvas empty.
    Destroy();
    const CanvasFormat* f = FindFormat(format);
    if (!f || width <= 0 || height <= 0)
        return false;
    m_nFormat = format;
    m_nWidth = width;
    m_nHeight = height;
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 16 bits take 6 bytes and get a stride
    // of 8.
    m_nStride = (f->bits * width / 8 + 3) / 4 * 4;
    m_nBytesPerPixel = (f->bits + 7) / 8;
    m_nImageSize = m_nStride * height;
    m_pixels.assign(static_cast<size_t>(m_nImageSize), 0);
    return true;
}

bool YFGdiTextCanvas::Destroy() {
    if (m_nFormat == -1)
        return false;
    m_nFormat = -1;
    m_nWidth = m_nHeight = m_nImageSize = m_nStride = m_nBytesPerPixel = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    return true;
}

uint32_t YFGdiTextCanvas::GetPixel(int32_t x, int32_t y) const {
    // There is no range check: x and y must lie inside the canvas, which FillRect and DrawText
    // ensure by clipping their loops.
    const uint8_t* p =
        m_pixels.data() + static_cast<size_t>(y) * m_nStride + static_cast<size_t>(x) * m_nBytesPerPixel;
    if (m_nBytesPerPixel == 2)
        return static_cast<uint32_t>(p[0] | (p[1] << 8));
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void YFGdiTextCanvas::SetPixel(int32_t x, int32_t y, uint32_t value) {
    uint8_t* p =
        m_pixels.data() + static_cast<size_t>(y) * m_nStride + static_cast<size_t>(x) * m_nBytesPerPixel;
    if (m_nBytesPerPixel == 2) {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        return;
    }
    std::memcpy(p, &value, 4);
}

void YFGdiTextCanvas::Fill(uint32_t colour) {
    FillRect(0, 0, m_nWidth, m_nHeight, colour);
}

void YFGdiTextCanvas::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    const CanvasFormat* f = FindFormat(m_nFormat);
    if (!f)
        return;
    const uint32_t rgb = PackChannel(colour & 0xFF, f->red) | PackChannel((colour >> 8) & 0xFF, f->green) |
                         PackChannel((colour >> 16) & 0xFF, f->blue);
    // A rectangle wholly outside the canvas gives an empty range here, so the loops do not run.
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + width, m_nWidth), y1 = std::min(y + height, m_nHeight);
    for (int32_t py = y0; py < y1; ++py)
        for (int32_t px = x0; px < x1; ++px)
            SetPixel(px, py, (GetPixel(px, py) & f->alpha) | rgb);
}

bool YFGdiTextCanvas::DrawText(int32_t x, int32_t y, const char* text, yf::platform::GlyphRasterizer* font,
                               uint32_t colour) {
    if (!text)
        return false;
    const CanvasFormat* f = FindFormat(m_nFormat);
    if (!f || !font)
        return true;
    // Coverage over the canvas, cut to the text rectangle (one pixel in from the top-left).
    std::vector<uint8_t> coverage(static_cast<size_t>(m_nWidth) * m_nHeight, 0);
    // The coverage buffer has the canvas size with one byte per pixel, so both are addressed by
    // the same px and py below.
    font->DrawSjis(text, x + 1, y + 1, coverage.data(), m_nWidth, m_nHeight, m_nWidth);
    const uint32_t src[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
    const uint32_t masks[3] = {f->red, f->green, f->blue};
    for (int32_t py = std::max(y + 1, 0); py < m_nHeight; ++py)
        for (int32_t px = std::max(x + 1, 0); px < m_nWidth; ++px) {
            const uint32_t c = coverage[static_cast<size_t>(py) * m_nWidth + px];
            if (!c)
                continue;
            const uint32_t old = GetPixel(px, py);
            uint32_t out = old & f->alpha;
            for (int i = 0; i < 3; ++i) {
                const uint32_t d = UnpackChannel(old, masks[i]);
                // Weighted mean of old and new colour, with + 127 to round to the nearest: white
                // over black at coverage 128 gives (255 * 128 + 127) / 255 = 128.
                const uint32_t v = (d * (255 - c) + src[i] * c + 127) / 255;
                out |= PackChannel(v, masks[i]);
            }
            SetPixel(px, py, out);
        }
    return true;
}

bool YFGdiTextCanvas::CopyToTexture(yf::gfx::Texture* texture) const {
    if (m_nFormat == -1 || !texture)
        return false;
    yf::gfx::LockedRect lr;
    const yf::gfx::Rect rect{0, 0, m_nWidth, m_nHeight};
    if (texture->LockRect(0, lr, &rect) != yf::gfx::kOk)
        return false;
    const auto target = static_cast<int32_t>(texture->GetFormat());
    for (int32_t y = 0; y < m_nHeight; ++y) {
        const uint8_t* src = m_pixels.data() + static_cast<size_t>(y) * m_nStride;
        uint8_t* dst = static_cast<uint8_t*>(lr.bits) + static_cast<ptrdiff_t>(y) * lr.pitch;
        if (target == m_nFormat) {
            // Copied row by row, because the texture's pitch may differ from the canvas stride.
            std::memcpy(dst, src, static_cast<size_t>(m_nWidth) * m_nBytesPerPixel);
            continue;
        }
        for (int32_t x = 0; x < m_nWidth; ++x) {
            uint32_t p32 = 0;
            if (m_nBytesPerPixel == 4)
                std::memcpy(&p32, src + x * 4, 4);
            const uint32_t a = p32 >> 24, r = (p32 >> 16) & 0xFF, g = (p32 >> 8) & 0xFF, b = p32 & 0xFF;
            uint16_t p16;
            if (m_nFormat == 22 && target == 23) {
                p16 = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            } else if (m_nFormat == 21 && target == 26) {
                p16 = static_cast<uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            } else if (m_nFormat == 21 && target == 25) {
                // One bit of alpha remains, set for any alpha above 0.
                p16 = static_cast<uint16_t>((a ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            } else if (m_nFormat == 26 && target == 21) {
                // A device without 4-bit textures gets the font in 32 bits.
                const uint32_t q = static_cast<uint32_t>(src[x * 2] | (src[x * 2 + 1] << 8));
                // Times 17 repeats the 4 bits in both halves of the byte: 0xF becomes 0xFF and 8
                // becomes 0x88, so the full range is reached.
                const uint32_t out = ((q >> 12) * 17) << 24 | (((q >> 8) & 0xF) * 17) << 16 |
                                     (((q >> 4) & 0xF) * 17) << 8 | ((q & 0xF) * 17);
                std::memcpy(dst + x * 4, &out, 4);
                continue;
            } else {
                // Ends this row only, but the other rows end the same way; the call still returns
                // true.
                break; // a pair that does not match receives nothing
            }
            dst[x * 2] = static_cast<uint8_t>(p16);
            dst[x * 2 + 1] = static_cast<uint8_t>(p16 >> 8);
        }
    }
    texture->UnlockRect(0);
    return true;
}
