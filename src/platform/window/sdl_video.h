#pragma once
// Platform-internal: the SDL video subsystem shared by the main window and the dialog windows.
#include <string>

struct SDL_Window;

namespace yf::platform::detail {

// Starts SDL video (and events) for one more user; false with a reason when it cannot start.
bool AcquireVideo(std::string* error);
void ReleaseVideo();
bool VideoActive();
// False for the drivers that show nothing (offscreen, dummy): a dialog there cannot be answered.
bool VideoIsInteractive();

// Full screen at the display mode closest to width x height (refresh 0: any) that also holds
// where no window manager runs (X servers alone, kiosks): SDL's full-screen request under X11
// is carried out by the window manager, so the window is first made borderless and laid over
// the display at the mode's size. False with SDL's reason; the window is then bordered again.
bool EnterWindowFullscreen(SDL_Window* window, int width, int height, int refreshRate, std::string* error);
// Back to a bordered window; its size and place are the caller's.
bool LeaveWindowFullscreen(SDL_Window* window, std::string* error);

// Holds video for a scope.
class VideoUse {
public:
    explicit VideoUse(std::string* error) : m_ok(AcquireVideo(error)) {}
    ~VideoUse() {
        if (m_ok)
            ReleaseVideo();
    }
    VideoUse(const VideoUse&) = delete;
    VideoUse& operator=(const VideoUse&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

} // namespace yf::platform::detail
