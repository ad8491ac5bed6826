/*
 * Builds the list of graphics adapters, devices and display modes that meet the program's
 * requirements and selects the device to start with. For each device, EnumerateDevices keeps the
 * formats that pass the device check, get a creation behaviour from ChooseBehavior and, if
 * required, a depth format from ChooseDepthStencilFormat. The modes in those formats form the
 * device's list, from which ChooseCurrentMode picks one. A last pass selects the first device that
 * can run in a window and, if that is a reference device, records why no hardware device was
 * taken.
 */
#include "app/d3d_enumeration.h"

#include <algorithm>

#include "platform/gfx/system.h"
#include "platform/text/sjis.h"

using yf::gfx::DeviceType;
using yf::gfx::Format;

// Returns 0 to accept. A pure device is refused outright, so ChooseBehavior moves on to plain
// hardware vertex processing. Any other behaviour needs a device with alpha in textures or in
// texture palettes; the format plays no part.
int32_t ConfirmDevice(const yf::gfx::Caps& caps, uint32_t behavior, Format) {
    if (behavior & yf::gfx::kCreatePureDevice)
        return yf::gfx::kFail;
    if (caps.textureCaps & (yf::gfx::kTextureCapsAlphaPalette | yf::gfx::kTextureCapsAlpha))
        return 0;
    return yf::gfx::kFail;
}

bool ChooseDepthStencilFormat(const yf::gfx::System& system, uint32_t adapter, DeviceType type, Format format,
                              const YFDeviceRequirements& req, Format& out) {
    struct Candidate {
        Format format;
        uint32_t depth, stencil;
    };
    // The order is the preference: the first entry that meets the minimums and passes both system
    // checks wins. Minimums of 16 depth and 0 stencil bits try D16 first; 16 and 8 skip D16, D15S1
    // and D24X8 and arrive at D24S8.
    static const Candidate kCandidates[] = {
        {Format::D16, 16, 0},   {Format::D15S1, 15, 1},   {Format::D24X8, 24, 0},
        {Format::D24S8, 24, 8}, {Format::D24X4S4, 24, 4}, {Format::D32, 32, 0},
    };
    for (const Candidate& c : kCandidates) {
        if (req.minDepthBits > c.depth || req.minStencilBits > c.stencil)
            continue;
        // Two conditions: the depth format must be available as a surface with this display
        // format, and it must work with a render target of that format. out is set only when both
        // hold.
        if (system.CheckDeviceFormat(adapter, type, format, yf::gfx::kUsageDepthStencil,
                                     yf::gfx::ResourceType::Surface, c.format) == yf::gfx::kOk &&
            system.CheckDepthStencilMatch(adapter, type, format, format, c.format) == yf::gfx::kOk) {
            out = c.format;
            return true;
        }
    }
    return false;
}

