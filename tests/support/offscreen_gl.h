#pragma once
// The OpenGL device of the pixel tests. The driver is fixed (SDL's offscreen driver, Mesa's
// software rasteriser) so that pixels match on every machine; the device has the 16-bit depth
// buffer the game picks first and takes its back buffer size from its window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"

namespace yf::test {

// What a pixel test holds while it draws; release the device first, then the window, then the
// system.
struct OffscreenGlParts {
    std::unique_ptr<gfx::System>& system;
    std::unique_ptr<gfx::GlWindow>& window;
    std::unique_ptr<gfx::Device>& device;
};

// Makes the system, a width x height window and a device on it (with createFlags); the present
// parameters the device took go to *params when given. Failures are fatal test failures: call it
// under ASSERT_NO_FATAL_FAILURE.
inline void OpenOffscreenGl(uint32_t width, uint32_t height, OffscreenGlParts parts,
                            gfx::PresentParameters* params = nullptr,
                            uint32_t createFlags = gfx::kCreateHardwareVertexProcessing) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // One window lives for the whole run so that SDL keeps the OpenGL driver loaded: leaks that
    // Mesa keeps by design are then reported under its libraries, whose leaks the sanitizer's
    // suppressions ignore (an unloaded library leaves them nameless).
    static gfx::GlWindow* const keepDriverLoaded = gfx::GlWindow::Create(1, 1).release();
    ASSERT_NE(keepDriverLoaded, nullptr);
    std::string error;
    parts.system = gfx::CreateGlSystem(&error);
    ASSERT_NE(parts.system, nullptr) << error;
    parts.window = gfx::GlWindow::Create(width, height, &error);
    ASSERT_NE(parts.window, nullptr) << error;
    gfx::PresentParameters p;
    p.windowed = true;
    p.deviceWindow = parts.window->Handle();
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = gfx::Format::D16;
    ASSERT_EQ(parts.system->CreateDevice(0, gfx::DeviceType::Hal, createFlags, p, parts.device), gfx::kOk);
    ASSERT_EQ(p.backBufferWidth, width);
    ASSERT_EQ(p.backBufferHeight, height);
    if (params)
        *params = p;
}

} // namespace yf::test
