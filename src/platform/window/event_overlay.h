#pragma once
// Platform-internal: something drawn over the main window that sees its events first.
#include <SDL2/SDL_events.h>

namespace yf::platform {

class EventOverlay {
public:
    virtual ~EventOverlay() = default;
    // True when the overlay used the event and the game must not see it.
    virtual bool OnEvent(const SDL_Event& event) = 0;
    // The window is being destroyed: forget it.
    virtual void OnWindowGone() = 0;
};

} // namespace yf::platform
