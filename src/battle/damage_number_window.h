#pragma once
#include <cstdint>
#include <vector>

#include "gui/windows/picture_window.h"

// A damage number ("120p") drawn from the glyphs of "battle_effect.pic": it spins in growing for
// half a second, stands for a second, then spins out doubling in size and fading until its life
// ends, and closes itself. Started by the animation scripts; GUI time.
class YFQmDamageNumberWindow : public YFPictureWindow {
public:
    YFQmDamageNumberWindow() = default;
    ~YFQmDamageNumberWindow() override = default;

    void Update(float time) override;
    // Builds the glyphs of the number followed by "p": 1.
    int32_t Start(int32_t number, float life);
    void SetColour(uint32_t colour) { m_uColour = colour; }
    // The glyph's source rectangle: 1, or -1 for a character without glyph ("-" among them).
    static int32_t GlyphRect(char c, float* x, float* y, float* width, float* height);
    // The colour (with alpha) the glyphs were given by the last update.
    uint32_t LastColour() const { return m_uLastColour; }

    std::vector<int32_t> m_glyphParts;
    float m_fStartTime = 0.0f;
    float m_fLife = 6.5f;
    uint32_t m_uColour = 0x00FF4040;

private:
    uint32_t m_uLastColour = 0;
};

class YFQmBattleScreenState;

// A damage number "damage" under the battle screen at the screen point, started with a life of
// 2.5 s and the colour: its id, 0 when it could not be registered.
int32_t OpenDamageNumber(YFQmBattleScreenState& owner, int32_t number, float screenX, float screenY,
                         uint32_t colour);