namespace {

struct FormatChoice {
    Format format;
    uint32_t behavior;
    Format depthStencil;
};

// The first creation behaviour that the device accepts for the format; false for none.
bool ChooseBehavior(const yf::gfx::Caps& caps, Format format, uint32_t& behavior) {
    std::vector<uint32_t> tries;
    if (caps.devCaps & yf::gfx::kDevCapsHwTransformAndLight) {
        if (caps.devCaps & yf::gfx::kDevCapsPureDevice)
            tries.push_back(yf::gfx::kCreatePureDevice | yf::gfx::kCreateHardwareVertexProcessing);
        tries.push_back(yf::gfx::kCreateHardwareVertexProcessing);
        tries.push_back(yf::gfx::kCreateMixedVertexProcessing);
    }
    // Software processing comes last and depends on no capability bit, so there is at least one
    // behaviour to try.
    tries.push_back(yf::gfx::kCreateSoftwareVertexProcessing);
    for (uint32_t b : tries) {
        if (ConfirmDevice(caps, b, format) == 0) {
            behavior = b;
            return true;
        }
    }
    return false;
}

// The current mode: the remembered one when it is offered, else 800 x 600 at 32 bits, else at
// 16 bits, else the first.
uint32_t ChooseCurrentMode(const std::vector<YFD3DModeInfo>& modes, const YFPreferredMode& preferred) {
    auto find = [&](auto match) -> int64_t {
        for (size_t i = 0; i < modes.size(); ++i)
            if (match(modes[i]))
                return static_cast<int64_t>(i);
        return -1;
    };
    // A width or height of zero or less means that no mode is remembered. A depth below 1 leaves
    // the colour depth open, so the first mode of that size is taken whatever its format.
    if (preferred.width > 0 && preferred.height > 0) {
        const int64_t i = find([&](const YFD3DModeInfo& m) {
            return m.width == static_cast<uint32_t>(preferred.width) &&
                   m.height == static_cast<uint32_t>(preferred.height) &&
                   (preferred.depth < 1 ||
                    yf::gfx::FormatBits(m.format) == static_cast<uint32_t>(preferred.depth));
        });
        if (i >= 0)
            return static_cast<uint32_t>(i);
    }
    for (uint32_t bits : {32u, 16u}) {
        const int64_t i = find([&](const YFD3DModeInfo& m) {
            return m.width == 800 && m.height == 600 && yf::gfx::FormatBits(m.format) == bits;
        });
        if (i >= 0)
            return static_cast<uint32_t>(i);
    }
    // An empty list gives 0 as well; EnumerateDevices drops a device without modes, so that index
    // is not used.
    return 0;
}

// Findings about the hardware devices of all adapters together; a flag once set stays set.
// Unsuitable devices are left out of the result, so these flags are what remains to explain why a
// reference device was selected.
struct HalFindings {
    bool exists = false;
    bool hasModes = false;
    bool windowedCaps = false;
    bool desktopUsable = false;
};

} // namespace

