#pragma once
#include "platform/window/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yf::platform {

// The command-line switches that choose platform backends:
//   --headless                 no window, no sound device, boxes to the recording sink
//   --fixed-step=N             fixed-step clock, N ms per frame
//   --fixed-step-per-query=N   fixed-step clock, N ms per reading of the clock
//   --input-playback=FILE      plays the input events of FILE (see input_playback.h)
// YF_HEADLESS=1 in the environment also selects headless. Other words are left to the caller.
// The fixed step N takes 1..kLongestFixedStepMs.
constexpr uint32_t kLongestFixedStepMs = 60000;

struct PlatformSwitches {
    bool headless = false;
    std::optional<uint32_t> fixedStepMs;
    FixedStepClock::Mode fixedStepMode = FixedStepClock::Mode::PerFrame;
    std::string inputPlayback;       // the playback file as typed; empty: none
    std::vector<std::string> errors; // switches with a bad value, as typed
};

PlatformSwitches ParsePlatformSwitches(int argc, const char* const* argv);

// Sets headless mode and installs the clock the switches ask for.
void ApplyPlatformSwitches(const PlatformSwitches& switches);

} // namespace yf::platform
