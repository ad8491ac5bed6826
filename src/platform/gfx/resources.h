#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/gfx_types.h"

// Device resources: textures, surfaces, vertex and index buffers. Every resource keeps its
// contents in ordinary memory, so Lock and Unlock behave the same on every device; a device
// uploads what it needs (the OpenGL device sends a texture's pixels when the texture is next
// drawn with). Lock and Unlock touch only that memory: another thread may fill a locked texture,
// provided the caller keeps the device from drawing with it meanwhile.
//
// Resources are owned by whoever created them (std::unique_ptr). A resource that outlives its
// device keeps its memory but is detached: it can still be locked, never drawn.
namespace yf::gfx {

class Device;

// What a device keeps of its own for a resource (an OpenGL object name, cached parameters).
class BackendResource {
public:
    virtual ~BackendResource() = default;
};

class Resource {
public:
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    ResourceType GetType() const { return m_type; }
    Pool GetPool() const { return m_pool; }
    uint32_t GetUsage() const { return m_usage; }
    // The device that made it; null once that device is gone.
    Device* GetDevice() const { return m_device; }

    // Counts every change of the contents (each Unlock after a writable lock).
    uint64_t Version() const { return m_version; }

    BackendResource* GetBackend() const { return m_backend.get(); }
    void SetBackend(std::unique_ptr<BackendResource> backend) { m_backend = std::move(backend); }

protected:
    Resource(Device* device, ResourceType type, Pool pool, uint32_t usage);
    void Touch() { ++m_version; }

private:
    friend class Device;
    Device* m_device;
    ResourceType m_type;
    Pool m_pool;
    uint32_t m_usage;
    uint64_t m_version = 1;
    std::unique_ptr<BackendResource> m_backend;
};

// Pixels of one image in a texture or surface format, rows top first.
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(uint32_t width, uint32_t height, Format format);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    Format GetFormat() const { return m_format; }
    int32_t Pitch() const { return m_pitch; }
    uint8_t* Row(uint32_t y) { return m_bits.data() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch); }
    const uint8_t* Row(uint32_t y) const {
        return m_bits.data() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch);
    }
    uint8_t* Bits() { return m_bits.data(); }
    const uint8_t* Bits() const { return m_bits.data(); }
    size_t SizeBytes() const { return m_bits.size(); }

private:
    uint32_t m_width = 0, m_height = 0;
    Format m_format = Format::Unknown;
    int32_t m_pitch = 0;
    std::vector<uint8_t> m_bits;
};

// Lock bookkeeping shared by textures and surfaces.
class LockableImage {
public:
    // `rect` null locks the whole image. Fails with kInvalidCall when already locked or when the
    // rectangle is empty or outside the image.
    Result Lock(LockedRect& out, const Rect* rect, uint32_t flags);
    Result Unlock(bool& wroteOut);

    const PixelImage& Image() const { return m_image; }
    PixelImage& Image() { return m_image; }
    bool IsLocked() const { return m_locked; }
    // The union of rectangles written since the device last took them (ClearDirty).
    const Rect& DirtyRect() const { return m_dirty; }
    bool HasDirty() const { return m_dirty.right > m_dirty.left && m_dirty.bottom > m_dirty.top; }
    void ClearDirty() { m_dirty = Rect(); }
    void MarkAllDirty();

protected:
    PixelImage m_image;
    bool m_locked = false;
    bool m_lockWritable = false;
    Rect m_lockRect;
    Rect m_dirty;
};

class Texture : public Resource, public LockableImage {
public:
    Texture(Device* device, uint32_t width, uint32_t height, Format format, uint32_t usage, Pool pool);

    uint32_t Width() const { return m_image.Width(); }
    uint32_t Height() const { return m_image.Height(); }
    Format GetFormat() const { return m_image.GetFormat(); }
    // Textures have one level (the engine never asks for mip maps).
    uint32_t LevelCount() const { return 1; }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const;
    Result LockRect(uint32_t level, LockedRect& out, const Rect* rect = nullptr, uint32_t flags = 0);
    Result UnlockRect(uint32_t level);
};

class Surface : public Resource, public LockableImage {
public:
    Surface(Device* device, uint32_t width, uint32_t height, Format format, bool isBackBuffer);

    uint32_t Width() const { return m_isBackBuffer ? m_backWidth : m_image.Width(); }
    uint32_t Height() const { return m_isBackBuffer ? m_backHeight : m_image.Height(); }
    Format GetFormat() const { return m_image.GetFormat(); }
    bool IsBackBuffer() const { return m_isBackBuffer; }
    SurfaceDesc GetDesc() const;
    // Locking the back buffer reads what the device has drawn; unlocking it after writing sends
    // the written rectangle back.
    Result LockRect(LockedRect& out, const Rect* rect = nullptr, uint32_t flags = 0);
    Result UnlockRect();

    // Back buffer: makes its memory (the size of the back buffer) when first needed.
    void MaterializeBackBuffer();

private:
    friend class Device;
    void Reshape(uint32_t width, uint32_t height, Format format);
    bool m_isBackBuffer;
    uint32_t m_backWidth = 0, m_backHeight = 0;
};

class VertexBuffer : public Resource {
public:
    VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, Pool pool);

    uint32_t Length() const { return static_cast<uint32_t>(m_data.size()); }
    uint32_t GetFvf() const { return m_fvf; }
    const uint8_t* Data() const { return m_data.data(); }
    // size 0 locks from offset to the end.
    Result Lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags = 0);
    Result Unlock();
    bool IsLocked() const { return m_locked; }

private:
    std::vector<uint8_t> m_data;
    uint32_t m_fvf;
    bool m_locked = false;
    bool m_lockWritable = false;
};

class IndexBuffer : public Resource {
public:
    IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, Pool pool);

    uint32_t Length() const { return static_cast<uint32_t>(m_data.size()); }
    Format GetFormat() const { return m_format; }
    uint32_t IndexSize() const { return m_format == Format::Index32 ? 4u : 2u; }
    const uint8_t* Data() const { return m_data.data(); }
    Result Lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags = 0);
    Result Unlock();
    bool IsLocked() const { return m_locked; }

private:
    std::vector<uint8_t> m_data;
    Format m_format;
    bool m_locked = false;
    bool m_lockWritable = false;
};

} // namespace yf::gfx