int32_t EnumerateDevices(const yf::gfx::System& system, const YFPreferredMode& preferred,
                         const YFDeviceRequirements& requirements, YFD3DEnumeration& out) {
    out = YFD3DEnumeration{};
    HalFindings hal;
    const uint32_t adapterCount = system.GetAdapterCount();
    for (uint32_t a = 0; a < adapterCount; ++a) {
        YFD3DAdapterInfo adapter;
        system.GetAdapterIdentifier(a, adapter.identifier);
        system.GetAdapterDisplayMode(a, adapter.desktopMode);

        // Distinct modes of at least 640 x 400 (the refresh rate does not count) and the
        // distinct formats, the desktop's first.
        std::vector<yf::gfx::DisplayMode> modes;
        std::vector<Format> formats{adapter.desktopMode.format};
        const uint32_t modeCount = system.GetAdapterModeCount(a);
        for (uint32_t m = 0; m < modeCount; ++m) {
            yf::gfx::DisplayMode mode;
            if (system.EnumAdapterModes(a, m, mode) != yf::gfx::kOk || mode.width < 640 || mode.height < 400)
                continue;
            const bool seen = std::any_of(modes.begin(), modes.end(), [&](const yf::gfx::DisplayMode& x) {
                return x.width == mode.width && x.height == mode.height && x.format == mode.format;
            });
            if (seen)
                continue;
            modes.push_back(mode);
            if (std::find(formats.begin(), formats.end(), mode.format) == formats.end())
                formats.push_back(mode.format);
        }
        std::stable_sort(modes.begin(), modes.end(),
                         [](const yf::gfx::DisplayMode& x, const yf::gfx::DisplayMode& y) {
                             // Formats are grouped by falling enum value, and within a group the
                             // sizes rise: 640 x 480, 800 x 600, 1024 x 768. This order decides
                             // which of several matches ChooseCurrentMode finds first and which
                             // mode has index 0.
                             if (x.format != y.format)
                                 return static_cast<uint32_t>(x.format) > static_cast<uint32_t>(y.format);
                             if (x.width != y.width)
                                 return x.width < y.width;
                             return x.height < y.height;
                         });

        // Hal is examined first, so it also stands before Ref in adapter.devices and the last pass
        // meets it first.
        for (DeviceType type : {DeviceType::Hal, DeviceType::Ref}) {
            YFD3DDeviceInfo device;
            device.type = type;
            if (system.GetDeviceCaps(a, type, device.caps) != yf::gfx::kOk)
                continue;
            device.name =
                yf::platform::Sjis(type == DeviceType::Hal ? "ﾊｰﾄﾞｳｪｱ(HAL)" : "ﾘﾌｧﾚﾝｽ ﾗｽﾀﾗｲｻﾞ(REF)");
            const bool windowedCaps = (device.caps.caps2 & yf::gfx::kCaps2CanRenderWindowed) != 0;
            if (type == DeviceType::Hal) {
                hal.exists = true;
                hal.windowedCaps = hal.windowedCaps || windowedCaps;
            }
            std::vector<FormatChoice> kept;
            bool desktopKept = false;
            for (size_t f = 0; f < formats.size(); ++f) {
                const Format format = formats[f];
                if (system.CheckDeviceType(a, type, format, format, false) != yf::gfx::kOk)
                    continue;
                FormatChoice choice{format, 0, Format::Unknown};
                if (!ChooseBehavior(device.caps, format, choice.behavior))
                    continue;
                if (requirements.useDepthBuffer &&
                    !ChooseDepthStencilFormat(system, a, type, format, requirements, choice.depthStencil))
                    continue;
                kept.push_back(choice);
                // formats starts with the desktop's format, so index 0 says whether that one
                // passed.
                if (f == 0)
                    desktopKept = true;
            }
            for (const yf::gfx::DisplayMode& mode : modes) {
                for (const FormatChoice& choice : kept) {
                    // The formats in kept are distinct, so the first match is the only one. A mode
                    // whose format was not kept finds none and is left out.
                    if (choice.format == mode.format) {
                        device.modes.push_back(YFD3DModeInfo{mode.width, mode.height, mode.format,
                                                             choice.behavior, choice.depthStencil});
                        break;
                    }
                }
            }
            device.currentMode = ChooseCurrentMode(device.modes, preferred);
            // A window lives on the desktop and shares its format, so the device needs both the
            // windowed capability and the desktop format among those kept.
            if (desktopKept && windowedCaps) {
                device.canRenderWindowed = true;
                device.windowed = true;
            }
            if (type == DeviceType::Hal) {
                // Noted before the device may be dropped for having no modes. hasModes follows the
                // kept formats, not device.modes.
                hal.hasModes = hal.hasModes || !kept.empty();
                hal.desktopUsable = hal.desktopUsable || desktopKept;
            }
            if (!device.modes.empty())
                adapter.devices.push_back(std::move(device));
        }
        if (!adapter.devices.empty())
            out.adapters.push_back(std::move(adapter));
    }

    if (out.adapters.empty())
        return kD3DAppErrNoCompatibleDevices;
    for (uint32_t a = 0; a < out.adapters.size(); ++a) {
        YFD3DAdapterInfo& adapter = out.adapters[a];
        for (uint32_t d = 0; d < adapter.devices.size(); ++d) {
            if (!adapter.devices[d].windowed)
                continue;
            // Both are indices into the result, where unsuitable adapters and devices are already
            // left out, so they can differ from the system's own numbers. The search goes adapter
            // by adapter: a windowed Ref device on the first is taken before a Hal device on the
            // second.
            out.currentAdapter = a;
            adapter.currentDevice = d;
            out.windowed = true;
            if (adapter.devices[d].type == DeviceType::Ref) {
                // The tests run from the broadest cause to the narrowest, and the first that
                // applies is reported. With a Hal device present and formats kept but no windowed
                // capability, the reason is kD3DAppErrNoWindowedHal. The last case is left when
                // every flag is set, though perhaps by different adapters.
                if (!hal.exists)
                    out.referenceReason = kD3DAppErrNoHardwareDevice;
                else if (!hal.hasModes)
                    out.referenceReason = kD3DAppErrHalNotCompatible;
                else if (!hal.windowedCaps)
                    out.referenceReason = kD3DAppErrNoWindowedHal;
                else if (!hal.desktopUsable)
                    out.referenceReason = kD3DAppErrNoDesktopHal;
                else
                    out.referenceReason = kD3DAppErrNoHalThisMode;
            }
            return 0;
        }
    }
    // out still lists the devices found here, only without a selection; in the earlier error
    // return the list is empty.
    return kD3DAppErrNoWindowableDevices;
}
