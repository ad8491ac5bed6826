#include "io/debug_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
// Set once on the main thread, read also by the sound command thread's loaders.
std::atomic<bool> s_debugLogEnabled{false};
} // namespace

namespace yf {

void EnableDebugLog() {
    s_debugLogEnabled.store(true, std::memory_order_release);
}

bool IsDebugLogEnabled() {
    return s_debugLogEnabled.load(std::memory_order_acquire);
}

} // namespace yf

void DebugLog(const char* format, ...) {
    if (!format || !yf::IsDebugLogEnabled())
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}
