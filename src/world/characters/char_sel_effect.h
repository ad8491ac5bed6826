#pragma once
#include <cstdint>
#include <string>

#include "world/effects/effect_object.h"

class YFVertexArray;

// A character's selection mark: an open band of 32 sides around the feet, drawn additively with
// a texture that turns once in 8 seconds and an alpha that pulses every 2 seconds. Its node
// follows the host's full world matrix. Main thread only.
class YFCharSelEffect : public YFEffectObject {
public:
    static constexpr float kRadius = 10.0f;
    static constexpr float kHeight = 15.0f;
    static constexpr int32_t kSides = 32;

    YFCharSelEffect();
    ~YFCharSelEffect() override;

    // The texture of the kind: 1 "charsela.pic", 2 "charselb.pic", 3 "charselc.pic",
    // 4 "charattack.pic", other kinds untextured. The same kind keeps the object and only takes
    // the start time.
    void Build(float startTime, int32_t kind);
    // The band at game time t.
    void FillVertices(float t);
    // FillVertices with the engine's game time.
    int32_t Update() override;

    float m_fStartTime = 0.0f;
    std::string m_strName;
    YFVertexArray* m_pVertexArray = nullptr; // of the built object
    int32_t m_nKind = 0;

private:
    // The array whose band FillVertices last shaped whole: the band's corners never change, so
    // while that array still holds them only the texture's turn and the colour are written.
    const YFVertexArray* m_pShapedArray = nullptr;
};
