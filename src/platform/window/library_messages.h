#pragma once

namespace yf::platform {

// The display libraries' own lines (the Wayland client library's "error: XDG_RUNTIME_DIR is
// invalid or not set in the environment.", printed when SDL looks for a Wayland display where no
// session runs) reach stderr only when `show` is true; the program's own line about a missing
// display stays either way. Call before the first window or dialog is made.
void ShowDisplayLibraryMessages(bool show);

} // namespace yf::platform
