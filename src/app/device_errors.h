#pragma once
#include <cstdint>
#include <string>

// The boxes of the device framework. Kinds: 1 fatal (the game then ends), 2 switching to the
// reference rasteriser, any other a warning.
constexpr int kDeviceErrorFatal = 1;
constexpr int kDeviceErrorToReference = 2;

// The text of a device error code (Shift-JIS), "アプリケーションエラーです。" for an unknown code.
std::string DeviceErrorText(int32_t code);
// Shows the box of that code and kind with the product title as its caption.
void ShowDeviceErrorBox(int32_t code, int kind);
