/*
 * Keeps textures in one map by id and file names in a second map that leads to the same ids.
 * Loading a picture creates its device texture at once, while a pixel texture gets one from its
 * first device user. Two counts run side by side: references decide when a record is deleted,
 * device users when its device texture is freed and made again. A reload reads the name, folder
 * and format stored in the record, so these have to stay as the first load set them.
 */
#include "engine/render/texture_manager.h"

#include "engine/render/pic_texture_reader.h"
#include "io/pack_or_loose.h"
#include "platform/gfx/texture_loader.h"

namespace gfx = yf::gfx;

yf::gfx::Texture* YFTextureRecord::DeviceTexture() const {
    if (m_pPixelTexture)
        return m_pPixelTexture->GetTexture();
    return m_pTexture.get();
}

// Frees only the device side. The record keeps its name, folder and format, or its pixel texture
// object, from which AddDeviceRef makes the device texture again.
void YFTextureRecord::ReleaseDeviceTexture() {
    if (m_pPixelTexture)
        m_pPixelTexture->ReleaseDeviceTexture();
    m_pTexture.reset();
}

// The output values are written only on success, so a failed load leaves the caller's variables as
// they were.
std::unique_ptr<gfx::Texture> YFTextureManager::LoadPicture(gfx::Device* device, const std::string& name,
                                                            const std::string& folderIn, int32_t format,
                                                            bool* alpha, int32_t* width,
                                                            int32_t* height) const {
    if (!device)
        return nullptr;
    const std::string folder = yf::PictureFolder(folderIn);
    yf::PackOrLoose where;
    where.packPath = kPicturePack;
    where.memberName = yf::PictureMemberName(folder, name);
    std::string directory = std::string(kLooseFolder) + (folder.empty() ? m_baseFolder : folder);
    // With no folder at all the path is still "modelpic\", which already ends in a backslash; with
    // "npc" it is "modelpic\npc" and needs one before the name.
    if (directory.back() != '\\')
        directory += '\\';
    where.loosePath = directory + name;
    // Pictures are looked for quietly: a missing texture only draws untextured.
    std::unique_ptr<YFPicTextureReader> reader = yf::ReadPicture(where);
    if (!reader)
        return nullptr;

    const bool hasAlpha = reader->HasSeparateAlpha();
    const uint8_t* tga = nullptr;
    int32_t tgaSize = 0;
    if (!reader->MakeTga(&tga, &tgaSize))
        return nullptr;

    const gfx::Format wide = hasAlpha ? gfx::Format::A8R8G8B8 : gfx::Format::X8R8G8B8;
    const gfx::Format narrow = hasAlpha ? gfx::Format::A4R4G4B4 : gfx::Format::R5G6B5;
    // The first format the device accepts wins. A picture with alpha, for example, is tried in the
    // requested format, then A8R8G8B8, then A4R4G4B4, so alpha survives both fallbacks.
    for (gfx::Format tried : {static_cast<gfx::Format>(format), wide, narrow}) {
        std::unique_ptr<gfx::Texture> texture;
        gfx::ImageInfo info;
        if (gfx::Succeeded(gfx::CreateTextureFromTga(*device, tga, static_cast<size_t>(tgaSize), 0, 0, tried,
                                                     gfx::Pool::Managed, texture, &info))) {
            if (alpha)
                *alpha = hasAlpha;
            if (width)
                *width = static_cast<int32_t>(info.width);
            if (height)
                *height = static_cast<int32_t>(info.height);
            return texture;
        }
    }
    return nullptr;
}

int32_t YFTextureManager::LoadTexture(const std::string& name, const std::string& folder, int32_t format) {
    if (!m_pDevice)
        return 0;
    // Ids start at 1, so 0 can mean "not found". A known name returns its existing record, and the
    // folder and format passed this time are ignored.
    if (const int32_t id = FindByName(name)) {
        ++m_records[id]->m_references;
        return id;
    }
    bool alpha = false;
    int32_t width = 0, height = 0;
    std::unique_ptr<gfx::Texture> texture =
        LoadPicture(m_pDevice, name, folder, format, &alpha, &width, &height);
    if (!texture)
        return 0;
    auto record = std::make_unique<YFTextureRecord>();
    record->m_pTexture = std::move(texture);
    record->m_id = m_nextId++;
    record->m_alpha = alpha;
    record->m_name = name;
    record->m_folder = folder;
    record->m_format = format;
    record->m_width = static_cast<int16_t>(width);
    record->m_height = static_cast<int16_t>(height);
    const int32_t id = record->m_id;
    m_records[id] = std::move(record);
    m_idsByName[name] = id;
    return id;
}

