#pragma once
#include <cstdint>

#include "runtime/time_source.h"

namespace yf::test {

// A clock that moves only when told to.
class FakeTimeSource : public yf::TimeSource {
public:
    uint32_t Milliseconds() override { return ms; }
    double Seconds() override { return seconds; }
    // Moves both readings to the millisecond count.
    void SetMilliseconds(uint32_t value) {
        ms = value;
        seconds = value / 1000.0;
    }
    uint32_t ms = 0;
    double seconds = 0.0;
};

} // namespace yf::test
