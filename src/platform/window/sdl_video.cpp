#include "platform/window/sdl_video.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace yf::platform::detail {
namespace {
int g_users = 0;
bool g_started = false;

// Where each window was before EnterWindowFullscreen laid it over the display (main thread).
std::map<SDL_Window*, SDL_Rect>& WindowedPlaces() {
    static std::map<SDL_Window*, SDL_Rect> places;
    return places;
}

// Xlib's own handler for a lost display connection calls exit(), which runs the static
// destructors while the frame loop's objects are still alive and in use. A lost display cannot
// be recovered from: say so and end at once with exit status 2, as a start without a display
// ends. Nothing is left half-written: saves and system.dat are written beside their target and
// renamed, and the run log is flushed line by line.
int OnDisplayLost(void*) {
    static const char kText[] = "yrfviewer: the connection to the display was lost\n";
    ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    (void)written;
    _exit(2);
}

// SDL loads Xlib itself, so its handler is set through the library SDL loaded.
void CatchDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    using IOErrorHandler = int (*)(void*);
    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    if (auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler")))
        set(OnDisplayLost);
    dlclose(xlib); // SDL's own reference keeps the library loaded
}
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
        CatchDisplayLoss();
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

bool EnterWindowFullscreen(SDL_Window* window, int width, int height, int refreshRate, std::string* error) {
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0)
        display = 0;
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    want.refresh_rate = refreshRate;
    SDL_DisplayMode closest{};
    SDL_Rect bounds{};
    if (!SDL_GetClosestDisplayMode(display, &want, &closest) || SDL_GetDisplayBounds(display, &bounds) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
        SDL_Rect place{};
        SDL_GetWindowPosition(window, &place.x, &place.y);
        SDL_GetWindowSize(window, &place.w, &place.h);
        WindowedPlaces().emplace(window, place);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, closest.w, closest.h);
    }
    if (SDL_SetWindowDisplayMode(window, &closest) != 0 ||
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        if (error)
            *error = SDL_GetError();
        LeaveWindowFullscreen(window, nullptr);
        return false;
    }
    return true;
}

bool LeaveWindowFullscreen(SDL_Window* window, std::string* error) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) && SDL_SetWindowFullscreen(window, 0) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    const auto place = WindowedPlaces().find(window);
    if (place != WindowedPlaces().end()) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, place->second.w, place->second.h);
        SDL_SetWindowPosition(window, place->second.x, place->second.y);
        WindowedPlaces().erase(place);
    }
    return true;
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
