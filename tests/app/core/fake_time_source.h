#pragma once
#include <cstdint>

#include "app/time_source.h"

// A clock that moves only when told to.
class FakeTimeSource : public yf::TimeSource {
public:
    uint32_t Milliseconds() override { return ms; }
    double Seconds() override { return seconds; }
    uint32_t ms = 0;
    double seconds = 0.0;
};
