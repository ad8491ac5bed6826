/*
 * Shows a number as a row of glyph pictures that spins in, rests and spins out. OpenDamageNumber
 * registers the window, starts it, colours it and hangs it under the battle screen. Start stamps
 * the GUI time and creates one picture part per glyph. Update then derives angle, scale and alpha
 * from the elapsed time alone, so the motion does not depend on the frame rate.
 */
#include "battle/damage_number_window.h"

#include <cmath>
#include <cstdio>

#include "battle/battle_screen_state.h"
#include "engine/render/sin_table.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr float kPi = 3.14159265f;

// The alpha is ORed in, so the colour must come with a zero top byte. A fraction of 0.5 gives 127,
// turning 0x00FF4040 into 0x7FFF4040.
uint32_t WithAlpha(float fraction, uint32_t colour) {
    const auto alpha = static_cast<uint32_t>(static_cast<int32_t>(255.0f * fraction)) & 0xFFu;
    return (alpha << 24) | colour;
}

} // namespace

// Digits lie in two rows of five: '7' gives x 32, y 17. On -1 the outputs are left untouched.
int32_t YFQmDamageNumberWindow::GlyphRect(char c, float* x, float* y, float* width, float* height) {
    if (c >= '0' && c <= '4') {
        *x = 16.0f * static_cast<float>(c - '0');
        *y = 1.0f;
    } else if (c >= '5' && c <= '9') {
        *x = 16.0f * static_cast<float>(c - '5');
        *y = 17.0f;
    } else if (c == 'p') {
        *x = 0.0f;
        *y = 33.0f;
        *width = 48.0f;
        *height = 15.0f;
        return 1;
    } else {
        return -1;
    }
    *width = 16.0f;
    *height = 16.0f;
    return 1;
}

int32_t YFQmDamageNumberWindow::Start(int32_t number, float life) {
    m_fStartTime = GetWindowManager().m_fGuiTime;
    m_fLife = life;
    m_nFlags |= WF_SHOWN | WF_KEEP_IN_PARENT;
    AddHitRect(YFGuiRect{-50.0f, 0.0f, 100.0f, 30.0f});
    char text[24];
    std::snprintf(text, sizeof(text), "%dp", number);
    float x = 0.0f;
    for (const char* c = text; *c; ++c) {
        float sx = 0, sy = 0, w = 0, h = 0;
        // A skipped character does not advance x, so it leaves no gap.
        if (GlyphRect(*c, &sx, &sy, &w, &h) != 1)
            continue;
        m_glyphParts.push_back(
            AddImagePart("deco", "battle_effect.pic", x, 0.0f, w, h, 0.0f, sx, sy, w, h, 0.0f, 0xFFFFFFFF));
        x += w;
    }
    return 1;
}

void YFQmDamageNumberWindow::Update(float time) {
    const float t = time - m_fStartTime;
    if (t > m_fLife) {
        Close();
        Draw(time);
        return;
    }
    const auto n = static_cast<int32_t>(m_parts.size());
    // The "p" counts as one part. "120p" has four, so half is 24 and the parts sit at -24, -8, 8
    // and 24.
    const int32_t half = 8 * (n - 1 + (n % 2));
    float angle = 0.0f, scale = 1.0f, alpha = 1.0f;
    if (t < 0.5f) {
        angle = 4.0f * kPi * t;
        scale = 2.0f * t;
        alpha = scale;
    } else if (t >= 1.5f) {
        // A life of 1.5 s or less has no spin-out: the number stays until it closes.
        const float span = m_fLife - 1.5f;
        // With a life of 2.5, t = 2 gives u = 0.5: one full turn done, scale 1.5, alpha 0.5.
        const float u = span > 0.0f ? (t - 1.5f) / span : 0.0f;
        angle = 4.0f * kPi * u;
        scale = 1.0f + u;
        alpha = 1.0f - u;
    }
    const bool turning = t < 0.5f || t >= 1.5f;
    m_uLastColour = WithAlpha(alpha, m_uColour);
    for (int32_t k = 0; k < n; ++k) {
        YFPicturePart& part = m_parts[static_cast<size_t>(k)];
        const float base = static_cast<float>(16 * k - half);
        if (turning) {
            const float v = base * scale;
            part.m_fX = v * TableCos(angle);
            part.m_fY = v * TableSin(angle);
        } else {
            part.m_fX = base;
            part.m_fY = 0.0f;
        }
        SetPartColor(part.m_nSpriteId, m_uLastColour);
    }
    Draw(time);
}

int32_t OpenDamageNumber(YFQmBattleScreenState& owner, int32_t number, float screenX, float screenY,
                         uint32_t colour) {
    auto ownedWindow = std::make_unique<YFQmDamageNumberWindow>();
    // Taken before registering, which may empty the unique_ptr.
    YFQmDamageNumberWindow* window = ownedWindow.get();
    const int32_t id = GetWindowManager().RegisterWindow(ownedWindow, "damage");
    if (id == 0)
        return 0;
    window->Start(number, 2.5f);
    window->SetColour(colour);
    owner.ScreenToLocal(&screenX, &screenY);
    owner.AddChild(id, screenX, screenY);
    return id;
}
