/*
 * Fades one image part between two colours: StartFade stores both colours and the start time, and
 * Update works out the colour from the elapsed time alone, so uneven frames do not add up errors.
 */
#include "gui/windows/color_fade_window.h"

#include "gui/windows/window_manager.h"

// Mixes each byte separately, rounding down: 0x00 to 0xFF at 50 percent gives 127. percent must
// not exceed 100, or the unsigned 100 - percent wraps.
uint32_t YFColorFadeWindow::BlendColour(uint32_t from, uint32_t to, uint32_t percent) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (from >> shift) & 0xFF;
        const uint32_t b = (to >> shift) & 0xFF;
        result |= ((percent * b + (100 - percent) * a) / 100) << shift;
    }
    return result;
}

void YFColorFadeWindow::StartFade(uint32_t fromColour, uint32_t toColour, float duration) {
    m_bDone = false;
    m_fStartTime = YFWindowManager::Instance().m_fGuiTime;
    m_dwFromColour = fromColour;
    m_dwToColour = toColour;
    m_fDuration = duration;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT | WF_INPUT_TRANSPARENT;
    // A restarted fade reuses the part that is already there.
    if (m_parts.empty())
        AddImagePart("", "", 0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    if (!m_parts.empty())
        SetPartColor(m_parts[0].m_nSpriteId, fromColour);
}

void YFColorFadeWindow::Update(float time) {
    const float elapsed = time - m_fStartTime;
    if (elapsed < 0.0f)
        return;
    uint32_t colour = m_dwToColour;
    // A zero duration ends here, so the division below never sees it.
    if (elapsed >= m_fDuration) {
        m_bDone = true;
    } else {
        // Whole percent steps: the end colour only comes with the end.
        const auto percent = static_cast<uint32_t>(elapsed / m_fDuration * 100.0f);
        colour = BlendColour(m_dwFromColour, m_dwToColour, percent);
    }
    if (!m_parts.empty())
        SetPartColor(m_parts[0].m_nSpriteId, colour);
    Draw(time);
}
