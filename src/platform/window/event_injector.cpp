/*
 * Builds SDL events from the program's own keys, buttons and positions and pushes them onto SDL's
 * queue. Each injector starts from a zeroed event, addresses it by the window's id and fills in
 * the fields for its kind. True means queued, not yet handled. Pushing an input event does not
 * change SDL's own keyboard or mouse state, so code that asks SDL for that state does not see it.
 */
#include "platform/window/event_injector.h"

#include "platform/input/key_mapping.h"
#include "platform/window/main_window.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace yf::platform {
namespace {

bool Push(SDL_Event& e) {
    // SDL answers 1 for a queued event, 0 for one its filter dropped and a negative number for an
    // error; only the first is success.
    return SDL_PushEvent(&e) == 1;
}

Uint8 SdlButton(MouseButton b) {
    switch (b) {
    case MouseButton::Right:
        return SDL_BUTTON_RIGHT;
    case MouseButton::Middle:
        return SDL_BUTTON_MIDDLE;
    // Left, and whatever has no case above, goes out as the left button.
    default:
        return SDL_BUTTON_LEFT;
    }
}

} // namespace

bool InjectKey(const MainWindow& window, Key key, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window.Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(SdlScancodeFromKey(key));
    // Derived from the scancode through the current keyboard layout, so the two fields agree.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    return Push(e);
}

bool InjectMouseButton(const MainWindow& window, MouseButton button, bool down, int x, int y, int clicks) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window.Id();
    e.button.button = SdlButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool InjectMouseMove(const MainWindow& window, int x, int y, uint32_t buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window.Id();
    e.motion.x = x;
    e.motion.y = y;
    // The held buttons are translated bit by bit into SDL's own mask; bits other than these three
    // are ignored.
    if (buttons & ButtonLeftHeld)
        e.motion.state |= SDL_BUTTON_LMASK;
    if (buttons & ButtonRightHeld)
        e.motion.state |= SDL_BUTTON_RMASK;
    if (buttons & ButtonMiddleHeld)
        e.motion.state |= SDL_BUTTON_MMASK;
    return Push(e);
}

bool InjectWheel(const MainWindow& window, float notches, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window.Id();
    // The whole-number field is rounded, halves away from zero, while preciseY keeps the fraction:
    // 1.5 notches give 2 and 1.5, and 0.4 gives 0 and 0.4.
    e.wheel.y = static_cast<Sint32>(std::lround(notches));
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return Push(e);
}

bool InjectCloseRequest(const MainWindow& window) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window.Id();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    return Push(e);
}

} // namespace yf::platform
