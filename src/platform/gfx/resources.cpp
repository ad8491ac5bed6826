/*
 * Keeps the contents of textures, surfaces, vertex buffers and index buffers, and enforces one
 * lock at a time on each. A lock checks its arguments, hands out a pointer into the stored bytes
 * and remembers whether writing was allowed; the matching unlock raises the version only after a
 * writable lock. Images also gather a dirty rectangle for the device to take. A back-buffer
 * surface adds a read from the device before locking and a write to it after unlocking.
 */
#include "platform/gfx/resources.h"

#include <algorithm>

#include "platform/gfx/device.h"

namespace yf::gfx {

Resource::Resource(Device* device, ResourceType type, Pool pool, uint32_t usage)
    : m_device(device), m_type(type), m_pool(pool), m_usage(usage) {
    // Runs before the derived class is constructed, so the device may use only the Resource part
    // of the object during this call.
    if (m_device)
        m_device->RegisterResource(this);
}

Resource::~Resource() {
    // The pointer is null once the device is gone, and then there is no list to leave. The derived
    // part is already destroyed here.
    if (m_device)
        m_device->UnregisterResource(this);
}

PixelImage::PixelImage(uint32_t width, uint32_t height, Format format)
    : m_width(width), m_height(height), m_format(format) {
    // Example: 3 pixels of 2 bytes make 6 bytes, and (6 + 3) & ~3 gives a pitch of 8.
    const uint32_t bytes = FormatBytes(format);
    // Rows padded to 4 bytes, as the engine's row copies expect of a locked pitch.
    m_pitch = static_cast<int32_t>((width * bytes + 3u) & ~3u);
    m_bits.assign(static_cast<size_t>(m_pitch) * height, 0);
}

namespace {

// Returns the bounding box, which may cover pixels neither rectangle held: (0,0,4,4) with
// (8,8,10,10) gives (0,0,10,10). Only a is tested for being empty, so b must not be; Lock
// guarantees that for m_lockRect.
Rect Union(const Rect& a, const Rect& b) {
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

Result LockableImage::Lock(LockedRect& out, const Rect* rect, uint32_t flags) {
    if (m_locked)
        return kInvalidCall;
    Rect r{0, 0, static_cast<int32_t>(m_image.Width()), static_cast<int32_t>(m_image.Height())};
    if (rect) {
        // Right and bottom are exclusive, so they may equal the image's width and height.
        if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return kInvalidCall;
        r = *rect;
    }
    // A null rectangle skips the test above, so an image without memory is caught here.
    if (m_image.SizeBytes() == 0)
        return kInvalidCall;
    const uint32_t bytes = FormatBytes(m_image.GetFormat());
    out.pitch = m_image.Pitch();
    // The pointer is to the rectangle's top-left pixel, yet rows are still a full image pitch
    // apart. With left 5 and 4-byte pixels it starts 20 bytes into row top.
    out.bits = m_image.Row(static_cast<uint32_t>(r.top)) + static_cast<size_t>(r.left) * bytes;
    m_locked = true;
    m_lockWritable = (flags & kLockReadOnly) == 0;
    m_lockRect = r;
    return kOk;
}

Result LockableImage::Unlock(bool& wroteOut) {
    // Cleared first so that callers can test it even when the unlock fails.
    wroteOut = false;
    if (!m_locked)
        return kInvalidCall;
    m_locked = false;
    if (m_lockWritable) {
        // Which pixels changed is unknown, so the whole locked rectangle counts as written.
        m_dirty = Union(m_dirty, m_lockRect);
        wroteOut = true;
    }
    return kOk;
}

void LockableImage::MarkAllDirty() {
    m_dirty = Rect{0, 0, static_cast<int32_t>(m_image.Width()), static_cast<int32_t>(m_image.Height())};
}

Texture::Texture(Device* device, uint32_t width, uint32_t height, Format format, uint32_t usage, Pool pool)
    : Resource(device, ResourceType::Texture, pool, usage) {
    m_image = PixelImage(width, height, format);
    // Makes the first upload cover the whole zero-filled image, even if nobody locks it.
    MarkAllDirty();
}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
    if (level != 0)
        return kInvalidCall;
    out.format = m_image.GetFormat();
    out.type = ResourceType::Texture;
    out.usage = GetUsage();
    out.pool = GetPool();
    // Counts the padding at the end of each row.
    out.size = static_cast<uint32_t>(m_image.SizeBytes());
    out.width = m_image.Width();
    out.height = m_image.Height();
    return kOk;
}

Result Texture::LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
    if (level != 0)
        return kInvalidCall;
    return Lock(out, rect, flags);
}

Result Texture::UnlockRect(uint32_t level) {
    if (level != 0)
        return kInvalidCall;
    bool wrote = false;
    const Result r = Unlock(wrote);
    // A read-only lock leaves the version alone, so it causes no new upload.
    if (wrote)
        Touch();
    return r;
}

Surface::Surface(Device* device, uint32_t width, uint32_t height, Format format, bool isBackBuffer)
    : Resource(device, ResourceType::Surface, isBackBuffer ? Pool::Default : Pool::SystemMem, 0),
      m_isBackBuffer(isBackBuffer) {
    if (!isBackBuffer)
        m_image = PixelImage(width, height, format);
    else
        Reshape(width, height, format);
}

void Surface::Reshape(uint32_t width, uint32_t height, Format format) {
    // The back buffer's memory is made when it is first locked or copied to.
    m_image = PixelImage(0, 0, format);
    // Width and Height answer from these fields while the image is still empty.
    m_backWidth = width;
    m_backHeight = height;
}

SurfaceDesc Surface::GetDesc() const {
    SurfaceDesc d;
    d.format = m_image.GetFormat();
    d.type = ResourceType::Surface;
    d.usage = m_isBackBuffer ? kUsageRenderTarget : 0;
    d.pool = GetPool();
    d.width = Width();
    d.height = Height();
    d.size = d.width * d.height * FormatBytes(d.format);
    return d;
}

Result Surface::LockRect(LockedRect& out, const Rect* rect, uint32_t flags) {
    if (m_isBackBuffer) {
        // Tested before the read, which would otherwise overwrite pixels the current lock holder
        // is changing.
        if (m_locked)
            return kInvalidCall;
        Device* device = GetDevice();
        if (!device)
            return kInvalidCall;
        // The memory must exist at full size before the device copies into it.
        MaterializeBackBuffer();
        device->ReadBackBuffer(*this);
    }
    return Lock(out, rect, flags);
}

Result Surface::UnlockRect() {
    bool wrote = false;
    const Rect written = m_lockRect;
    const Result r = Unlock(wrote);
    if (wrote) {
        Touch();
        // Only the locked rectangle goes back, and only if the device still exists.
        if (m_isBackBuffer && GetDevice())
            GetDevice()->WriteBackBuffer(*this, written);
    }
    return r;
}

void Surface::MaterializeBackBuffer() {
    // Memory of the right size is kept along with its pixels; after Reshape the image is 0 by 0,
    // so it is made anew.
    if (m_image.Width() != m_backWidth || m_image.Height() != m_backHeight || m_image.SizeBytes() == 0)
        m_image = PixelImage(m_backWidth, m_backHeight, m_image.GetFormat());
}

VertexBuffer::VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, Pool pool)
    : Resource(device, ResourceType::VertexBuffer, pool, usage), m_data(length, 0), m_fvf(fvf) {}

