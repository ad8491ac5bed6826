#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace yf::gfx {
class Device;
class Surface;
} // namespace yf::gfx

// Reads the PIC picture folder\name from "data\pic.pak", else (only with a folder) the loose
// file "modelpic\" folder\name, and loads it into the surface, scaled to its size. 1 or -1.
int32_t LoadBackgroundPicture(const std::string& name, const std::string& folder, yf::gfx::Surface* surface,
                              yf::gfx::Device* device);

// The full-screen still picture behind the 3D scene: loaded into an image surface of the back
// buffer's size and format, and copied onto the back buffer first in every frame. The engine
// owns one. Main thread only.
class YFFixedBackground {
public:
    YFFixedBackground();
    YFFixedBackground(const YFFixedBackground&) = delete;
    YFFixedBackground& operator=(const YFFixedBackground&) = delete;
    ~YFFixedBackground();

    // Shows the picture (loaded at once when the device objects exist, else at their restore).
    void Set(const std::string& name, const std::string& folder);
    void Hide();

    // A device other than the current one drops the surface made on the old one.
    void SetDevice(yf::gfx::Device* device);
    void SetSize(int32_t width, int32_t height);
    // The back buffer's format, stored before RestoreDeviceObjects.
    void SetFormat(int32_t format) { m_nFormat = format; }

    void RestoreDeviceObjects();
    void InvalidateDeviceObjects();
    // Stores the new size and loads the picture again at that size.
    void Resize(int32_t width, int32_t height);

    // Copies the picture onto back buffer 0. 1 when drawn, -1 otherwise.
    int32_t Draw();

    bool IsShown() const { return m_bShown; }
    bool IsLoaded() const { return m_bLoaded; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetFolder() const { return m_strFolder; }
    yf::gfx::Surface* GetSurface() const { return m_pSurface.get(); }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetFormat() const { return m_nFormat; }

private:
    void Load();
    void Unload();

    bool m_bShown = false;
    std::string m_strName;
    std::string m_strFolder;
    yf::gfx::Device* m_pDevice = nullptr; // not owned
    bool m_bLoaded = false;
    bool m_bDeviceObjects = false;
    std::unique_ptr<yf::gfx::Surface> m_pSurface;
    int32_t m_nWidth = 800;
    int32_t m_nHeight = 600;
    int32_t m_nFormat = 22; // X8R8G8B8
};
