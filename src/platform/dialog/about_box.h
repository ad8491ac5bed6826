#pragma once
#include <string>
#include <vector>

namespace yf::platform {

// The about box: the product and version line, notices, and an OK button. Texts are Shift-JIS.
struct AboutBoxContent {
    std::string caption;
    std::string productLine;
    std::vector<std::string> notices;
};

// Notices of the libraries the platform layer is built on (script library, media, window system,
// dialogs, font), to be listed in the about box.
std::vector<std::string> PlatformNotices();

// Shows the box modally in a window of its own until OK, Enter, Escape or its close button.
// Headless, or where no dialog can be shown, it returns at once.
void ShowAboutBox(const AboutBoxContent& content);

} // namespace yf::platform