namespace {

// Shared by both buffer classes, whose lock flags it sets through the references. Offsets and
// sizes are in bytes, and a failed call changes neither flags nor data.
Result LockBytes(std::vector<uint8_t>& bytes, bool& locked, bool& writable, uint32_t offset, uint32_t size,
                 void*& data, uint32_t flags) {
    // Rejecting a large offset here keeps the subtraction below from wrapping. For 100 bytes,
    // offset 40 and size 0 lock the last 60.
    if (locked || offset > bytes.size())
        return kInvalidCall;
    if (size == 0)
        size = static_cast<uint32_t>(bytes.size()) - offset;
    // Added as size_t because a 32-bit sum could wrap: 16 + 0xFFFFFFF8 would become 8 and pass.
    if (static_cast<size_t>(offset) + size > bytes.size())
        return kInvalidCall;
    data = bytes.data() + offset;
    locked = true;
    writable = (flags & kLockReadOnly) == 0;
    return kOk;
}

} // namespace

Result VertexBuffer::Lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) {
    return LockBytes(m_data, m_locked, m_lockWritable, offset, size, data, flags);
}

Result VertexBuffer::Unlock() {
    if (!m_locked)
        return kInvalidCall;
    m_locked = false;
    // The version tells the device that its copy is out of date.
    if (m_lockWritable)
        Touch();
    return kOk;
}

// The length is in bytes: 12 holds three Index32 indices or six 16-bit ones.
IndexBuffer::IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, Pool pool)
    : Resource(device, ResourceType::IndexBuffer, pool, usage), m_data(length, 0), m_format(format) {}

Result IndexBuffer::Lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) {
    return LockBytes(m_data, m_locked, m_lockWritable, offset, size, data, flags);
}

Result IndexBuffer::Unlock() {
    if (!m_locked)
        return kInvalidCall;
    m_locked = false;
    if (m_lockWritable)
        Touch();
    return kOk;
}

} // namespace yf::gfx
