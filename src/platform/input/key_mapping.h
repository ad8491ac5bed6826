#pragma once
#include "platform/input/key.h"

#include <string_view>

namespace yf::platform {

// SDL scancode (as its integer value, so callers need no SDL header) to our key; Key::None for a
// scancode with no key here.
Key KeyFromSdlScancode(int scancode);

// The reverse, for input drivers that feed the window system; 0 (unknown) for Key::None.
int SdlScancodeFromKey(Key key);

// Short English name ("Escape", "Numpad8"); "" for an unlisted code.
const char* KeyName(Key key);

// The key of a name: a KeyName in any letter case, or a DirectInput-style name ("DIK_RETURN",
// "DIK_LCONTROL", "DIK_PRIOR", "DIK_NUMPADENTER"), the way the game's key tables are written.
// Key::None for an unknown name.
Key KeyFromName(std::string_view name);

} // namespace yf::platform
