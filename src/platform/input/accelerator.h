#pragma once
#include "platform/input/key.h"
#include "platform/window/message.h"

#include <cstdint>
#include <span>

namespace yf::platform {

// A key combination that sends a command (Alt+Enter, F2 ...).
struct Accelerator {
    Key key = Key::None;
    uint32_t modifiers = 0; // ModifierBits that must be held, and no others
    int command = 0;
};

// The command of the first accelerator that a KeyDown message matches; 0 for none (and for any
// other message).
int MatchAccelerator(const Message& message, std::span<const Accelerator> table);

} // namespace yf::platform
