#pragma once
// Platform-internal: the message box drawn in a window of its own.
#include "platform/dialog/message_box.h"

#include <optional>
#include <string>

namespace yf::platform::detail {

// The answer of Escape and of the close button: Cancel when the box has it, Ok for a box with
// only Ok, none otherwise (the box stays until a button is chosen).
std::optional<MessageBoxResult> MessageBoxCancelResult(MessageBoxButtons buttons);

// The title of the box's window (UTF-8): its caption, or the program's title for a box without
// one, so that no box shows as a nameless window.
std::string MessageBoxWindowTitle(const MessageBoxRecord& box);

// Shows the box modally; false when no window could be opened (nothing was shown).
bool ShowMessageBoxWindow(const MessageBoxRecord& box, MessageBoxResult& result);

} // namespace yf::platform::detail
