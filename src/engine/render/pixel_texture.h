#pragma once
#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"

// A texture whose 32-bit ARGB pixels the program draws itself (the glyph cells of the fonts).
// Row 0 of the buffer is the bottom row of the picture; Upload turns it over into the device
// texture, whose row 0 is the top.
class YFPixelTexture {
public:
    YFPixelTexture() = default;
    YFPixelTexture(const YFPixelTexture&) = delete;
    YFPixelTexture& operator=(const YFPixelTexture&) = delete;
    ~YFPixelTexture() = default;

    // A new buffer of the size, every pixel the fill value: 1, or -1 when it cannot be had
    // (width and height are then 0).
    int32_t Resize(int32_t width, int32_t height, uint32_t fill);
    // Copies the buffer into the device texture (A8R8G8B8 or X8R8G8B8 textures only). A failed
    // lock's result; else kOk.
    yf::gfx::Result Upload();
    // Makes the device texture (A8R8G8B8, managed, one level) when there is none, then uploads.
    yf::gfx::Result CreateDeviceTexture(yf::gfx::Device* device);
    void ReleaseDeviceTexture();

    uint32_t* Pixels() { return m_pPixels.get(); }
    const uint32_t* Pixels() const { return m_pPixels.get(); }
    uint32_t* Row(int32_t y) {
        return m_pPixels.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t PixelCount() const { return m_pixelCount; }
    bool IsCreated() const { return m_created; }
    yf::gfx::Texture* GetTexture() const { return m_pTexture.get(); }

private:
    std::unique_ptr<yf::gfx::Texture> m_pTexture;
    std::unique_ptr<uint32_t[]> m_pPixels;
    int32_t m_pixelCount = 0;
    bool m_created = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
