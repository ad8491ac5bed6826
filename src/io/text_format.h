#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Sets out to the printf-style formatted text and returns it. capacity bounds the text including
// its terminating zero: longer text is cut to capacity - 1 bytes (never in the middle of a
// double-byte character); a capacity below 1 gives the empty string.
std::string& FormatText(std::string& out, int32_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Sets out to a copy of the Shift-JIS text in with every single-byte character that has a
// full-width form (digits, Latin letters, ASCII punctuation, half-width katakana) replaced by it.
// Double-byte characters are copied unchanged, their trail byte included.
std::string& ToFullWidth(std::string& out, std::string_view in);

namespace yf {

// True for a Shift-JIS lead byte of a double-byte character.
constexpr bool IsSjisLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF) || (b >= 0xFA && b <= 0xFC);
}

// The full-width double-byte code (high byte first) of a single-byte character, or 0 when the
// character has none.
uint16_t FullWidthCode(uint8_t b);

} // namespace yf
