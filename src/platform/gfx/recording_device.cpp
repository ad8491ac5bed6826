/*
 * Stands in for a graphics device and for the system that creates it. Calls arrive at OnCall,
 * which counts them and keeps them in a bounded log that CountInLog, Find and Dump search. The
 * backend hooks draw nothing and succeed, except where a simulated cooperative level or a
 * requested one-time failure makes them report an error. RecordingSystem builds each device from
 * an adapter description and shares a pointer slot with it, through which LastDevice finds the
 * newest device and which that device clears when it is destroyed.
 */
#include "platform/gfx/recording_device.h"

#include <algorithm>

namespace yf::gfx {

PresentParameters RecordingDevice::DefaultParameters() {
    PresentParameters p;
    p.backBufferWidth = 800;
    p.backBufferHeight = 600;
    p.backBufferFormat = Format::X8R8G8B8;
    p.windowed = true;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = Format::D16;
    return p;
}

Caps RecordingDevice::DefaultCaps() {
    Caps c;
    c.caps2 = kCaps2CanRenderWindowed;
    c.devCaps = kDevCapsHwTransformAndLight;
    c.textureCaps = kTextureCapsAlpha | kTextureCapsNonPow2Conditional;
    c.rasterCaps = kRasterCapsFogVertex | kRasterCapsFogTable | kRasterCapsFogRange;
    c.maxTextureWidth = 4096;
    c.maxTextureHeight = 4096;
    c.maxActiveLights = kMaxLights;
    c.maxTextureBlendStages = kMaxTextureStages;
    c.maxSimultaneousTextures = 2;
    c.maxPrimitiveCount = 0xFFFFF;
    c.maxVertexIndex = 0xFFFFFF;
    return c;
}

// A maxTextureWidth of 0 marks the caps as not given, and DefaultCaps() then replaces them as a
// whole, including other fields the caller may have set.
RecordingDevice::RecordingDevice(const PresentParameters& params, const RecordingOptions& options,
                                 DeviceType type, uint32_t behaviorFlags)
    : Device(type, behaviorFlags, params, options.caps.maxTextureWidth != 0 ? options.caps : DefaultCaps()),
      m_options(options) {
    SetTracing(true);
}

RecordingDevice::~RecordingDevice() {
    // The lock fails when the system is already gone. The comparison matters when several devices
    // were made: an older one must not clear the slot that now points to a newer one.
    if (auto slot = m_systemSlot.lock(); slot && *slot == this)
        *slot = nullptr;
    // Virtual calls still reach overrides such as BackendResourceGone here; once the base
    // destructor runs they no longer do.
    DetachAllResources();
}

size_t RecordingDevice::CountInLog(Call call) const {
    return static_cast<size_t>(
        std::count_if(m_log.begin(), m_log.end(), [call](const RecordedCall& c) { return c.call == call; }));
}

// The pointers lead into the log itself. Each stays valid while its entry does, so ClearLog, a
// smaller capacity or new calls that push the entry out leave it dangling.
std::vector<const RecordedCall*> RecordingDevice::Find(Call call) const {
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : m_log)
        if (c.call == call)
            out.push_back(&c);
    return out;
}

std::string RecordingDevice::Dump() const {
    std::string out;
    for (const RecordedCall& c : m_log) {
        out += ToString(c);
        out += '\n';
    }
    return out;
}

void RecordingDevice::SetLogCapacity(size_t capacity) {
    m_options.logCapacity = capacity;
    // OnCall drops at most one entry per call, so a log over a reduced capacity has to be trimmed
    // here. Capacity 0 empties it and stops logging.
    while (m_log.size() > capacity)
        m_log.pop_front();
}

void RecordingDevice::OnCall(RecordedCall&& call) {
    // Counted before the capacity check, so totals grow even with logging off. The kind indexes an
    // array of kCallCount entries, so it must be set: the default, Call::Count, lies just past the
    // end.
    ++m_totals[static_cast<uint32_t>(call.call)];
    if (m_options.logCapacity == 0)
        return;
    if (m_log.size() >= m_options.logCapacity)
        m_log.pop_front();
    m_log.push_back(std::move(call));
}

Result RecordingDevice::GetDisplayMode(DisplayMode& out) const {
    out = m_options.displayMode;
    return kOk;
}

bool RecordingDevice::SupportsTextureFormat(Format format) const {
    return std::find(m_options.textureFormats.begin(), m_options.textureFormats.end(), format) !=
           m_options.textureFormats.end();
}

Result RecordingDevice::BackendTestCooperativeLevel() {
    switch (m_level) {
    case CooperativeLevel::Lost:
        return kDeviceLost;
    case CooperativeLevel::NotReset:
        return kDeviceNotReset;
    case CooperativeLevel::Ok:
        break;
    }
    return kOk;
}

