#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace yf::gfx {
class System;
}

// The table of what the machine offers the game: adapters, their device types and the
// full-screen modes each device can run, with the choice that is current. The lists grow as
// needed, so a machine with many modes, formats or adapters cannot overflow them.

struct YFD3DModeInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    yf::gfx::Format format = yf::gfx::Format::Unknown;
    uint32_t behavior = 0; // creation flags for this format
    yf::gfx::Format depthStencilFormat = yf::gfx::Format::Unknown;
};

struct YFD3DDeviceInfo {
    yf::gfx::DeviceType type = yf::gfx::DeviceType::Hal;
    yf::gfx::Caps caps;
    std::string name; // Shift-JIS
    bool canRenderWindowed = false;
    std::vector<YFD3DModeInfo> modes;
    uint32_t currentMode = 0;
    bool windowed = false;
    uint32_t multiSampleType = 0;
};

struct YFD3DAdapterInfo {
    yf::gfx::AdapterIdentifier identifier;
    yf::gfx::DisplayMode desktopMode;
    std::vector<YFD3DDeviceInfo> devices;
    uint32_t currentDevice = 0;
};

// The screen mode remembered from the last full-screen start (system int flags).
struct YFPreferredMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0; // bits; 0 = any
};

// What a device must offer the game.
struct YFDeviceRequirements {
    bool useDepthBuffer = true;
    uint32_t minDepthBits = 16;
    uint32_t minStencilBits = 0;
};

// Accepts a device unless it is a pure device; the caps must offer alpha textures.
int32_t ConfirmDevice(const yf::gfx::Caps& caps, uint32_t behavior, yf::gfx::Format format);

// The first depth-stencil format (D16, D15S1, D24X8, D24S8, D24X4S4, D32) that the minimums
// allow and the device can pair with the format.
bool ChooseDepthStencilFormat(const yf::gfx::System& system, uint32_t adapter, yf::gfx::DeviceType type,
                              yf::gfx::Format format, const YFDeviceRequirements& requirements,
                              yf::gfx::Format& out);

// Error codes of the device framework (the texts are in ShowDeviceError).
constexpr int32_t kD3DAppErrNoDirect3D = static_cast<int32_t>(0x82000001u);
constexpr int32_t kD3DAppErrNoCompatibleDevices = static_cast<int32_t>(0x82000003u);
constexpr int32_t kD3DAppErrNoWindowableDevices = static_cast<int32_t>(0x82000004u);
constexpr int32_t kD3DAppErrNoHardwareDevice = static_cast<int32_t>(0x82000005u);
constexpr int32_t kD3DAppErrHalNotCompatible = static_cast<int32_t>(0x82000006u);
constexpr int32_t kD3DAppErrNoWindowedHal = static_cast<int32_t>(0x82000007u);
constexpr int32_t kD3DAppErrNoDesktopHal = static_cast<int32_t>(0x82000008u);
constexpr int32_t kD3DAppErrNoHalThisMode = static_cast<int32_t>(0x82000009u);
constexpr int32_t kD3DAppErrNonZeroRefCount = static_cast<int32_t>(0x8200000Au);
constexpr int32_t kD3DAppErrMediaNotFound = static_cast<int32_t>(0x8200000Bu);
constexpr int32_t kD3DAppErrResetFailed = static_cast<int32_t>(0x8200000Cu);

struct YFD3DEnumeration {
    std::vector<YFD3DAdapterInfo> adapters;
    uint32_t currentAdapter = 0;
    bool windowed = false;
    // Set when the first windowed device is a reference device: why the hardware was passed
    // over (0 otherwise).
    int32_t referenceReason = 0;
};

// Builds the table: 0 with a windowed device current, kD3DAppErrNoCompatibleDevices when no
// adapter counts, kD3DAppErrNoWindowableDevices when none can draw in a window (the table is
// then filled, for full screen only).
int32_t EnumerateDevices(const yf::gfx::System& system, const YFPreferredMode& preferred,
                         const YFDeviceRequirements& requirements, YFD3DEnumeration& out);
