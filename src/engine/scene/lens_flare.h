#pragma once
#include <cstdint>
#include <vector>

// One ring or spot of the lens flare, on the line from the sun's screen position through the
// screen centre: factor 0 sits on the sun, 1 on the centre, larger factors beyond it.
struct YFLensFlareElement {
    int32_t m_nKind = 1; // 1, 2 or 3: which picture of the flare texture
    float m_fFactor = 0.0f;
    float m_fSize = 0.0f;             // side of its square in pixels
    uint32_t m_dwColor = 0xFFFFFFFFu; // ARGB
};

// The flare's picture rectangles in its texture (u across, v down): the glow fills the left half,
// the three element pictures share the right half.
struct YFFlareTexRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};
YFFlareTexRect FlareGlowRect();
// Another kind gets (0, 0) at every corner.
YFFlareTexRect FlareElementRect(int32_t kind);

// The 19 elements every sky starts with.
std::vector<YFLensFlareElement> DefaultLensFlareElements();
