#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"

// A full-screen quad whose colour moves from one ARGB value to another over a time, in whole
// percent steps. It never takes the pointer.
class YFColorFadeWindow : public YFPictureWindow {
public:
    YFColorFadeWindow() = default;
    ~YFColorFadeWindow() override = default;

    // Sets the first part's colour for this frame, then draws; nothing before the start time.
    void Update(float time) override;
    // Starts at the current GUI time; shows the window, adds the 800 x 600 quad when there is no
    // part yet and gives it the from colour.
    void StartFade(uint32_t fromColour, uint32_t toColour, float duration);

    bool IsDone() const { return m_bDone; }
    // Each channel p percent of the way from `from` to `to`.
    static uint32_t BlendColour(uint32_t from, uint32_t to, uint32_t percent);

    float m_fStartTime = 0.0f;
    uint32_t m_dwFromColour = 0;
    uint32_t m_dwToColour = 0;
    bool m_bDone = false;
    float m_fDuration = 0.0f;
};
