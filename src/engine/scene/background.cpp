/*
 * Loads a still picture into an image surface of the stored size and format and copies it onto the
 * back buffer. Set, Hide, Resize and the device calls change the stored state, and Load and Unload
 * bring the surface in line with it. A load needs a shown picture, a device and a positive size.
 * Unload has to come before any Load that should replace a picture, because Load returns early
 * while one is loaded. After a failed load there is no surface and Draw returns -1.
 */
#include "engine/scene/background.h"

#include <vector>

#include "engine/render/pic_texture_reader.h"
#include "engine/render/texture_manager.h"
#include "io/pack_or_loose.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture_loader.h"

namespace gfx = yf::gfx;

int32_t LoadBackgroundPicture(const std::string& name, const std::string& folderIn, gfx::Surface* surface,
                              gfx::Device* device) {
    if (!surface || !device)
        return -1;
    const std::string folder = yf::PictureFolder(folderIn);
    yf::PackOrLoose where;
    where.packPath = YFTextureManager::kPicturePack;
    where.memberName = yf::PictureMemberName(folder, name);
    // Without a folder only the pack is asked.
    if (!folder.empty())
        where.loosePath = std::string(YFTextureManager::kLooseFolder) + yf::PictureMemberName(folder, name);
    std::unique_ptr<YFPicTextureReader> reader = yf::ReadPicture(where);
    if (!reader)
        return -1;

    const uint8_t* tga = nullptr;
    int32_t tgaSize = 0;
    // 18 bytes is the fixed length of a TGA header, so byte 17, changed below, is known to exist.
    if (!reader->MakeTga(&tga, &tgaSize) || tgaSize < 18)
        return -1;
    // The picture's rows come top first, while the texture's TGA says bottom first (the
    // textures' coordinates turn it back). Shown as pixels, the background says top first, so
    // that it stands upright.
    std::vector<uint8_t> upright(tga, tga + tgaSize);
    // Byte 17 is the TGA image descriptor, and its bit 0x20 set means that the first row is the
    // top one. The change is made in a copy, so the reader's own data stays as it was.
    upright[17] = static_cast<uint8_t>(upright[17] | 0x20);
    if (gfx::Failed(gfx::LoadSurfaceFromTga(*surface, nullptr, upright.data(), upright.size())))
        return -1;
    return 1;
}

YFFixedBackground::YFFixedBackground() = default;
YFFixedBackground::~YFFixedBackground() = default;

void YFFixedBackground::Set(const std::string& name, const std::string& folder) {
    m_bShown = true;
    Unload();
    m_strName = name;
    m_strFolder = folder;
    // Without device objects only the names are kept, and RestoreDeviceObjects loads the picture
    // later.
    if (m_bDeviceObjects)
        Load();
}

void YFFixedBackground::Hide() {
    // Name and folder stay stored, but Load does nothing while m_bShown is false, so a device
    // restore does not bring the picture back.
    Unload();
    m_bShown = false;
}

void YFFixedBackground::SetDevice(gfx::Device* device) {
    if (device != m_pDevice) {
        Unload();
        m_pSurface.reset();
    }
    // Nothing is loaded here: the picture comes back with the next RestoreDeviceObjects, Resize or
    // Set.
    m_pDevice = device;
}

void YFFixedBackground::SetSize(int32_t width, int32_t height) {
    m_nWidth = width;
    m_nHeight = height;
}

void YFFixedBackground::RestoreDeviceObjects() {
    m_bDeviceObjects = true;
    Load();
}

void YFFixedBackground::InvalidateDeviceObjects() {
    m_bDeviceObjects = false;
    Unload();
}

void YFFixedBackground::Resize(int32_t width, int32_t height) {
    SetSize(width, height);
    // A loaded surface still has the old size, and Load would keep it if it were not dropped
    // first.
    Unload();
    if (m_bDeviceObjects)
        Load();
}

void YFFixedBackground::Unload() {
    if (!m_bLoaded)
        return;
    m_pSurface.reset();
    m_bLoaded = false;
}

void YFFixedBackground::Load() {
    if (!m_bShown || !m_pDevice || m_bLoaded)
        return;
    m_pSurface.reset();
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // The surface stays local until the picture is in it, so a failure on the way frees it and
    // leaves m_bLoaded false. A later Load then tries again.
    std::unique_ptr<gfx::Surface> surface;
    if (gfx::Failed(m_pDevice->CreateImageSurface(static_cast<uint32_t>(m_nWidth),
                                                  static_cast<uint32_t>(m_nHeight),
                                                  static_cast<gfx::Format>(m_nFormat), surface)) ||
        !surface)
        return;
    if (LoadBackgroundPicture(m_strName, m_strFolder, surface.get(), m_pDevice) != 1)
        return;
    m_pSurface = std::move(surface);
    m_bLoaded = true;
}

int32_t YFFixedBackground::Draw() {
    if (!m_bShown || !m_bLoaded || !m_pDevice || !m_pSurface)
        return -1;
    gfx::Surface* backBuffer = m_pDevice->GetBackBuffer();
    if (!backBuffer)
        return -1;
    return gfx::Succeeded(m_pDevice->CopyRects(m_pSurface.get(), nullptr, backBuffer, nullptr)) ? 1 : -1;
}
