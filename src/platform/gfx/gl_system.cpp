/*
 * Presents SDL's video displays as graphics adapters and creates OpenGL devices on them.
 * CreateGlSystem starts SDL's video subsystem, has each display described once, and hands the list
 * to a GlSystem, whose destructor releases the subsystem again. The list is a snapshot: displays
 * or modes that change later are not picked up here. CreateDevice validates a request before
 * passing it to GlDevice::Create. The window attributes are set separately and have to be in place
 * before the window exists.
 */
#include "platform/gfx/gl_system.h"

#include <SDL.h>

#include <algorithm>

#include "platform/gfx/gl_device.h"

namespace yf::gfx {

// Callers treat Unknown differently: DescribeDisplay replaces it for the desktop mode but drops a
// listed mode that has it.
Format DisplayFormatFromSdl(uint32_t sdlFormat) {
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:   // 32-bit XRGB
    case SDL_PIXELFORMAT_ARGB8888: // shown as XRGB: a display has no alpha
        return Format::X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
        return Format::R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
        return Format::X1R5G5B5;
    case SDL_PIXELFORMAT_RGB24:
        return Format::R8G8B8;
    default:
        return Format::Unknown;
    }
}

void PrepareGlWindowAttributes(uint32_t depthBits, uint32_t stencilBits) {
    // The device relies on fixed-function calls such as glMatrixMode, which a core profile does
    // not have.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL takes the channel, depth and stencil sizes as minimums, so the window may end up with
    // more bits.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, static_cast<int>(depthBits));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, static_cast<int>(stencilBits));
}

namespace {

Caps GlCaps() {
    Caps c;
    c.caps2 = kCaps2CanRenderWindowed;
    c.devCaps = kDevCapsHwTransformAndLight;
    c.textureCaps = kTextureCapsAlpha | kTextureCapsNonPow2Conditional;
    c.rasterCaps = kRasterCapsFogVertex | kRasterCapsFogTable | kRasterCapsFogRange;
    // Until a context exists these are OpenGL 2.1's guaranteed minimums; the device reports its own.
    c.maxTextureWidth = c.maxTextureHeight = 2048;
    c.maxActiveLights = kMaxLights;
    c.maxTextureBlendStages = kMaxTextureStages;
    c.maxSimultaneousTextures = 2;
    c.maxPrimitiveCount = 0xFFFFFF;
    c.maxVertexIndex = 0xFFFFFFFF;
    return c;
}

AdapterDescription DescribeDisplay(int display) {
    AdapterDescription a;
    // Either name can be null, and building a std::string from a null pointer is undefined, hence
    // the substitutes below.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* name = SDL_GetDisplayName(display);
    a.identifier.driver = std::string("SDL ") + (driver ? driver : "?") + " / OpenGL";
    a.identifier.description =
        std::string(name ? name : "display") + " (" + (driver ? driver : "?") + ", OpenGL)";
    a.identifier.deviceId = static_cast<uint32_t>(display);

    // Zeroed first because the query's result is not checked. After a failure the width stays 0,
    // which also keeps the desktop mode from being added as the fallback below.
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(display, &desktop);
    a.desktopMode =
        DisplayMode{static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
                    static_cast<uint32_t>(desktop.refresh_rate), DisplayFormatFromSdl(desktop.format)};
    if (a.desktopMode.format == Format::Unknown)
        a.desktopMode.format = Format::X8R8G8B8;

    // SDL reports an error as a negative count; the loop then does not run and the list stays
    // empty.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w <= 0 || m.h <= 0)
            continue;
        const Format f = DisplayFormatFromSdl(m.format);
        // Keeps to the same three formats as displayFormats below; change the two together. A
        // 24-bit R8G8B8 mode is recognised but left out.
        if (f != Format::X8R8G8B8 && f != Format::R5G6B5 && f != Format::X1R5G5B5)
            continue;
        a.modes.push_back(DisplayMode{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h),
                                      static_cast<uint32_t>(m.refresh_rate), f});
    }
    // Drivers without a mode list (the offscreen driver) offer the desktop mode alone.
    if (a.modes.empty() && a.desktopMode.width > 0)
        a.modes.push_back(a.desktopMode);

    a.deviceTypes = {DeviceType::Hal};
    a.caps = GlCaps();
    a.displayFormats = {Format::X8R8G8B8, Format::R5G6B5, Format::X1R5G5B5};
    a.depthStencilFormats = {Format::D16, Format::D24X8, Format::D24S8, Format::D32};
    a.textureFormats = StandardTextureFormats();
    return a;
}

class GlSystem : public AdapterTableSystem {
public:
    explicit GlSystem(std::vector<AdapterDescription> adapters) : AdapterTableSystem(std::move(adapters)) {}
    // Balances the SDL_InitSubSystem call in CreateGlSystem. SDL counts these calls, so a GlSystem
    // may be built only after a successful one, or it would release somebody else's use of the
    // subsystem.
    ~GlSystem() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t behaviorFlags, PresentParameters& params,
                        std::unique_ptr<Device>& out) override {
        // Cleared first, so a request that fails validation leaves no earlier device in `out`.
        out.reset();
        const Result r = ValidateCreate(adapter, type, params);
        if (Failed(r))
            return r;
        Caps caps;
        GetDeviceCaps(adapter, type, caps);
        return GlDevice::Create(adapter, type, behaviorFlags, params, caps, out);
    }
};

} // namespace

std::unique_ptr<System> CreateGlSystem(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Filled in display order, so an adapter's position equals its SDL display index. If SDL
    // returns a negative count, the system is still created, with no adapters.
    std::vector<AdapterDescription> adapters;
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d)
        adapters.push_back(DescribeDisplay(d));
    return std::make_unique<GlSystem>(std::move(adapters));
}

} // namespace yf::gfx
