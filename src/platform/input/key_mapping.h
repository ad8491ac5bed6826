#pragma once
#include "platform/input/key.h"

namespace yf::platform {

// SDL scancode (as its integer value, so callers need no SDL header) to our key; Key::None for a
// scancode with no key here.
Key KeyFromSdlScancode(int scancode);

// The reverse, for input drivers that feed the window system; 0 (unknown) for Key::None.
int SdlScancodeFromKey(Key key);

// Short English name ("Escape", "Numpad8"); "" for an unlisted code.
const char* KeyName(Key key);

} // namespace yf::platform
