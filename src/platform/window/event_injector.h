#pragma once
#include "platform/input/key.h"

#include <cstdint>

namespace yf::platform {

class MainWindow;

// Feeds the window system synthetic events for the main window, as if the player acted, so that
// drivers and tests go through the whole path (window system -> pump -> keyboard). Each returns
// false when the window system refused the event.
bool InjectKey(const MainWindow& window, Key key, bool down, bool repeat = false);
bool InjectMouseButton(const MainWindow& window, MouseButton button, bool down, int x, int y, int clicks = 1);
bool InjectMouseMove(const MainWindow& window, int x, int y, uint32_t buttons);
bool InjectWheel(const MainWindow& window, float notches, int x, int y);
bool InjectCloseRequest(const MainWindow& window);

} // namespace yf::platform
