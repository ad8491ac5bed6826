#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace yf::platform {

// An OpenGL context on a window, for what draws without the 3D device: dialog windows, and tests
// that draw the menu bar. Restores the context that was current before it when destroyed.
class GlSurface {
public:
    static std::unique_ptr<GlSurface> Create(SDL_Window* window, std::string* error);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    void MakeCurrent();
    void Present();
    // Clears the whole drawable to one colour (components 0..1).
    void Clear(float red, float green, float blue);
    // Drawable size in pixels.
    void GetSize(int& width, int& height) const;
    // RGBA pixels of the back buffer, top row first (after drawing, before Present).
    void ReadPixels(int& width, int& height, std::string& rgba) const;

private:
    GlSurface() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    SDL_Window* m_previousWindow = nullptr;
    void* m_previousContext = nullptr;
};

} // namespace yf::platform
