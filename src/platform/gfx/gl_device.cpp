/*
 * Implements the device on an OpenGL context that SDL creates for the caller's window. Create
 * makes the context, reads the driver's limits and lets Initialise load the entry points, apply
 * the window mode and set the fixed GL state; the device owns the context from then on. GL state
 * already sent is remembered in m_applied so that draws can skip repeats. Code that changes GL
 * state behind that cache must therefore invalidate the entries it touched. Surfaces count rows
 * from the top and OpenGL from the bottom, so clears, reads and writes of the back buffer flip the
 * vertical axis.
 */
#include "platform/gfx/gl_device.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/gfx/gl_driver.h"
#include "platform/gfx/gl_system.h"
#include "platform/window/sdl_video.h"

namespace yf::gfx {

namespace {

// Mesa's software rasteriser frees and re-allocates large buffers every draw (some hundreds of
// kilobytes each). With glibc's default trim threshold the heap's top is given back and taken
// again each frame; and once any threshold is set by hand glibc stops raising its mapping
// threshold on its own, so each of those buffers would be a fresh mapping, unmapped again at
// its free: page faults on every touch and a TLB shoot-down across the rasteriser's threads,
// each frame. So both are set: blocks up to 4 MB come from the heap and stay there.
void RaiseTrimThreshold() {
    // The allocator settings hold for the whole process, so they are made once however many
    // devices are created, even from several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    });
}

bool VersionAtLeast(int major, int minor) {
    // Needs a current context, as glGetString gives null without one. Only the leading numbers are
    // read, so text after them does no harm, and a string that does not start with a number counts
    // as too old. A higher major version is enough: 3.0 satisfies 2.1.
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int ma = 0, mi = 0;
    if (!v || std::sscanf(v, "%d.%d", &ma, &mi) != 2)
        return false;
    return ma > major || (ma == major && mi >= minor);
}

bool HasExtension(const char* name) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    const size_t n = std::strlen(name);
    // The list is separated by spaces, and one name can be the beginning of another. A hit counts
    // only when it is a whole word; otherwise the search goes on one character further.
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

uint32_t DepthBits(Format f) {
    switch (f) {
    case Format::D16:
    case Format::D16Lockable:
        return 16;
    case Format::D15S1:
        return 15;
    case Format::D32:
        return 32;
    // The D24 formats end here, and so does any format not named above.
    default:
        return 24;
    }
}

uint32_t StencilBits(Format f) {
    switch (f) {
    case Format::D24S8:
        return 8;
    case Format::D24X4S4:
        return 4;
    case Format::D15S1:
        return 1;
    default:
        return 0;
    }
}

} // namespace

GlTexture::~GlTexture() {
    // Name 0 means that no GL texture was made. Deletion acts on the current context, so the
    // device's context must be current when a texture goes.
    if (name)
        glDeleteTextures(1, &name);
}

void GlApplied::Invalidate() {
    // Each field gets a value that no real state has, so the next comparison with it fails and the
    // state is sent again. Nothing is sent to OpenGL here.
    std::fill(std::begin(rs), std::end(rs), kUnsetState);
    pretransformed = -1;
    matricesValid = false;
    lightsValid = false;
    std::fill(std::begin(lightSent), std::end(lightSent), false);
    viewKnown = false;
    materialValid = false;
    colorMaterial = kUnset;
    specularEnable = kUnset;
    lighting = -1;
    fog = -1;
    fogMode = fogColor = fogStart = fogEnd = fogDensity = fogDistance = kUnsetState;
    for (auto& stage : stageStates)
        std::fill(std::begin(stage), std::end(stage), kUnsetState);
    std::fill(std::begin(textureFactor), std::end(textureFactor), kUnsetState);
    // Zero would not do as the unknown mark, since it is a valid binding that means no texture.
    std::fill(std::begin(bound), std::end(bound), 0xFFFFFFFFu);
    std::fill(std::begin(unitEnabled), std::end(unitEnabled), -1);
    std::fill(std::begin(textureMatrixValid), std::end(textureMatrixValid), false);
    activeUnit = clientUnit = -1;
    normalArray = colorArray = -1;
    std::fill(std::begin(texCoordArray), std::end(texCoordArray), -1);
}

GlDevice::GlDevice(uint32_t displayIndex, DeviceType type, uint32_t behavior, const PresentParameters& params,
                   const Caps& caps)
    : Device(type, behavior, params, caps), m_displayIndex(displayIndex) {
    m_applied.Invalidate();
}

Result GlDevice::Create(uint32_t displayIndex, DeviceType type, uint32_t behavior, PresentParameters& params,
                        const Caps& caps, std::unique_ptr<Device>& out) {
    out.reset();
    if (!params.deviceWindow || (SDL_GetWindowFlags(params.deviceWindow) & SDL_WINDOW_OPENGL) == 0)
        return kInvalidCall;
    if (params.enableAutoDepthStencil)
        PrepareGlWindowAttributes(DepthBits(params.autoDepthStencilFormat),
                                  StencilBits(params.autoDepthStencilFormat));
    else
        PrepareGlWindowAttributes(0, 0);
    SDL_GLContext context = SDL_GL_CreateContext(params.deviceWindow);
    if (!context)
        return kNotAvailable;
    // No device owns the context yet, so it has to be deleted by hand on this path. Once it is
    // stored in m_context below, the destructor takes over.
    if (SDL_GL_MakeCurrent(params.deviceWindow, context) != 0 || !VersionAtLeast(2, 1)) {
        SDL_GL_DeleteContext(context);
        return kNotAvailable;
    }
    RaiseTrimThreshold();
    KeepGlDriverLoaded();
    Caps actual = caps;
    GLint maxSize = 0, maxLights = 0, units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The limits passed in are replaced by those of the actual driver, with 64 as the least
    // texture size. CreateTexture tests against these values.
    actual.maxTextureWidth = actual.maxTextureHeight = static_cast<uint32_t>(std::max(maxSize, 64));
    actual.maxActiveLights = std::min(static_cast<uint32_t>(std::max(maxLights, 0)), kMaxLights);
    // Kept between 1 and the 8 stages of the device layer: a driver reporting 4 units gives 4, and
    // one reporting 32 gives 8.
    actual.maxSimultaneousTextures = std::clamp(static_cast<uint32_t>(units), 1u, kMaxTextureStages);

    std::unique_ptr<GlDevice> device(new GlDevice(displayIndex, type, behavior, params, actual));
    device->m_context = context;
    device->m_textureUnits = actual.maxSimultaneousTextures;
    const Result r = device->Initialise(params);
    if (Failed(r))
        return r; // the device's destructor deletes the context
    out = std::move(device);
    return kOk;
}

Result GlDevice::Initialise(PresentParameters& params) {
    // Must come first, because later calls such as ActiveTexture go through the loaded entry
    // points.
    if (!m_gl.Load())
        return kNotAvailable;
    // Vertex colours in BGRA order are part of OpenGL from 3.2 on; older drivers may offer them as
    // an extension.
    m_bgraArrays = VersionAtLeast(3, 2) || HasExtension("GL_ARB_vertex_array_bgra") ||
                   HasExtension("GL_EXT_vertex_array_bgra");
    m_fogDistance = HasExtension("GL_NV_fog_distance");
    // This fills in sizes and a format left open in params, so it has to run before the parameters
    // are adopted.
    const Result r = ApplyPresentation(params);
    if (Failed(r))
        return r;
    AdoptPresentParameters(params);

    // Fixed conventions: clockwise front faces, tightly packed pixel transfers, vertex arrays.
    glFrontFace(GL_CW);
    // By default OpenGL pads rows to multiples of 4 bytes: three 16-bit pixels would take 8 bytes
    // instead of 6. BackendReadBackBuffer sizes its buffer without padding and would be overrun.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    // The texture a stage samples when it has none: opaque white.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    // The default minifying filter expects mipmaps. With only level 0 present the texture would be
    // incomplete and would not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The binding was changed above without going through the cache.
    m_applied.Invalidate();
    // GL errors stay recorded until they are read, so this one check covers the setup calls above.
    return glGetError() == GL_NO_ERROR ? kOk : kNotAvailable;
}

GlDevice::~GlDevice() {
    SDL_Window* window = GetPresentParameters().deviceWindow;
    if (m_context) {
        // The deletions below act on the current context, which may be a different one by now. The
        // context itself must go last.
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(m_context));
        glFinish(); // the rasteriser's threads are done with this context before it goes
    }
    DetachAllResources();
    if (m_whiteTexture)
        glDeleteTextures(1, &m_whiteTexture);
    if (m_cursor) {
        // Another cursor is made active before the device's own is freed.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(m_cursor);
    }
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

// Window or full screen, back-buffer size and swap interval.
Result GlDevice::ApplyPresentation(PresentParameters& params) {
    SDL_Window* window = params.deviceWindow;
    if (params.windowed) {
        yf::platform::detail::LeaveWindowFullscreen(window, nullptr);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // Only sizes left at 0 are filled in, each on its own, and a window with no drawable area
        // still gives 1. The results go back to the caller through params.
        if (params.backBufferWidth == 0)
            params.backBufferWidth = static_cast<uint32_t>(std::max(w, 1));
        if (params.backBufferHeight == 0)
            params.backBufferHeight = static_cast<uint32_t>(std::max(h, 1));
        if (params.backBufferFormat == Format::Unknown) {
            SDL_DisplayMode desktop;
            params.backBufferFormat =
                SDL_GetDesktopDisplayMode(static_cast<int>(m_displayIndex), &desktop) == 0
                    ? DisplayFormatFromSdl(desktop.format)
                    : Format::X8R8G8B8;
            if (params.backBufferFormat == Format::Unknown)
                params.backBufferFormat = Format::X8R8G8B8;
        }
        // Presents in a window are not tied to the display's refresh (the engine paces frames).
        SDL_GL_SetSwapInterval(params.presentationInterval == kPresentIntervalOne ? 1 : 0);
        return kOk;
    }
    // In full screen nothing is filled in: size, refresh rate and format stay as the caller gave
    // them.
    if (!yf::platform::detail::EnterWindowFullscreen(window, static_cast<int>(params.backBufferWidth),
                                                     static_cast<int>(params.backBufferHeight),
                                                     static_cast<int>(params.fullScreenRefreshRate), nullptr))
        return kNotAvailable;
    // The default interval waits for the display here, whereas in a window only
    // kPresentIntervalOne does.
    SDL_GL_SetSwapInterval(params.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    return kOk;
}

Result GlDevice::GetDisplayMode(DisplayMode& out) const {
    SDL_DisplayMode m;
    // On failure out is left unchanged.
    if (SDL_GetCurrentDisplayMode(static_cast<int>(m_displayIndex), &m) != 0)
        return kNotAvailable;
    out = DisplayMode{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h),
                      static_cast<uint32_t>(m.refresh_rate), DisplayFormatFromSdl(m.format)};
    if (out.format == Format::Unknown)
        out.format = Format::X8R8G8B8;
    return kOk;
}

bool GlDevice::SupportsTextureFormat(Format format) const {
    const std::vector<Format> formats = StandardTextureFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

void GlDevice::ResumeAfterForeignDrawing() {
    // To be called after other code has drawn in the window. That code may have made its own
    // context current or changed GL state, so the context is taken back and the whole cache
    // dropped.
    SDL_GL_MakeCurrent(GetPresentParameters().deviceWindow, static_cast<SDL_GLContext>(m_context));
    m_applied.Invalidate();
}

void* GlContextOf(const Device& device) {
    // A device that is not an OpenGL one gives null, which callers must expect. The context
    // remains the property of the device.
    const auto* gl = dynamic_cast<const GlDevice*>(&device);
    return gl ? gl->Context() : nullptr;
}

Result GlDevice::BackendTestCooperativeLevel() {
    // An OpenGL context is never lost with the display: nothing to wait for or reset.
    return kOk;
}

Result GlDevice::BackendReset(PresentParameters& params) {
    // A reset always stays on the window the context was made for, whatever the caller put in
    // params. The context is kept, so GL textures survive, and only the state cache is dropped.
    params.deviceWindow = GetPresentParameters().deviceWindow;
    const Result r = ApplyPresentation(params);
    if (Succeeded(r))
        m_applied.Invalidate();
    return r;
}

Result GlDevice::BackendPresent() {
    SDL_GL_SwapWindow(GetPresentParameters().deviceWindow);
    return kOk;
}

Result GlDevice::BackendClear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                              uint32_t stencil) {
    const Viewport& vp = GetViewport();
    const auto bbHeight = static_cast<int32_t>(GetBackBuffer()->Height());
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        const ColorValue c = ToColorValue(color);
        glClearColor(c.r, c.g, c.b, c.a);
        // OpenGL applies the write masks to clears too. A mask left by an earlier draw would
        // otherwise keep channels, or depth below, from being cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // OpenGL clears ignore the viewport but obey the scissor box, so the box is used to confine
    // each clear.
    glEnable(GL_SCISSOR_TEST);
    const Rect whole{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y),
                     static_cast<int32_t>(vp.x + vp.width), static_cast<int32_t>(vp.y + vp.height)};
    // Without rectangles the loop runs once over the whole viewport, and rects is not read.
    const uint32_t count = rectCount == 0 ? 1 : rectCount;
    for (uint32_t i = 0; i < count; ++i) {
        Rect r = rectCount == 0 ? whole : rects[i];
        // Each rectangle is cut to the viewport. What ends up empty is skipped, as a negative size
        // would be a GL error.
        r.left = std::max(r.left, whole.left);
        r.top = std::max(r.top, whole.top);
        r.right = std::min(r.right, whole.right);
        r.bottom = std::min(r.bottom, whole.bottom);
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        // The scissor box is given by its lower left corner. In a back buffer 480 high, a
        // rectangle from 10 to 110 gets y = 480 - 110 = 370 and height 100.
        glScissor(r.left, bbHeight - r.bottom, r.right - r.left, r.bottom - r.top);
        glClear(mask);
    }
    // Left on, the last rectangle would clip the draws that follow.
    glDisable(GL_SCISSOR_TEST);
    // Masks changed for the clear are set again by the next draw.
    m_applied.rs[static_cast<uint32_t>(RenderState::ColorWriteEnable)] = GlApplied::kUnsetState;
    m_applied.rs[static_cast<uint32_t>(RenderState::ZWriteEnable)] = GlApplied::kUnsetState;
    return kOk;
}

