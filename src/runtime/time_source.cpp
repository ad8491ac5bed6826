#include "runtime/time_source.h"

#include <atomic>

#include "platform/window/clock.h"

namespace yf {
namespace {

PlatformTimeSource& DefaultSource() {
    static PlatformTimeSource source;
    return source;
}

// Read by the sound command thread too.
std::atomic<TimeSource*> g_source{nullptr};

} // namespace

uint32_t PlatformTimeSource::Milliseconds() {
    return platform::GetClock().Milliseconds();
}

double PlatformTimeSource::Seconds() {
    platform::ClockSource& clock = platform::GetClock();
    const uint64_t frequency = clock.CounterFrequency();
    const uint64_t counter = clock.Counter();
    // Whole seconds and the rest apart, so that large counters keep their precision.
    return static_cast<double>(counter / frequency) +
           static_cast<double>(counter % frequency) / static_cast<double>(frequency);
}

void SetTimeSource(TimeSource* source) {
    g_source.store(source);
}

TimeSource& GetTimeSource() {
    TimeSource* source = g_source.load();
    return source ? *source : DefaultSource();
}

uint32_t TimeGetTime() {
    return GetTimeSource().Milliseconds();
}

} // namespace yf
