#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

// A hidden window of its own for the OpenGL device, where no main window exists: pixel tests and
// tools that render off screen. (The game's main window comes from the window layer.)
namespace yf::gfx {

class GlWindow {
public:
    // Null, with the reason in `error`, when SDL has no video or no OpenGL window can be made.
    static std::unique_ptr<GlWindow> Create(uint32_t width, uint32_t height, std::string* error = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Handle() const { return m_window; }

private:
    explicit GlWindow(SDL_Window* window) : m_window(window) {}
    SDL_Window* m_window;
};

} // namespace yf::gfx
