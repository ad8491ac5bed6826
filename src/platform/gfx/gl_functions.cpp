/*
 * Fills the GlFunctions pointers by name through SDL, which needs an OpenGL library loaded and a
 * context current first.
 */
#include "platform/gfx/gl_functions.h"

#include <SDL.h>

namespace yf::gfx {

namespace {

template <typename T> bool Fetch(T& out, const char* name) {
    out = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return out != nullptr;
}

} // namespace

bool GlFunctions::Load() {
    bool ok = true;
    // `&=` does not short-circuit, so one missing entry point still lets the rest be fetched.
    ok &= Fetch(ActiveTexture, "glActiveTexture");
    ok &= Fetch(ClientActiveTexture, "glClientActiveTexture");
    ok &= Fetch(BlendEquation, "glBlendEquation");
    ok &= Fetch(WindowPos2i, "glWindowPos2i");
    return ok;
}

} // namespace yf::gfx
