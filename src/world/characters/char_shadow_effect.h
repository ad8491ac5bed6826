#pragma once
#include <cstdint>
#include <string>

#include "world/effects/effect_object.h"

class YFCharacterObject;
class YFVertexArray;

// A character's blob shadow: the map's ground triangles under the character, lifted by 0.15,
// with the shadow picture laid on them and turned by the engine's shadow direction. Its node
// skips its host's matrix, so the vertices are world coordinates; it is drawn in the ordered
// queue before everything else (order -99). The triangles are rebuilt only when the character's
// x or z or the shadow direction change; the alpha pulses once a second. Main thread only.
class YFCharShadowEffect : public YFEffectObject {
public:
    YFCharShadowEffect();
    ~YFCharShadowEffect() override;

    // Builds an empty object for the character's shadow of `size` world units; the first
    // Update fills it.
    void Build(YFCharacterObject* character, float size);
    void FillVertices(float t);
    // FillVertices with the engine's game time.
    int32_t Update() override;

    float m_fSize = 10.0f;
    std::string m_strName;
    YFVertexArray* m_pVertexArray = nullptr;
    YFCharacterObject* m_pCharacter = nullptr; // not owned
    float m_fCachedX = 0.0f;
    float m_fCachedZ = 0.0f;
    float m_fCachedDirection = 0.0f;
    bool m_bGeometryValid = false;
};
