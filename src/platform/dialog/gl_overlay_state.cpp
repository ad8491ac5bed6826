/*
 * Switches the current OpenGL context to a plain state for drawing an overlay, and undoes it on
 * destruction. The constructor saves state partly on GL's own attribute and matrix stacks and
 * partly in members, and the destructor unwinds both. The same context must therefore be current
 * at both ends, and pushes made in between must be popped before the destructor runs.
 */
#include "platform/dialog/gl_overlay_state.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace yf::platform::detail {
namespace {

using BindBufferFn = void (*)(GLenum, GLuint);
using TextureUnitFn = void (*)(GLenum);

// An entry stays null when the lookup finds nothing, and the steps that need it are skipped.
struct GlEntry {
    BindBufferFn bindBuffer = nullptr;
    TextureUnitFn activeTexture = nullptr;
    TextureUnitFn clientActiveTexture = nullptr;
};

// Looked up each time: the context (and with it the entry points) may have changed.
GlEntry Entry() {
    GlEntry e;
    e.bindBuffer = reinterpret_cast<BindBufferFn>(SDL_GL_GetProcAddress("glBindBuffer"));
    e.activeTexture = reinterpret_cast<TextureUnitFn>(SDL_GL_GetProcAddress("glActiveTexture"));
    e.clientActiveTexture = reinterpret_cast<TextureUnitFn>(SDL_GL_GetProcAddress("glClientActiveTexture"));
    return e;
}

} // namespace

GlOverlayState::GlOverlayState() {
    GlEntry gl = Entry();
    glGetIntegerv(GL_MATRIX_MODE, &m_matrixMode);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // These bindings and units are read before the code below changes them.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &m_elementBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &m_clientActiveTexture);
    // With a buffer bound, GL would take the renderer's vertex and index pointers as offsets into
    // that buffer.
    if (gl.bindBuffer) {
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (gl.activeTexture) {
        // Each unit has its own enables and texture matrix, so each is made active in turn.
        // Counting down leaves unit 0 active for the renderer: with 4 units the order is 3, 2, 1,
        // 0.
        for (GLint i = units - 1; i >= 0; --i) {
            gl.activeTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glDisable(GL_TEXTURE_1D);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_3D);
            glDisable(GL_TEXTURE_CUBE_MAP);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
            glDisable(GL_TEXTURE_GEN_Q);
            glMatrixMode(GL_TEXTURE);
            // The attribute stack does not hold matrix contents, so each unit's texture matrix is
            // saved on its own stack.
            glPushMatrix();
            glLoadIdentity();
        }
    }
    if (gl.clientActiveTexture)
        gl.clientActiveTexture(GL_TEXTURE0);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < 6; ++i)
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    // A colour mask left by earlier drawing would otherwise hide channels of the overlay.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
}

GlOverlayState::~GlOverlayState() {
    GlEntry gl = Entry();
    GLint units = 1;
    // Must give the same count as in the constructor, so that each pushed texture matrix is popped
    // once.
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (gl.activeTexture) {
        for (GLint i = 0; i < units; ++i) {
            gl.activeTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glMatrixMode(GL_TEXTURE);
            glPopMatrix();
        }
        gl.activeTexture(static_cast<GLenum>(m_activeTexture));
    }
    if (gl.clientActiveTexture)
        gl.clientActiveTexture(static_cast<GLenum>(m_clientActiveTexture));
    if (gl.bindBuffer) {
        gl.bindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(m_elementBuffer));
    }
    // Brings back the enables, colour mask and other attributes that the constructor changed
    // without keeping them in members.
    glPopClientAttrib();
    glPopAttrib();
    // The loop above switched to the texture matrix, so the saved mode is set at the very end.
    glMatrixMode(static_cast<GLenum>(m_matrixMode));
}

} // namespace yf::platform::detail
