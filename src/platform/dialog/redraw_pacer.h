#pragma once
#include <cstdint>

namespace yf::platform::detail {

// How long a dialog waits for its next event before drawing again. Dear ImGui settles hover,
// press and layout over a few frames, so after anything happened (and right after opening) the
// dialog draws at the display's pace for a few frames; then it sleeps until an event arrives,
// instead of redrawing an unchanged picture sixty times a second.
class RedrawPacer {
public:
    static constexpr int kSettleFrames = 3;
    static constexpr uint32_t kBusyWaitMs = 16;
    // Only a bound: every event (input, expose, a stop signal) ends the wait at once.
    static constexpr uint32_t kIdleWaitMs = 1000;

    // After each drawn frame: whether events reached the dialog while it was built.
    void OnFrame(bool sawEvents) {
        if (sawEvents)
            m_settleFrames = kSettleFrames;
        else if (m_settleFrames > 0)
            --m_settleFrames;
    }
    uint32_t WaitMs() const { return m_settleFrames > 0 ? kBusyWaitMs : kIdleWaitMs; }

private:
    int m_settleFrames = kSettleFrames;
};

} // namespace yf::platform::detail
