/*
 * Keeps a 32-bit pixel buffer in memory and copies it, turned upside down, into a device texture.
 * Resize has to come before CreateDeviceTexture, which takes the texture's size from the buffer
 * and fills it at once. Pixels changed after that reach the device through another Upload.
 */
#include "engine/render/pixel_texture.h"

#include <algorithm>
#include <cstring>
#include <new>

int32_t YFPixelTexture::Resize(int32_t width, int32_t height, uint32_t fill) {
    // The old buffer and size go first, so each failing return below leaves an empty buffer of
    // size 0 x 0.
    m_pPixels.reset();
    m_width = 0;
    m_height = 0;
    m_pixelCount = 0;
    if (width < 0 || height < 0)
        return -1;
    // The product is taken in 64 bits because 65536 x 65536 would overflow 32. The limit of 2^28
    // pixels also makes the count fit m_pixelCount.
    const int64_t count = static_cast<int64_t>(width) * height;
    if (count > (int64_t{1} << 28))
        return -1;
    m_pPixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count)]);
    if (!m_pPixels)
        return -1;
    std::fill_n(m_pPixels.get(), count, fill);
    m_width = width;
    m_height = height;
    m_pixelCount = static_cast<int32_t>(count);
    return 1;
}

yf::gfx::Result YFPixelTexture::Upload() {
    if (!m_pTexture || !m_pPixels)
        return yf::gfx::kOk;
    yf::gfx::SurfaceDesc desc;
    m_pTexture->GetLevelDesc(0, desc);
    yf::gfx::Rect rect{0, 0, m_width, m_height};
    yf::gfx::LockedRect locked;
    const yf::gfx::Result result = m_pTexture->LockRect(0, locked, &rect, 0);
    if (yf::gfx::Failed(result))
        return result;
    if (desc.format == yf::gfx::Format::A8R8G8B8 || desc.format == yf::gfx::Format::X8R8G8B8) {
        for (int32_t r = 0; r < m_height; ++r) {
            // The pitch is the byte distance between device rows and may exceed width * 4, so rows
            // are copied one by one. With a height of 16, device row 0 receives buffer row 15.
            uint8_t* dest = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(r) * locked.pitch;
            std::memcpy(dest, Row(m_height - 1 - r), static_cast<size_t>(m_width) * 4);
        }
    }
    m_pTexture->UnlockRect(0);
    return yf::gfx::kOk;
}

yf::gfx::Result YFPixelTexture::CreateDeviceTexture(yf::gfx::Device* device) {
    if (m_created)
        return yf::gfx::kOk;
    if (!device)
        return yf::gfx::kInvalidCall;
    const yf::gfx::Result result =
        device->CreateTexture(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), 1, 0,
                              yf::gfx::Format::A8R8G8B8, yf::gfx::Pool::Managed, m_pTexture);
    if (yf::gfx::Failed(result)) {
        m_pTexture.reset();
        return result;
    }
    m_created = true;
    Upload();
    return result;
}

void YFPixelTexture::ReleaseDeviceTexture() {
    if (!m_created)
        return;
    m_pTexture.reset();
    m_created = false;
}
