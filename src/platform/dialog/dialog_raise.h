#pragma once
#include <functional>
#include <string>

namespace yf::platform {

// Told when a dialog in a window of its own came forward at a later start's request, with the
// dialog's name ("device_dialog", "message_box", "about_box"). An empty function removes it.
void SetDialogRaiseObserver(std::function<void(const std::string& dialog)> observer);

} // namespace yf::platform