void GlDevice::BackendReadBackBuffer(Surface& backBuffer) {
    const uint32_t w = backBuffer.Width(), h = backBuffer.Height();
    PixelImage& image = backBuffer.Image();
    // Anything but R5G6B5 is treated as a format of 4 bytes per pixel.
    const bool sixteen = image.GetFormat() == Format::R5G6B5;
    const uint32_t bytes = sixteen ? 2 : 4;
    // The buffer is a member, so repeated reads of the same size reuse its memory.
    m_readBack.resize(static_cast<size_t>(w) * h * bytes);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), sixteen ? GL_RGB : GL_BGRA,
                 sixteen ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, m_readBack.data());
    // OpenGL rows run bottom up; the surface's top down.
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* dst = image.Row(y);
        // With 480 rows, surface row 0 comes from row 479 of the data read.
        std::memcpy(dst, m_readBack.data() + static_cast<size_t>(h - 1 - y) * w * bytes,
                    static_cast<size_t>(w) * bytes);
        // The alpha read back is replaced by opaque, so the image does not depend on what draws
        // left in that channel.
        if (!sixteen)
            for (uint32_t x = 0; x < w; ++x)
                dst[x * 4 + 3] = 0xFF;
    }
}

void GlDevice::BackendWriteBackBuffer(Surface& backBuffer, const Rect& rect) {
    const PixelImage& image = backBuffer.Image();
    const bool sixteen = image.GetFormat() == Format::R5G6B5;
    const uint32_t bytes = sixteen ? 2 : 4;
    // Pixels are copied as they are: no texturing, fog, tests or blending.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Texturing would also affect the pixels drawn below, and each unit has its own switch. Unit 0
    // is active again afterwards.
    for (uint32_t unit = 0; unit < m_textureUnits; ++unit) {
        m_gl.ActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    m_gl.ActiveTexture(GL_TEXTURE0);
    // The row length is counted in pixels, so a pitch of 2560 bytes at 4 bytes each gives 640.
    // Without it, a rectangle narrower than the image would be read as if its rows followed each
    // other directly.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Pitch() / static_cast<GLint>(bytes));
    // The negative zoom makes rows run downwards from the start position, which is therefore the
    // rectangle's top edge: with height 480 and top 100 it is 380, and the first row fills the
    // line just below.
    glPixelZoom(1.0f, -1.0f);
    m_gl.WindowPos2i(rect.left, static_cast<GLint>(backBuffer.Height()) - rect.top);
    glDrawPixels(rect.right - rect.left, rect.bottom - rect.top, sixteen ? GL_RGB : GL_BGRA,
                 sixteen ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE,
                 image.Row(static_cast<uint32_t>(rect.top)) + static_cast<size_t>(rect.left) * bytes);
    // Zoom and row length are not in the cache, so they are put back by hand; later texture
    // uploads would otherwise read with the wrong row length.
    glPixelZoom(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_applied.Invalidate();
}

Result GlDevice::BackendSetCursor(uint32_t hotX, uint32_t hotY, const Surface& image) {
    const PixelImage& px = image.Image();
    // The SDL surface only borrows the pixels, which must be 32-bit ARGB. The cursor made from it
    // has its own copy, so the surface can be freed at once.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(px.Bits()), static_cast<int>(px.Width()), static_cast<int>(px.Height()), 32,
        px.Pitch(), SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return kOutOfMemory;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, static_cast<int>(hotX), static_cast<int>(hotY));
    SDL_FreeSurface(surface);
    if (!cursor)
        return kNotAvailable; // e.g. a video driver without cursors
    // The new cursor is active before the old one is freed. On the failures above the old one
    // stays in use.
    SDL_SetCursor(cursor);
    if (m_cursor)
        SDL_FreeCursor(m_cursor);
    m_cursor = cursor;
    return kOk;
}

void GlDevice::BackendShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void GlDevice::BackendResourceGone(Resource& resource) {
    if (resource.GetType() == ResourceType::Texture) {
        // OpenGL may give a deleted texture's name to the next new one. If the cache still held
        // it, the new texture would seem to be bound already and the bind would be skipped.
        if (auto* t = dynamic_cast<GlTexture*>(resource.GetBackend()))
            for (GLuint& b : m_applied.bound)
                if (b == t->name)
                    b = GlApplied::kUnset;
    }
}

} // namespace yf::gfx
