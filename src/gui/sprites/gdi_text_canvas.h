#pragma once
#include <cstdint>
#include <vector>

namespace yf::gfx {
class Texture;
}
namespace yf::platform {
class GlyphRasterizer;
}

// A bitmap in memory that text is drawn into and that is copied into textures, in one of the
// 16- or 32-bit formats below (format numbers of the device layer). Rows top first.
class YFGdiTextCanvas {
public:
    YFGdiTextCanvas() = default;
    ~YFGdiTextCanvas() { Destroy(); }
    YFGdiTextCanvas(const YFGdiTextCanvas&) = delete;
    YFGdiTextCanvas& operator=(const YFGdiTextCanvas&) = delete;

    // CreateWithFormat; a 16-bit format that cannot be made falls back to the 32-bit one
    // (25 and 26 to 21, 23 to 22).
    bool Create(int32_t width, int32_t height, int32_t format);
    // Formats 21 A8R8G8B8, 22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5, 25 A1R5G5B5, 26 A4R4G4B4; any
    // other fails. The pixels start at 0.
    bool CreateWithFormat(int32_t width, int32_t height, int32_t format);
    bool Destroy();

    // Colours are 0x00BBGGRR; the alpha bits are left as they are.
    void Fill(uint32_t colour);
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // The text (Shift-JIS) drawn with a transparent background into the rectangle from
    // (x + 1, y + 1) to (x + width + 1, y + height + 1), left and top aligned, antialiased over
    // what is there. False for no text; a missing font draws nothing.
    bool DrawText(int32_t x, int32_t y, const char* text, yf::platform::GlyphRasterizer* font,
                  uint32_t colour);
    // Copies the canvas into level 0 of the texture: equal formats as they are; 22 to 23, 21 to
    // 26, 21 to 25 and 26 to 21 converted; other pairs receive nothing. False without a bitmap or
    // when the texture cannot be locked over the canvas size.
    bool CopyToTexture(yf::gfx::Texture* texture) const;

    int32_t Format() const { return m_nFormat; }
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    int32_t Stride() const { return m_nStride; }
    int32_t BytesPerPixel() const { return m_nBytesPerPixel; }
    uint8_t* Pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const uint8_t* Pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    uint32_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t value);

private:
    int32_t m_nFormat = -1;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_nImageSize = 0;
    int32_t m_nStride = 0;
    int32_t m_nBytesPerPixel = 0;
    std::vector<uint8_t> m_pixels;
};
