/*
 * Formats printf-style lines and hands them to an installed writer, or to stderr with a flush when
 * none is installed. Debug lines and notices have separate writers: debug lines are dropped until
 * the enable flag is set, while notices ignore that flag. The flag and both writer pointers are
 * atomics, stored with release and loaded with acquire, so one thread can set them while another
 * is logging.
 */
#include "io/debug_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
// Set once on the main thread, read also by the sound command thread's loaders.
std::atomic<bool> s_debugLogEnabled{false};
std::atomic<yf::DebugLogWriter> s_debugLogWriter{nullptr};
std::atomic<yf::DebugLogWriter> s_noticeWriter{nullptr};

// Measures first and prints second: "n=%d" with 42 measures 4, takes a 5-byte buffer to fit the
// terminator and is cut back to 4. The measuring pass uses up its va_list, hence the copy. A
// formatting error gives an empty string.
std::string Format(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}
} // namespace

namespace yf {

void EnableDebugLog() {
    s_debugLogEnabled.store(true, std::memory_order_release);
}

bool IsDebugLogEnabled() {
    return s_debugLogEnabled.load(std::memory_order_acquire);
}

void SetDebugLogWriter(DebugLogWriter writer) {
    s_debugLogWriter.store(writer, std::memory_order_release);
}

void SetNoticeWriter(DebugLogWriter writer) {
    s_noticeWriter.store(writer, std::memory_order_release);
}

void Notice(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    if (text.empty() || text.back() != '\n')
        text += '\n';
    if (const DebugLogWriter writer = s_noticeWriter.load(std::memory_order_acquire)) {
        writer(text.c_str());
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace yf

void DebugLog(const char* format, ...) {
    if (!format || !yf::IsDebugLogEnabled())
        return;
    va_list args;
    va_start(args, format);
    const yf::DebugLogWriter writer = s_debugLogWriter.load(std::memory_order_acquire);
    if (!writer) {
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fflush(stderr);
        return;
    }
    const std::string text = Format(format, args);
    writer(text.c_str());
    va_end(args);
}
