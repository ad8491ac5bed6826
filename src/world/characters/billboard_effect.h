#pragma once
#include <cstdint>
#include <string>

#include "platform/math/vector.h"
#include "world/effects/effect_object.h"

class YFVertexArray;

// A rectangle that always faces the camera, showing one cell of a picture: a character's emotion
// icon, a world-map point. Its node takes only its host's position. The rectangle is rewritten
// only when the camera's look direction changes. Main thread only.
class YFBillboardEffect : public YFEffectObject {
public:
    YFBillboardEffect();
    // Gives back the texture reference and tears down the object.
    ~YFBillboardEffect() override;

    // The picture `textureFile` of the folder `texturePath` (one reference held until the
    // destructor); the rectangle's top-left corner lies `rightOffset` along the screen's right
    // and `downOffset` along its down direction from the anchor; the cell is in pixels of the
    // picture. Nothing is built without a texture manager.
    void Build(const std::string& texturePath, const std::string& textureFile, float anchorX, float anchorY,
               float anchorZ, float width, float height, float rightOffset, float downOffset, float cellX,
               float cellY, float cellWidth, float cellHeight);
    void FillVertices(float t);
    // FillVertices with the engine's game time.
    int32_t Update() override;

    float m_fRightOffset = 0.0f;
    float m_fDownOffset = 0.0f;
    yf::math::Vector3 m_vAnchor;
    std::string m_strTextureFile;
    std::string m_strTexturePath;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    float m_fCellX = 0.0f;
    float m_fCellY = 0.0f;
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    std::string m_strName;
    YFVertexArray* m_pVertexArray = nullptr;
    bool m_bGeometryValid = false;
    int32_t m_nTextureId = 0; // held in the texture manager; 0 = none
    yf::math::Vector3 m_vCachedLookDir;
};
