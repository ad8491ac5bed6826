#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gfx_types.h"

// The graphics system: adapters (displays), their modes, what formats a device on them supports,
// and device creation. One per program; the device framework enumerates through it.
namespace yf::gfx {

class System {
public:
    virtual ~System() = default;

    virtual uint32_t GetAdapterCount() const = 0;
    virtual Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier& out) const = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter) const = 0;
    virtual Result EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode& out) const = 0;
    // The adapter's current (desktop) mode.
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const = 0;
    // kNotAvailable for a device type the adapter does not offer.
    virtual Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) const = 0;
    // Whether a device can show `backBufferFormat` in the display format (windowed: the display
    // format must be the desktop's).
    virtual Result CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                                   Format backBufferFormat, bool windowed) const = 0;
    // Whether a resource of `checkFormat` can be made: usage kUsageDepthStencil asks for a depth
    // buffer, otherwise a texture.
    virtual Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                     ResourceType resourceType, Format checkFormat) const = 0;
    virtual Result CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                          Format renderTargetFormat, Format depthStencilFormat) const = 0;
    // samples 0 (none) is always accepted.
    virtual Result CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat,
                                              bool windowed, uint32_t samples) const = 0;
    // On success `params` holds what the device took (a back-buffer size of 0 filled in).
    virtual Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t behaviorFlags,
                                PresentParameters& params, std::unique_ptr<Device>& out) = 0;
};

// Everything a system knows of one adapter.
struct AdapterDescription {
    AdapterIdentifier identifier;
    DisplayMode desktopMode;
    std::vector<DisplayMode> modes;
    std::vector<DeviceType> deviceTypes;
    Caps caps; // of every offered device type (deviceType and adapterOrdinal filled in on request)
    std::vector<Format> displayFormats;
    std::vector<Format> depthStencilFormats;
    std::vector<Format> textureFormats;
    std::vector<uint32_t> multiSampleTypes; // besides 0
};

// A system answering from a table of adapter descriptions; backends add device creation.
class AdapterTableSystem : public System {
public:
    explicit AdapterTableSystem(std::vector<AdapterDescription> adapters);

    uint32_t GetAdapterCount() const override;
    Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier& out) const override;
    uint32_t GetAdapterModeCount(uint32_t adapter) const override;
    Result EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode& out) const override;
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const override;
    Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) const override;
    Result CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                           bool windowed) const override;
    Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                             ResourceType resourceType, Format checkFormat) const override;
    Result CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                  Format renderTargetFormat, Format depthStencilFormat) const override;
    Result CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat, bool windowed,
                                      uint32_t samples) const override;

    const std::vector<AdapterDescription>& Adapters() const { return m_adapters; }

protected:
    const AdapterDescription* Find(uint32_t adapter, DeviceType type) const;
    // Checks common to every backend's CreateDevice: adapter and type offered, formats usable.
    Result ValidateCreate(uint32_t adapter, DeviceType type, const PresentParameters& params) const;
    std::vector<AdapterDescription>& MutableAdapters() { return m_adapters; }

private:
    std::vector<AdapterDescription> m_adapters;
};

// The texture formats both backends can hold and sample.
std::vector<Format> StandardTextureFormats();

} // namespace yf::gfx
