#pragma once
#include <cstdint>
#include <string>

// The exchange of numbers between a tool window's edits and its values, as dialog data exchange
// does it: a whole number or a decimal, blanks around it allowed, nothing else; written back in
// the shortest form ("750", "0.1").
namespace yf::tools {

bool ParseUnsigned(const std::string& text, uint32_t maximum, uint32_t& value);
bool ParseInt(const std::string& text, int32_t minimum, int32_t maximum, int32_t& value);
bool ParseFloat(const std::string& text, float& value);
// Leading digits as atoi reads them (an optional sign, then digits; 0 when none).
int32_t AtoiLike(const std::string& text);

std::string FormatUnsigned(uint32_t value);
std::string FormatInt(int32_t value);
// Six significant digits, no trailing zeros ("%g" style).
std::string FormatFloat(float value);
// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace yf::tools
