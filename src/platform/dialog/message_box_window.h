#pragma once
// Platform-internal: the message box drawn in a window of its own.
#include "platform/dialog/message_box.h"

#include <optional>

namespace yf::platform::detail {

// The answer of Escape and of the close button: Cancel when the box has it, Ok for a box with
// only Ok, none otherwise (the box stays until a button is chosen).
std::optional<MessageBoxResult> MessageBoxCancelResult(MessageBoxButtons buttons);

// Shows the box modally; false when no window could be opened (nothing was shown).
bool ShowMessageBoxWindow(const MessageBoxRecord& box, MessageBoxResult& result);

} // namespace yf::platform::detail
