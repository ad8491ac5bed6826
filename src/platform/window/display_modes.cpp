/*
 * Asks SDL for a display's modes and turns them into the program's own struct. Each query first
 * makes a VideoUse and gives up when it is not Ok.
 */
#include "platform/window/display_modes.h"

#include "platform/window/sdl_video.h"

#include <SDL2/SDL.h>

namespace yf::platform {
namespace {

DisplayMode FromSdl(const SDL_DisplayMode& m) {
    return DisplayMode{m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
}

} // namespace

std::vector<DisplayMode> ListDisplayModes(int display, std::string* error) {
    std::vector<DisplayMode> modes;
    detail::VideoUse video(error);
    if (!video.Ok())
        return modes;
    int count = SDL_GetNumDisplayModes(display);
    if (count < 0 && error)
        *error = SDL_GetError();
    // A negative count skips the loop, so a failed query gives an empty list. A mode SDL cannot
    // describe is left out, so the list may be shorter than count.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0)
            modes.push_back(FromSdl(m));
    }
    return modes;
}

bool DesktopDisplayMode(int display, DisplayMode& mode, std::string* error) {
    detail::VideoUse video(error);
    if (!video.Ok())
        return false;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(display, &m) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    // Written only on success; after a failure the caller's mode is as it was.
    mode = FromSdl(m);
    return true;
}

} // namespace yf::platform
