#pragma once
#include <cstdint>

namespace yf {

// Where the shell's clocks read the time. By default the platform's clock (which deterministic
// runs replace with a fixed-step clock); tests install a fake.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Milliseconds of a monotonic clock; wraps at 2^32 like the system's millisecond timer.
    virtual uint32_t Milliseconds() = 0;
    // Seconds of a high-resolution monotonic clock.
    virtual double Seconds() = 0;
};

// The platform's clock in use (yf::platform::GetClock()).
class PlatformTimeSource : public TimeSource {
public:
    uint32_t Milliseconds() override;
    double Seconds() override;
};

// The source every clock of the shell reads unless it was given its own (not owned; null
// restores the platform's clock).
void SetTimeSource(TimeSource* source);
TimeSource& GetTimeSource();

// The millisecond timer of the current source.
uint32_t TimeGetTime();

} // namespace yf
