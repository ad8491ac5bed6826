/*
 * Converts between the text of tool window edits and numbers. The parsers share one pattern: skip
 * leading blanks, clear errno, let the C library convert, then accept the result if the rest is
 * blank and the value is in range. On failure they return false and leave the output argument as
 * it was, so a caller can keep its old value. The formatters all go through Format.
 */
#include "tools/dialog_values.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace yf::tools {
namespace {

// Also true for an empty rest, so "750" and "750  " pass while "750x" fails.
bool OnlyBlanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

} // namespace

// The first character must be a digit because strtoull accepts a sign and would turn "-1" into a
// huge value instead of failing.
bool ParseUnsigned(const std::string& text, uint32_t maximum, uint32_t& value) {
    const char* p = SkipBlanks(text.c_str());
    if (*p < '0' || *p > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(p, &end, 10);
    // The limit is compared in 64 bits, before the cast could cut the value down.
    if (errno != 0 || !OnlyBlanks(end) || v > maximum)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool ParseInt(const std::string& text, int32_t minimum, int32_t maximum, int32_t& value) {
    const char* p = SkipBlanks(text.c_str());
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    // Here a sign is allowed, so end == p is what catches text without any digits.
    if (end == p || errno != 0 || !OnlyBlanks(end) || v < minimum || v > maximum)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseFloat(const std::string& text, float& value) {
    const char* p = SkipBlanks(text.c_str());
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    // strtod also reads "inf" and "nan"; the isfinite test turns them away.
    if (end == p || errno != 0 || !OnlyBlanks(end) || !std::isfinite(v))
        return false;
    value = static_cast<float>(v);
    return true;
}

int32_t AtoiLike(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string FormatUnsigned(uint32_t value) {
    return Format("%u", value);
}

std::string FormatInt(int32_t value) {
    return Format("%d", value);
}

std::string FormatFloat(float value) {
    return Format("%g", static_cast<double>(value));
}

std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return std::string();
    // vsnprintf returns the length without the terminator: 1023 characters still fit the buffer,
    // 1024 take the second pass.
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(static_cast<size_t>(n));
    return big;
}

} // namespace yf::tools
