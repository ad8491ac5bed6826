#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/render/pixel_texture.h"
#include "platform/gfx/device.h"

// One texture of the texture manager.
class YFTextureRecord {
public:
    std::unique_ptr<yf::gfx::Texture> m_pTexture;    // file textures; null while released
    std::unique_ptr<YFPixelTexture> m_pPixelTexture; // pixel textures only
    int32_t m_id = 0;
    bool m_alpha = false;
    std::string m_name;   // "" for pixel textures
    std::string m_folder; // folder of the first load; "" for pixel textures
    int32_t m_format = 0; // asked for when loading (0: the picture's own); 21 for pixel textures
    int16_t m_width = 0;
    int16_t m_height = 0;
    int32_t m_deviceUsers = 0;
    int32_t m_references = 1;

    // The device texture of the record: the pixel texture's own, or the file texture's.
    yf::gfx::Texture* DeviceTexture() const;
    void ReleaseDeviceTexture();
};

// Every texture of the program under a running id: pictures loaded by file name (one texture per
// name, whatever the folder) and pixel textures. References decide how long a record lives;
// device users decide how long its device texture lives (made again on the next use). Pictures
// come from the pack "data\pic.pak", else from the folder "modelpic". Main thread only.
class YFTextureManager {
public:
    static constexpr const char* kPicturePack = "data\\pic.pak";
    static constexpr const char* kLooseFolder = "modelpic\\";

    YFTextureManager() = default;
    YFTextureManager(const YFTextureManager&) = delete;
    YFTextureManager& operator=(const YFTextureManager&) = delete;
    ~YFTextureManager() { DestroyAll(); }

    void SetDevice(yf::gfx::Device* device) { m_pDevice = device; }
    yf::gfx::Device* GetDevice() const { return m_pDevice; }

    // The id of the texture of that file name: one more reference on a known name, else the
    // picture is loaded at once. 0 without a device or when the picture cannot be loaded.
    int32_t LoadTexture(const std::string& name, const std::string& folder, int32_t format);
    // A texture of width x height pixels of the fill value, without a name; its device texture is
    // made by the first AddDeviceRef. Needs no device.
    int32_t CreatePixelTexture(int32_t width, int32_t height, uint32_t fill);
    YFPixelTexture* GetPixelTexture(int32_t id) const;
    // The current device texture (borrowed), or null.
    yf::gfx::Texture* GetD3DTexture(int32_t id) const;
    // False for an unknown id; else copies what each non-null pointer asks for.
    bool GetTextureInfo(int32_t id, std::string* name, std::string* folder, int32_t* format, bool* alpha,
                        int32_t* width, int32_t* height) const;
    // One more reference on a texture in use; nothing for an unknown id.
    void AddReference(int32_t id);
    void AddDeviceRef(int32_t id);
    void ReleaseDeviceRef(int32_t id);
    void ReleaseTexture(int32_t id);
    // Frees the device texture of every record in use; the counts stay.
    void ReleaseAllDeviceTextures();
    // Deletes every record; ids keep counting up.
    void DestroyAll();
    int32_t FindByName(const std::string& name) const;
    YFTextureRecord* FindById(int32_t id) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_records.size()); }

    // Reads the picture (pack member folder\name, else the loose file "modelpic\" folder\name;
    // with an empty folder the base folder) and makes its device texture in the format, falling
    // back to 32-bit and then 16-bit formats. Null when any step fails.
    std::unique_ptr<yf::gfx::Texture> LoadPicture(yf::gfx::Device* device, const std::string& name,
                                                  const std::string& folder, int32_t format, bool* alpha,
                                                  int32_t* width, int32_t* height) const;

private:
    std::string m_baseFolder;
    yf::gfx::Device* m_pDevice = nullptr;
    std::map<int32_t, std::unique_ptr<YFTextureRecord>> m_records;
    std::map<std::string, int32_t> m_idsByName;
    int32_t m_nextId = 1;
};
