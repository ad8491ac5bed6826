#include "platform/window/library_messages.h"

#include <dlfcn.h>

#include <cstdarg>

namespace yf::platform {
namespace {

// The Wayland client library's log handler type: printf format and its arguments.
using WaylandLogHandler = void (*)(const char*, va_list);
using WaylandSetLogHandler = void (*)(WaylandLogHandler);

// Takes the library's lines and prints nothing.
void DropWaylandLine(const char*, va_list) {}

} // namespace

void ShowDisplayLibraryMessages(bool show) {
    if (show)
        return; // the library prints by default
    // SDL loads the Wayland client library itself when it looks for a Wayland display; loading it
    // here first gives the same library, whose handler then stays set. The handle is kept for the
    // process's life so that the library and its handler never go away under SDL. Without the
    // library there is nothing to quieten.
    static void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    if (auto set = reinterpret_cast<WaylandSetLogHandler>(dlsym(library, "wl_log_set_handler_client")))
        set(&DropWaylandLine);
}

} // namespace yf::platform
