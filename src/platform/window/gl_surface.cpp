/*
 * Gives a window its own OpenGL context and puts back the earlier one at the end. Create notes
 * what was current before making the new context current, and the destructor relies on that note.
 * Drawing, clearing and reading act on whichever context is current, so MakeCurrent must come
 * first if another has taken over.
 */
#include "platform/window/gl_surface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "platform/gfx/gl_driver.h"

namespace yf::platform {

std::unique_ptr<GlSurface> GlSurface::Create(SDL_Window* window, std::string* error) {
    if (!window) {
        if (error)
            *error = "no window";
        return nullptr;
    }
    std::unique_ptr<GlSurface> self(new GlSurface);
    // Read before SDL_GL_CreateContext, which makes the new context current itself.
    self->m_previousWindow = SDL_GL_GetCurrentWindow();
    self->m_previousContext = SDL_GL_GetCurrentContext();
    self->m_window = window;
    self->m_context = SDL_GL_CreateContext(window);
    if (!self->m_context) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, self->m_context);
    yf::gfx::KeepGlDriverLoaded();
    // Applies to the current context, so it follows MakeCurrent; 1 asks for swaps in step with the
    // display's refresh.
    SDL_GL_SetSwapInterval(1);
    return self;
}

GlSurface::~GlSurface() {
    // Reached when Create failed to make a context: there is nothing to delete or restore.
    if (!m_context)
        return;
    SDL_GL_DeleteContext(m_context);
    if (m_previousContext)
        SDL_GL_MakeCurrent(m_previousWindow, m_previousContext);
}

void GlSurface::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, m_context);
}

void GlSurface::Present() {
    SDL_GL_SwapWindow(m_window);
}

void GlSurface::Clear(float red, float green, float blue) {
    int w = 0;
    int h = 0;
    GetSize(w, h);
    // glClear does not depend on the viewport; this sets it for the drawing that follows.
    glViewport(0, 0, w, h);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlSurface::GetSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

void GlSurface::ReadPixels(int& width, int& height, std::string& rgba) const {
    GetSize(width, height);
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, '\0');
    std::string rows(rgba.size(), '\0');
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = static_cast<size_t>(width) * 4;
    // OpenGL returns the bottom row first, so the rows are copied in reverse: with height 3,
    // output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        rows.copy(rgba.data() + static_cast<size_t>(y) * stride, stride,
                  static_cast<size_t>(height - 1 - y) * stride);
}

} // namespace yf::platform
