#include "platform/window/sdl_video.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace yf::platform::detail {
namespace {
int g_users = 0;
bool g_started = false;
} // namespace

bool AcquireVideo(std::string* error) {
    if (!g_started) {
        // A close request on the last window must reach the game as a close request, not as a
        // quit: the game decides when to end.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error)
                *error = SDL_GetError();
            return false;
        }
        SDL_StopTextInput();
        // Held for good: otherwise every GL window's destruction unloads the driver.
        SDL_GL_LoadLibrary(nullptr);
        g_started = true;
    }
    ++g_users;
    return true;
}

// Video and the GL driver stay up once started, until the process ends: a dialog before the
// main window would otherwise unload and reload the GL driver, whose own allocations would then
// outlive it as leaks no suppression can name.
void ReleaseVideo() {
    if (g_users > 0)
        --g_users;
}

bool VideoActive() {
    return g_started;
}

bool VideoIsInteractive() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        const char* env = SDL_getenv("SDL_VIDEODRIVER");
        driver = env;
    }
    if (!driver)
        return true;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

} // namespace yf::platform::detail
