#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/effects/effect_object.h"

class YFVertexArray;

// A character's condition icons: one small camera-facing square of the condition picture
// (sys_jou.pic, a 4 x 4 grid of cells) per condition code, evenly spaced on a circle above the
// host, travelling around it and pulsing in size. Its node takes only the host's position.
// Main thread only.
class YFCharCondEffect : public YFEffectObject {
public:
    // A texture-coordinate rectangle: u, v of the top-left corner, width and height.
    struct Cell {
        float u = 0.0f, v = 0.0f, width = 0.0f, height = 0.0f;
    };

    YFCharCondEffect();
    ~YFCharCondEffect() override;

    // Copies the codes and builds the object, filled at once.
    void Build(float startTime, const std::vector<int32_t>& codes);
    void FillVertices(float t);
    // FillVertices with the engine's game time.
    int32_t Update() override;
    // The cell of a code 0 to 9: 1; -1 for another code (the cell is left as it was).
    static int32_t GetIconCell(int32_t code, Cell& cell);

    float m_fStartTime = 0.0f;
    std::string m_strName;
    YFVertexArray* m_pVertexArray = nullptr;
    std::vector<int32_t> m_codes;
    float m_fHeight = 17.0f; // of the circle above the host
    float m_fRadius = 5.0f;
};
