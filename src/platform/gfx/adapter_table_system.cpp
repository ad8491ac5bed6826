/*
 * Answers display-adapter and device-capability queries from a table handed over at construction,
 * without asking a real driver. The calls are const and read that one list, so answers stay the
 * same for the life of the object. The checks find their entry through one lookup by adapter and
 * device type, then test the asked formats against the lists in it. An adapter number past the end
 * gives kInvalidCall, while a listed adapter lacking the device type gives kNotAvailable. The
 * creation check builds on the device type check.
 */
#include <algorithm>

#include "platform/gfx/system.h"

namespace yf::gfx {

namespace {

template <typename T> bool Contains(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

std::vector<Format> StandardTextureFormats() {
    return {Format::A8R8G8B8, Format::X8R8G8B8, Format::A4R4G4B4, Format::R5G6B5,
            Format::A1R5G5B5, Format::X1R5G5B5, Format::A8,       Format::L8};
}

AdapterTableSystem::AdapterTableSystem(std::vector<AdapterDescription> adapters)
    : m_adapters(std::move(adapters)) {}

uint32_t AdapterTableSystem::GetAdapterCount() const {
    return static_cast<uint32_t>(m_adapters.size());
}

// On failure `out` is left untouched, as in the other getters here, so callers must look at the
// result first.
Result AdapterTableSystem::GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier& out) const {
    if (adapter >= m_adapters.size())
        return kInvalidCall;
    out = m_adapters[adapter].identifier;
    return kOk;
}

// A bad adapter number reads as zero modes, so a loop over the count simply does not run.
uint32_t AdapterTableSystem::GetAdapterModeCount(uint32_t adapter) const {
    return adapter < m_adapters.size() ? static_cast<uint32_t>(m_adapters[adapter].modes.size()) : 0;
}

Result AdapterTableSystem::EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode& out) const {
    if (adapter >= m_adapters.size() || mode >= m_adapters[adapter].modes.size())
        return kInvalidCall;
    out = m_adapters[adapter].modes[mode];
    return kOk;
}

Result AdapterTableSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const {
    if (adapter >= m_adapters.size())
        return kInvalidCall;
    out = m_adapters[adapter].desktopMode;
    return kOk;
}

// Null covers both a bad number and a missing device type; callers compare the number with the
// table size to pick the error. The pointer aims into the table.
const AdapterDescription* AdapterTableSystem::Find(uint32_t adapter, DeviceType type) const {
    if (adapter >= m_adapters.size() || !Contains(m_adapters[adapter].deviceTypes, type))
        return nullptr;
    return &m_adapters[adapter];
}

Result AdapterTableSystem::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) const {
    if (adapter >= m_adapters.size())
        return kInvalidCall;
    const AdapterDescription* a = Find(adapter, type);
    if (!a)
        return kNotAvailable;
    out = a->caps;
    // One caps record serves every device type of the adapter, so these two fields are filled in
    // for the pair asked about.
    out.deviceType = type;
    out.adapterOrdinal = adapter;
    return kOk;
}

Result AdapterTableSystem::CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                                           Format backBufferFormat, bool windowed) const {
    const AdapterDescription* a = Find(adapter, type);
    if (!a)
        return adapter < m_adapters.size() ? kNotAvailable : kInvalidCall;
    if (!Contains(a->displayFormats, displayFormat))
        return kNotAvailable;
    // A window shares the desktop, so its display format has to be the current desktop one.
    if (windowed && displayFormat != a->desktopMode.format)
        return kNotAvailable;
    // The back buffer may differ from the display only by using the spare bits as alpha: X8R8G8B8
    // accepts A8R8G8B8, but R5G6B5 accepts only itself.
    const bool sameFamily = backBufferFormat == displayFormat ||
                            (displayFormat == Format::X8R8G8B8 && backBufferFormat == Format::A8R8G8B8) ||
                            (displayFormat == Format::X1R5G5B5 && backBufferFormat == Format::A1R5G5B5);
    return sameFamily ? kOk : kNotAvailable;
}

Result AdapterTableSystem::CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat,
                                             uint32_t usage, ResourceType resourceType,
                                             Format checkFormat) const {
    const AdapterDescription* a = Find(adapter, type);
    if (!a)
        return adapter < m_adapters.size() ? kNotAvailable : kInvalidCall;
    if (!Contains(a->displayFormats, adapterFormat))
        return kNotAvailable;
    // Depth usage is settled first, against its own list and for surfaces only; a depth texture is
    // refused.
    if (usage & kUsageDepthStencil)
        return resourceType == ResourceType::Surface && Contains(a->depthStencilFormats, checkFormat)
                   ? kOk
                   : kNotAvailable;
    if (resourceType == ResourceType::Texture || resourceType == ResourceType::Surface)
        return Contains(a->textureFormats, checkFormat) ? kOk : kNotAvailable;
    return kNotAvailable;
}

Result AdapterTableSystem::CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                                  Format renderTargetFormat,
                                                  Format depthStencilFormat) const {
    const AdapterDescription* a = Find(adapter, type);
    if (!a)
        return adapter < m_adapters.size() ? kNotAvailable : kInvalidCall;
    // The colour and depth formats are not compared with each other: a known colour format goes
    // with each depth format in the list.
    if (!Contains(a->displayFormats, adapterFormat) || FormatBits(renderTargetFormat) == 0 ||
        !Contains(a->depthStencilFormats, depthStencilFormat))
        return kNotAvailable;
    return kOk;
}

Result AdapterTableSystem::CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format surfaceFormat,
                                                      bool /*windowed*/, uint32_t samples) const {
    const AdapterDescription* a = Find(adapter, type);
    if (!a)
        return adapter < m_adapters.size() ? kNotAvailable : kInvalidCall;
    if (FormatBits(surfaceFormat) == 0)
        return kNotAvailable;
    // Zero samples means no multisampling and needs no entry in the list.
    return samples == 0 || Contains(a->multiSampleTypes, samples) ? kOk : kNotAvailable;
}

Result AdapterTableSystem::ValidateCreate(uint32_t adapter, DeviceType type,
                                          const PresentParameters& p) const {
    const AdapterDescription* a = Find(adapter, type);
    if (!a)
        return adapter < m_adapters.size() ? kNotAvailable : kInvalidCall;
    // Full screen has no separate display format, so the back buffer's stands in for it: R5G6B5
    // full screen must itself be a listed display format. A window is checked against the
    // desktop's.
    const Format display = p.windowed ? a->desktopMode.format : p.backBufferFormat;
    if (!p.windowed && (p.backBufferWidth == 0 || p.backBufferHeight == 0))
        return kInvalidCall;
    // An Unknown back buffer format skips this check. Mismatches from here on come back as
    // kInvalidCall, even where the query itself answers kNotAvailable.
    if (p.backBufferFormat != Format::Unknown &&
        CheckDeviceType(adapter, type, display, p.backBufferFormat, p.windowed) != kOk)
        return kInvalidCall;
    if (p.enableAutoDepthStencil && !Contains(a->depthStencilFormats, p.autoDepthStencilFormat))
        return kInvalidCall;
    if (p.multiSampleType != 0 && !Contains(a->multiSampleTypes, p.multiSampleType))
        return kInvalidCall;
    return kOk;
}

} // namespace yf::gfx
