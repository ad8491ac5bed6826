/*
 * Keeps the movie's current picture in a pair of textures, the second taking the columns that do
 * not fit in the first. The pair is made when a device arrives and again when the picture size is
 * set, and CreateTexture stores both under m_lock, which a picture copy also holds. DoRenderSample
 * takes only frames of the size and pitch last set, so SetMediaType has to come before the first
 * frame; CopyPicture then converts the rows to the textures' format.
 */
#include "world/movie/movie_texture_renderer.h"

#include <algorithm>
#include <cstring>

#include "io/text_format.h"
#include "platform/codec/movie_decoder.h"
#include "platform/dialog/message_box.h"
#include "platform/gfx/device.h"

namespace gfx = yf::gfx;

namespace {

void ShowMovieError(const char* format, uint32_t value) {
    std::string text;
    FormatText(text, 512, format, value);
    yf::platform::ShowMessageBox(text, "DirectShow Error", yf::platform::MessageBoxButtons::Ok,
                                 yf::platform::MessageBoxIcon::Error);
}

} // namespace

YFMovieTextureRenderer::~YFMovieTextureRenderer() {
    ReleaseTexture();
}

// Null for an index out of range and for a texture not made. The renderer keeps ownership, so the
// pointer dies with the next release or remake.
gfx::Texture* YFMovieTextureRenderer::GetTexture(int32_t i) const {
    return i >= 0 && i < kTextureCount ? m_textures[i].get() : nullptr;
}

gfx::Result YFMovieTextureRenderer::SetMediaType(int32_t width, int32_t height) {
    m_nWidth = width;
    m_nHeight = height < 0 ? -height : height;
    m_nPitch = yf::codec::MovieFrame::PitchFor(m_nWidth);
    // Without a device this returns kFail, but the size and pitch are kept and a later SetDevice
    // makes the textures.
    return CreateTexture();
}

void YFMovieTextureRenderer::SetDevice(gfx::Device* device) {
    // A second device is ignored until InvalidateDeviceObjects has forgotten the first.
    if (m_pDevice)
        return;
    m_pDevice = device;
    CreateTexture();
}

void YFMovieTextureRenderer::ReleaseTexture() {
    std::lock_guard lock(m_lock);
    for (auto& texture : m_textures)
        texture.reset();
}

void YFMovieTextureRenderer::InvalidateDeviceObjects() {
    m_pDevice = nullptr;
    ReleaseTexture();
}

gfx::Result YFMovieTextureRenderer::CreateTexture() {
    if (!m_pDevice)
        return gfx::kFail;
    // The old pair goes first, so after a failure below there are no textures and frames are
    // passed over.
    ReleaseTexture();
    // The device's own choice where it cannot keep eight bits a channel.
    const gfx::Format wanted = m_pDevice->SupportsTextureFormat(gfx::Format::A8R8G8B8)
                                   ? gfx::Format::A8R8G8B8
                                   : gfx::Format::A1R5G5B5;
    // Built in locals: an early return frees what was made, and the members only ever receive a
    // full pair.
    std::unique_ptr<gfx::Texture> made[2];
    for (auto& texture : made) {
        const gfx::Result hr =
            m_pDevice->CreateTexture(kTextureSize, kTextureSize, 1, 0, wanted, gfx::Pool::Managed, texture);
        if (gfx::Failed(hr)) {
            ShowMovieError("Could not create the D3DX texture!  hr=0x%x", static_cast<uint32_t>(hr));
            return hr;
        }
    }
    gfx::Format format = gfx::Format::Unknown;
    for (auto& texture : made) {
        gfx::SurfaceDesc desc;
        const gfx::Result hr = texture->GetLevelDesc(0, desc);
        if (gfx::Failed(hr)) {
            ShowMovieError("Could not get level Description of D3DX texture! hr = 0x%x",
                           static_cast<uint32_t>(hr));
            return hr;
        }
        // The format is read back because the device may not give the one asked for; CopyPicture
        // writes just these two.
        if (desc.format != gfx::Format::A8R8G8B8 && desc.format != gfx::Format::A1R5G5B5) {
            ShowMovieError("Texture is format we can't handle! Format = 0x%x",
                           static_cast<uint32_t>(desc.format));
            return kTypeNotAccepted;
        }
        format = desc.format;
    }
    std::lock_guard lock(m_lock);
    m_format = format;
    m_textures[0] = std::move(made[0]);
    m_textures[1] = std::move(made[1]);
    return gfx::kOk;
}

void YFMovieTextureRenderer::CopyPicture(const uint8_t* source, int32_t pitch, int32_t width, int32_t height,
                                         int32_t firstColumn, uint8_t* dest, int32_t destPitch,
                                         gfx::Format format) {
    const int32_t rows = std::min(height, kTextureSize);
    // Width is that of the whole picture: with textures 256 wide, a 320-pixel picture leaves 64
    // columns from column 256 on.
    const int32_t columns = std::min(width - firstColumn, kTextureSize);
    if (rows <= 0 || columns <= 0)
        return;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* s = source + static_cast<size_t>(y) * static_cast<size_t>(pitch) +
                           static_cast<size_t>(firstColumn) * 3;
        uint8_t* d = dest + static_cast<size_t>(y) * static_cast<size_t>(destPitch);
        if (format == gfx::Format::A8R8G8B8) {
            for (int32_t x = 0; x < columns; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 0xFF;
            }
        } else {
            for (int32_t x = 0; x < columns; ++x, s += 3, d += 2) {
                // Five bits a channel under a set alpha bit: source bytes FF, 80, 08 become
                // 0x861F.
                const auto v = static_cast<uint16_t>(0x8000u | ((s[2] >> 3u) << 10u) | ((s[1] >> 3u) << 5u) |
                                                     (s[0] >> 3u));
                std::memcpy(d, &v, 2);
            }
        }
    }
}

gfx::Result YFMovieTextureRenderer::DoRenderSample(const yf::codec::MovieFrame& frame) {
    if (!m_pDevice)
        return gfx::kOk;
    // A frame that does not match is skipped as a success and the last picture stays; the size
    // test keeps CopyPicture's reads inside the pixels.
    if (frame.width != m_nWidth || frame.height != m_nHeight || frame.pitch != m_nPitch ||
        frame.pixels.size() < static_cast<size_t>(m_nPitch) * static_cast<size_t>(m_nHeight))
        return gfx::kOk;
    std::lock_guard lock(m_lock);
    for (int32_t i = 0; i < 2; ++i) {
        gfx::Texture* texture = m_textures[i].get();
        const int32_t firstColumn = i * kTextureSize;
        if (!texture || (i == 1 && m_nWidth <= kTextureSize))
            continue;
        gfx::LockedRect locked;
        if (gfx::Failed(texture->LockRect(0, locked)))
            return gfx::kFail;
        CopyPicture(frame.pixels.data(), m_nPitch, m_nWidth, m_nHeight, firstColumn,
                    static_cast<uint8_t*>(locked.bits), locked.pitch, m_format);
        texture->UnlockRect(0);
    }
    return gfx::kOk;
}