// No entry goes into the name map, so LoadTexture cannot find this record; the returned id is the
// way to reach it.
int32_t YFTextureManager::CreatePixelTexture(int32_t width, int32_t height, uint32_t fill) {
    auto record = std::make_unique<YFTextureRecord>();
    record->m_pPixelTexture = std::make_unique<YFPixelTexture>();
    record->m_pPixelTexture->Resize(width, height, fill);
    record->m_id = m_nextId++;
    record->m_alpha = true;
    record->m_format = static_cast<int32_t>(gfx::Format::A8R8G8B8);
    record->m_width = static_cast<int16_t>(record->m_pPixelTexture->Width());
    record->m_height = static_cast<int16_t>(record->m_pPixelTexture->Height());
    const int32_t id = record->m_id;
    m_records[id] = std::move(record);
    return id;
}

YFPixelTexture* YFTextureManager::GetPixelTexture(int32_t id) const {
    YFTextureRecord* record = FindById(id);
    return record ? record->m_pPixelTexture.get() : nullptr;
}

// The pointer to a file texture dies when the last device user leaves, so fetch it again instead
// of storing it.
gfx::Texture* YFTextureManager::GetD3DTexture(int32_t id) const {
    YFTextureRecord* record = FindById(id);
    return record ? record->DeviceTexture() : nullptr;
}

bool YFTextureManager::GetTextureInfo(int32_t id, std::string* name, std::string* folder, int32_t* format,
                                      bool* alpha, int32_t* width, int32_t* height) const {
    const YFTextureRecord* record = FindById(id);
    if (!record)
        return false;
    if (name)
        *name = record->m_name;
    if (folder)
        *folder = record->m_folder;
    if (format)
        *format = record->m_format;
    if (alpha)
        *alpha = record->m_alpha;
    if (width)
        *width = record->m_width;
    if (height)
        *height = record->m_height;
    return true;
}

void YFTextureManager::AddReference(int32_t id) {
    if (YFTextureRecord* record = FindById(id))
        ++record->m_references;
}

void YFTextureManager::AddDeviceRef(int32_t id) {
    YFTextureRecord* record = FindById(id);
    if (!record)
        return;
    // Only the step from 0 to 1 user makes a texture; later users share it.
    if (++record->m_deviceUsers != 1)
        return;
    if (record->m_pPixelTexture) {
        record->m_pPixelTexture->CreateDeviceTexture(m_pDevice);
        return;
    }
    // A picture fresh from LoadTexture still has its texture, so the reload below runs only after
    // a release.
    if (record->m_pTexture)
        return;
    bool alpha = false;
    int32_t width = 0, height = 0;
    record->m_pTexture =
        LoadPicture(m_pDevice, record->m_name, record->m_folder, record->m_format, &alpha, &width, &height);
    // On a failed reload the record keeps its earlier alpha flag and size.
    if (record->m_pTexture) {
        record->m_alpha = alpha;
        record->m_width = static_cast<int16_t>(width);
        record->m_height = static_cast<int16_t>(height);
    }
}

void YFTextureManager::ReleaseDeviceRef(int32_t id) {
    YFTextureRecord* record = FindById(id);
    if (!record)
        return;
    // The count must not go below 0: from -1 the next AddDeviceRef would reach 0, not 1, and make
    // no texture.
    if (record->m_deviceUsers <= 0) {
        record->m_deviceUsers = 0;
        return;
    }
    if (--record->m_deviceUsers == 0)
        record->ReleaseDeviceTexture();
}

// Device users do not keep a record alive: after two loads of one name, the second release deletes
// it whatever their count.
void YFTextureManager::ReleaseTexture(int32_t id) {
    auto it = m_records.find(id);
    if (it == m_records.end())
        return;
    YFTextureRecord& record = *it->second;
    if (--record.m_references > 0)
        return;
    record.ReleaseDeviceTexture();
    if (!record.m_name.empty()) {
        auto named = m_idsByName.find(record.m_name);
        if (named != m_idsByName.end() && named->second == id)
            m_idsByName.erase(named);
    }
    // Erased last, because the record reference and the name used above live inside this entry.
    m_records.erase(it);
}

void YFTextureManager::ReleaseAllDeviceTextures() {
    for (auto& [id, record] : m_records)
        if (record->m_deviceUsers >= 1)
            record->ReleaseDeviceTexture();
}

void YFTextureManager::DestroyAll() {
    m_records.clear();
    m_idsByName.clear();
}

int32_t YFTextureManager::FindByName(const std::string& name) const {
    auto it = m_idsByName.find(name);
    return it == m_idsByName.end() ? 0 : it->second;
}

YFTextureRecord* YFTextureManager::FindById(int32_t id) const {
    auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : it->second.get();
}
