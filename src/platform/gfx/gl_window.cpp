/*
 * Makes and destroys a hidden SDL window that an OpenGL context can be attached to, pairing each
 * successful start of SDL's video subsystem with one shutdown.
 */
#include "platform/gfx/gl_window.h"

#include <SDL.h>

#include "platform/gfx/gl_system.h"

namespace yf::gfx {

std::unique_ptr<GlWindow> GlWindow::Create(uint32_t width, uint32_t height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads its OpenGL attributes while it creates a window, so they have to be set before
    // SDL_CreateWindow.
    PrepareGlWindowAttributes();
    SDL_Window* window =
        SDL_CreateWindow("yf", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
                         static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        if (error)
            *error = std::string("SDL window: ") + SDL_GetError();
        // No GlWindow exists yet whose destructor would undo the init above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<GlWindow>(new GlWindow(window));
}

GlWindow::~GlWindow() {
    // The window goes first because it belongs to the video subsystem shut down next.
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace yf::gfx
