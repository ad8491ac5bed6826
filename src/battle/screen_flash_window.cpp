/*
 * Covers the screen with one colour, holds it, then fades its alpha to nothing. Start stamps the
 * GUI time and shows the window; each Update works the colour out afresh from the time passed
 * since that stamp.
 */
#include "battle/screen_flash_window.h"

#include <cmath>

#include "battle/battle_screen_state.h"
#include "battle/ui/battle_screen_hooks.h"
#include "gui/windows/window_manager.h"

YFQmScreenFlashWindow::YFQmScreenFlashWindow() {
    m_nPart = AddImagePart("", "", 0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    m_nFlags = (m_nFlags & ~WF_SHOWN) | WF_INPUT_TRANSPARENT | WF_SCALE_WITH_PARENT;
}

void YFQmScreenFlashWindow::SetColour(uint32_t colour) {
    m_uCurrent = colour;
    SetPartColor(m_nPart, colour);
}

void YFQmScreenFlashWindow::Start(uint32_t colour, float hold, float fade) {
    m_fStartTime = GetWindowManager().m_fGuiTime;
    m_uColour = colour;
    m_fHold = hold;
    m_fFade = fade;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    if (m_nPart != 0)
        SetColour(colour);
}

void YFQmScreenFlashWindow::Update(float time) {
    if (m_nPart != 0) {
        const float t = time - m_fStartTime;
        // A fade of 0 makes this range empty, so the division below never meets a zero.
        if (t >= m_fHold && t < m_fHold + m_fFade) {
            // With hold 0.2 and fade 1, t = 0.45 gives 1 - sqrt(0.25) = 0.5, so an alpha of 255
            // becomes 127: a quarter of the fade time already takes half the strength.
            const float fraction = 1.0f - std::sqrt((t - m_fHold) / m_fFade);
            const auto alpha =
                static_cast<uint32_t>(static_cast<int32_t>(fraction * static_cast<float>(m_uColour >> 24))) &
                0xFFu;
            SetColour((alpha << 24) | (m_uColour & 0x00FFFFFFu));
        } else if (t >= m_fHold + m_fFade && IsShown()) {
            m_nFlags &= ~WF_SHOWN;
            SetColour(0);
        }
    }
    Draw(time);
}

int32_t OpenScreenFlashWindow(YFQmBattleScreenState& screen) {
    auto flash = std::make_unique<YFQmScreenFlashWindow>();
    const int32_t id = GetWindowManager().RegisterWindow(flash, "battle_flash");
    if (id == 0)
        return 0;
    screen.AddChild(id, 0.0f, 0.0f);
    return id;
}
