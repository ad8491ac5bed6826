#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"

// The framed, draggable description panel with a close button in its lower right corner: the
// base of the situation and victory condition panels, the unit detail panel and the attack
// estimate. Each panel class sets its size and tint in its constructor and supplies its texts.
class YFQmInfoPanel : public YFPictureWindow {
public:
    YFQmInfoPanel(float width, float height, uint32_t tint)
        : m_fWidth(width), m_fHeight(height), m_dwTint(tint) {}
    ~YFQmInfoPanel() override = default;

    // The close button closes the panel.
    bool OnNotify(const YFWindowEvent& event) override;
    // The panel's own texts; called last by BuildFrame.
    virtual void BuildContents() = 0;

    // Shown and draggable, one hit rectangle of the size, the nine frame pieces, the close
    // button, then the contents. Once, after registration and before the panel is attached.
    void BuildFrame();

    int32_t m_nCloseButtonId = 0;
    float m_fWidth;
    float m_fHeight;
    uint32_t m_dwTint;
};
