#pragma once
#include <string>
#include <string_view>

namespace yf::platform {

// Menu and button labels mark their access key with '&' ("ﾌｧｲﾙ(&F)"); "&&" is a literal '&'.
// Shift-JIS trail bytes are never '&', so this works on Shift-JIS and UTF-8 alike.
std::string StripMnemonic(std::string_view label);
// The marked access key in upper case, or 0.
char MnemonicKey(std::string_view label);

} // namespace yf::platform
