/*
 * Answers the shell's clock reads from the installed source or, while none is installed, from a
 * steady clock created on first use.
 */
#include "app/time_source.h"

#include <atomic>
#include <chrono>

namespace yf {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Origin() {
    static const Clock::time_point origin = Clock::now();
    return origin;
}

SteadyTimeSource& DefaultSource() {
    static SteadyTimeSource source;
    return source;
}

// Read by the sound command thread too.
std::atomic<TimeSource*> g_source{nullptr};

} // namespace

uint32_t SteadyTimeSource::Milliseconds() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Origin());
    // Narrowing keeps the low 32 bits: 4294967297 ms reads as 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

double SteadyTimeSource::Seconds() {
    return std::chrono::duration<double>(Clock::now() - Origin()).count();
}

void SetTimeSource(TimeSource* source) { g_source.store(source); }

TimeSource& GetTimeSource() {
    // One load into a local, so a concurrent SetTimeSource(nullptr) cannot fall between the null
    // test and the dereference.
    TimeSource* source = g_source.load();
    return source ? *source : DefaultSource();
}

uint32_t TimeGetTime() { return GetTimeSource().Milliseconds(); }

} // namespace yf
