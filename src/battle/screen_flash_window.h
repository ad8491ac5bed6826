#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"

// The battle screen's full-screen flash "battle_flash": shown at once in its colour, held, then
// faded along 1 - sqrt(x) and hidden. Started by the animation scripts; GUI time.
class YFQmScreenFlashWindow : public YFPictureWindow {
public:
    // One untextured 800 x 600 part; hidden, input-transparent, scaled with its parent.
    YFQmScreenFlashWindow();
    ~YFQmScreenFlashWindow() override = default;

    void Update(float time) override;
    void Start(uint32_t colour, float hold, float fade);
    // The colour the part was given last (start or fade).
    uint32_t CurrentColour() const { return m_uCurrent; }

    float m_fStartTime = 0.0f;
    uint32_t m_uColour = 0;
    float m_fHold = 0.2f;
    float m_fFade = 1.0f;

private:
    void SetColour(uint32_t colour);

    int32_t m_nPart = 0;
    uint32_t m_uCurrent = 0;
};
