#include "platform/dialog/redraw_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace yf::platform::detail {
namespace {

// A dialog draws a few frames at the display's pace after it opens and after each event, and
// otherwise sleeps until the next event comes.
TEST(RedrawPacer, SettlesThenSleepsUntilTheNextEvent) {
    RedrawPacer pacer;
    std::vector<uint32_t> waits;
    const bool events[] = {false, false, false, false, false, true, false, false, false, false, true, true};
    for (bool sawEvents : events) {
        pacer.OnFrame(sawEvents);
        waits.push_back(pacer.WaitMs());
    }
    const uint32_t busy = RedrawPacer::kBusyWaitMs, idle = RedrawPacer::kIdleWaitMs;
    EXPECT_EQ(waits, (std::vector<uint32_t>{busy, busy, idle, idle, idle, busy, busy, busy, idle, idle, busy,
                                            busy}));
    EXPECT_GE(idle, 250u); // an idle dialog wakes a few times a second at most
}

} // namespace
} // namespace yf::platform::detail
