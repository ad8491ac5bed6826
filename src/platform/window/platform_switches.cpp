/*
 * Collects the platform choices from the environment and the command line into one value, and puts
 * them into effect in a separate step. Parsing changes no global state, so a caller can look at
 * the errors before applying anything.
 */
#include "platform/window/platform_switches.h"

#include "platform/window/headless.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace yf::platform {
namespace {

// The whole text must be a decimal number in range: "16" passes, while "16ms", "+16", "0" and
// "60001" fail and leave out untouched.
bool ParseStep(std::string_view text, uint32_t& out) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > kLongestFixedStepMs)
        return false;
    out = value;
    return true;
}

} // namespace

PlatformSwitches ParsePlatformSwitches(int argc, const char* const* argv) {
    PlatformSwitches s;
    const char* env = std::getenv("YF_HEADLESS");
    if (env && std::strcmp(env, "1") == 0)
        s.headless = true;
    constexpr std::string_view kPerFrame = "--fixed-step=";
    constexpr std::string_view kPerQuery = "--fixed-step-per-query=";
    constexpr std::string_view kPlayback = "--input-playback=";
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        std::string_view arg = argv[i];
        if (arg == "--headless") {
            s.headless = true;
        } else if (arg.starts_with(kPlayback)) {
            s.inputPlayback = arg.substr(kPlayback.size());
            if (s.inputPlayback.empty())
                s.errors.emplace_back(arg);
        } else if (arg.starts_with(kPerFrame) || arg.starts_with(kPerQuery)) {
            // The prefixes differ right after "step" ('=' against '-'), so the order of the tests
            // does not matter.
            bool perQuery = arg.starts_with(kPerQuery);
            uint32_t step = 0;
            if (ParseStep(arg.substr(perQuery ? kPerQuery.size() : kPerFrame.size()), step)) {
                // The last valid step switch wins, for value and mode together; a bad one is
                // recorded and leaves an earlier choice standing.
                s.fixedStepMs = step;
                s.fixedStepMode = perQuery ? FixedStepClock::Mode::PerQuery : FixedStepClock::Mode::PerFrame;
            } else {
                s.errors.emplace_back(arg);
            }
        }
    }
    return s;
}

void ApplyPlatformSwitches(const PlatformSwitches& switches) {
    SetHeadless(switches.headless);
    // Without a step the current clock is left alone.
    if (switches.fixedStepMs)
        UseFixedStepClock(*switches.fixedStepMs, switches.fixedStepMode);
}

} // namespace yf::platform