Result RecordingDevice::BackendReset(PresentParameters& params) {
    // A requested failure comes before the level check and is used up by this attempt. The level
    // stays as it was, so a lost device reports kDeviceLost on the next try.
    if (m_failNextReset != kOk) {
        const Result r = m_failNextReset;
        m_failNextReset = kOk;
        return r;
    }
    if (m_level == CooperativeLevel::Lost)
        return kDeviceLost;
    // Zero sizes and an unknown format are filled in through the reference, so the caller sees the
    // values used. A width of 0 on an 800-wide device stays 800.
    if (params.backBufferWidth == 0)
        params.backBufferWidth = GetPresentParameters().backBufferWidth;
    if (params.backBufferHeight == 0)
        params.backBufferHeight = GetPresentParameters().backBufferHeight;
    if (params.backBufferFormat == Format::Unknown)
        params.backBufferFormat = m_options.displayMode.format;
    // Reached from NotReset as well as Ok; this is what ends the NotReset state.
    m_level = CooperativeLevel::Ok;
    return kOk;
}

Result RecordingDevice::BackendPresent() {
    // Calling an empty std::function would throw.
    if (m_options.waitForRefresh)
        m_options.waitForRefresh();
    return kOk;
}

Result RecordingDevice::BackendClear(uint32_t, const Rect*, uint32_t, Color, float, uint32_t) {
    return kOk;
}

Result RecordingDevice::BackendDraw(const DrawRequest&) {
    return kOk;
}

Result RecordingDevice::BackendSetCursor(uint32_t, uint32_t, const Surface& image) {
    // Keeps the address, not a copy; BackendResourceGone drops it when that surface goes. The hot
    // spot is not stored here.
    m_cursorImage = &image;
    return kOk;
}

void RecordingDevice::BackendShowCursor(bool show) {
    m_cursorShown = show;
}

void RecordingDevice::BackendResourceGone(Resource& resource) {
    if (&resource == m_cursorImage)
        m_cursorImage = nullptr;
}

// ---- RecordingSystem ----

AdapterDescription RecordingSystem::DefaultAdapter() {
    AdapterDescription a;
    a.identifier.driver = "recording";
    a.identifier.description = "Recording adapter";
    a.desktopMode = DisplayMode{1024, 768, 60, Format::X8R8G8B8};
    // Two formats times three sizes give six modes, all at 60 Hz.
    for (Format f : {Format::X8R8G8B8, Format::R5G6B5})
        for (auto [w, h] : {std::pair{640u, 480u}, std::pair{800u, 600u}, std::pair{1024u, 768u}})
            a.modes.push_back(DisplayMode{w, h, 60, f});
    a.deviceTypes = {DeviceType::Hal};
    a.caps = RecordingDevice::DefaultCaps();
    a.displayFormats = {Format::X8R8G8B8, Format::R5G6B5};
    a.depthStencilFormats = {Format::D16, Format::D24X8, Format::D24S8, Format::D32};
    a.textureFormats = StandardTextureFormats();
    return a;
}

RecordingSystem::RecordingSystem() : RecordingSystem(std::vector<AdapterDescription>{DefaultAdapter()}) {}

RecordingSystem::RecordingSystem(std::vector<AdapterDescription> adapters, RecordingOptions options)
    : AdapterTableSystem(std::move(adapters)), m_options(std::move(options)) {}

Result RecordingSystem::CreateDevice(uint32_t adapter, DeviceType type, uint32_t behaviorFlags,
                                     PresentParameters& params, std::unique_ptr<Device>& out) {
    // Destroys a device the caller still holds in out, and ensures out is null on every failure
    // below.
    out.reset();
    if (m_failNextCreate != kOk) {
        const Result r = m_failNextCreate;
        m_failNextCreate = kOk;
        return r;
    }
    // Has to pass before adapter is used as an index into Adapters().
    const Result r = ValidateCreate(adapter, type, params);
    if (r != kOk)
        return r;
    const AdapterDescription& a = Adapters()[adapter];
    // Filled in before the display mode is built below, which copies these values for full screen.
    if (params.backBufferFormat == Format::Unknown)
        params.backBufferFormat = a.desktopMode.format;
    if (params.backBufferWidth == 0)
        params.backBufferWidth = 800;
    if (params.backBufferHeight == 0)
        params.backBufferHeight = 600;
    // A copy for this device: log capacity, geometry capture and the refresh wait come from the
    // system's options, while formats and caps come from the adapter.
    RecordingOptions options = m_options;
    options.textureFormats = a.textureFormats;
    options.caps = a.caps;
    options.caps.deviceType = type;
    options.caps.adapterOrdinal = adapter;
    // A window leaves the desktop mode in place; full screen at 640 x 480 reports 640 x 480 as the
    // display mode.
    options.displayMode = params.windowed
                              ? a.desktopMode
                              : DisplayMode{params.backBufferWidth, params.backBufferHeight,
                                            params.fullScreenRefreshRate, params.backBufferFormat};
    auto device = std::make_unique<RecordingDevice>(params, options, type, behaviorFlags);
    // The device holds the slot weakly, so it may outlive the system.
    device->m_systemSlot = m_lastDevice;
    *m_lastDevice = device.get();
    ++m_createCount;
    out = std::move(device);
    return kOk;
}

} // namespace yf::gfx
