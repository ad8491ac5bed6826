#pragma once
#include <string>
#include <string_view>

namespace yf::platform {

// The system keeps its texts as Shift-JIS bytes (code page 932, with the NEC and IBM extensions);
// source files are UTF-8. These are the only conversions between the two, all through iconv.
//
// Characters that cannot be converted never stop a conversion: to Shift-JIS they become '?', to
// Unicode they become U+FFFD. The Try forms report whether everything converted.

// A UTF-8 literal as the system holds it: Sjis("終了") gives the two-byte Shift-JIS codes.
std::string Sjis(std::string_view utf8);

std::string Utf8ToSjis(std::string_view utf8);
bool TryUtf8ToSjis(std::string_view utf8, std::string& sjis);

// For display: window titles, message boxes, glyphs, log output.
std::string SjisToUtf8(std::string_view sjis);
bool TrySjisToUtf8(std::string_view sjis, std::string& utf8);
std::u32string SjisToUtf32(std::string_view sjis);

// True for the first byte of a two-byte Shift-JIS character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace yf::platform
