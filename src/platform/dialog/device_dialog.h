#pragma once
#include "platform/dialog/device_dialog_model.h"

namespace yf::platform {

// Shows the start or device dialog modally in a window of its own (the main window may still be
// hidden) and returns the player's answer; the model holds the choice afterwards. Headless, or
// where no dialog can be shown, it answers at once with model.PressDefault().
DeviceDialogOutcome RunDeviceDialog(DeviceDialogModel& model);

} // namespace yf::platform
