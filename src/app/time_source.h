#pragma once
#include <cstdint>

namespace yf {

// Where the shell's clocks read the time. The real program uses the steady clock; deterministic
// runs install the platform's fixed-step clock, tests a fake.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Milliseconds of a monotonic clock; wraps at 2^32 like the system's millisecond timer.
    virtual uint32_t Milliseconds() = 0;
    // Seconds of a high-resolution monotonic clock.
    virtual double Seconds() = 0;
};

// The steady clock of the machine, counted from the first call.
class SteadyTimeSource : public TimeSource {
public:
    uint32_t Milliseconds() override;
    double Seconds() override;
};

// The source every clock of the shell reads unless it was given its own (not owned; null
// restores the steady clock).
void SetTimeSource(TimeSource* source);
TimeSource& GetTimeSource();

// The millisecond timer of the current source.
uint32_t TimeGetTime();

} // namespace yf
