#pragma once
// OpenGL for the device backend only: the fixed-function API of <GL/gl.h> plus the few later entry
// points, fetched from the context when the device is made.
#include <cstdint>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gfx/gfx_types.h"

namespace yf::gfx {

struct GlFunctions {
    void(APIENTRY* ActiveTexture)(GLenum) = nullptr;
    void(APIENTRY* ClientActiveTexture)(GLenum) = nullptr;
    void(APIENTRY* BlendEquation)(GLenum) = nullptr;
    void(APIENTRY* WindowPos2i)(GLint, GLint) = nullptr;

    // False when an entry point is missing (the context is older than OpenGL 1.4).
    bool Load();
};

// A device blend value as the OpenGL blend factor (GL_ONE for a value OpenGL has no match for).
GLenum GlBlendFactor(uint32_t value);
// After the engine's projection: the engine's depth 0..1 and pixel centres to OpenGL's.
yf::math::Matrix ClipAdjust(const Viewport& vp);
// Screen pixels of pre-transformed vertices (y down, z 0..1) to clip space within the viewport.
yf::math::Matrix ScreenToClip(const Viewport& vp);
// A device primitive type as the OpenGL drawing mode.
GLenum GlPrimitiveMode(PrimitiveType type);

} // namespace yf::gfx
