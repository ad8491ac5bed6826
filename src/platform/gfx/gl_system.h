#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/system.h"

// The OpenGL 2.1 (compatibility profile, fixed function) backend on SDL2.
//
// Adapters are SDL's video displays, their modes SDL's display modes. Each adapter offers one
// device type, Hal: the OpenGL context (hardware or Mesa's software rasteriser alike); Ref is not
// offered. A device draws into the SDL window given as PresentParameters::deviceWindow, which the
// caller creates with SDL_WINDOW_OPENGL after PrepareGlWindowAttributes.
namespace yf::gfx {

// Sets SDL's OpenGL attributes for the device's window: 2.1 compatibility context, double
// buffered, 8-bit red, green and blue without alpha, and the given depth and stencil bits.
// Call before SDL_CreateWindow (some video drivers choose the pixel format with the window).
void PrepareGlWindowAttributes(uint32_t depthBits = 24, uint32_t stencilBits = 8);

// The SDL_GLContext of an OpenGL device (for Dear ImGui's backends); null for other devices.
// Call the device's ResumeAfterForeignDrawing after drawing with it.
void* GlContextOf(const Device& device);

// Initialises SDL's video subsystem (released again when the system goes) and describes its
// displays. Null, with the reason in `error`, when SDL has no video.
std::unique_ptr<System> CreateGlSystem(std::string* error = nullptr);

} // namespace yf::gfx
