#pragma once
#include <string>
#include <vector>

namespace yf::platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
};

// The full-screen modes a display offers, as the window system lists them (largest first), and
// its desktop mode. Empty / false when the window system cannot start.
std::vector<DisplayMode> ListDisplayModes(int display, std::string* error);
bool DesktopDisplayMode(int display, DisplayMode& mode, std::string* error);

} // namespace yf::platform
