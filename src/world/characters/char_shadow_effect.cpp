/*
 * Lays a shadow picture on copies of the ground triangles near a character. Build makes an empty
 * object, and the first Update that finds ground fills it. FillVertices rebuilds the triangles
 * when the position or shadow direction differs from the cached values, and otherwise changes only
 * the colour. The valid flag guards that cache: Build and every failed rebuild leave it cleared,
 * so the next frame tries again.
 */
#include "world/characters/char_shadow_effect.h"

#include <cstdlib>

#include "engine/model/height_map.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_object.h"
#include "engine/model/vertex_array.h"
#include "engine/render/sin_table.h"
#include "engine/scene_services.h"
#include "world/characters/character_object.h"
#include "world/characters/mark_object.h"

namespace {

namespace marks = yf::marks;

// Raises the copies off the ground they coincide with, since surfaces in one plane fight in a
// depth buffer.
constexpr float kLift = 0.15f;

// White with an alpha that swings between 200 and 240 once a second.
uint32_t ShadowColour(float t) {
    const auto n = static_cast<int32_t>(t * 16.0f);
    // The alpha moves in sixteen steps a second, from 240 down to 200 and back. At t = 0.25, n is
    // 4, k is 4 * 5 = 20 and the alpha 220.
    const int32_t k = std::abs(n % 16 - 8) * 5;
    return (static_cast<uint32_t>(200 + k) << 24) | 0x00FFFFFFu;
}

} // namespace

YFCharShadowEffect::YFCharShadowEffect() : m_strName(MakeUniqueEffectName("cshadow")) {}

YFCharShadowEffect::~YFCharShadowEffect() {
    marks::TearDownMarkObject(m_strName);
}

void YFCharShadowEffect::Build(YFCharacterObject* character, float size) {
    m_pCharacter = character;
    m_fSize = size;
    marks::TearDownMarkObject(m_strName);
    m_pVertexArray = nullptr;
    m_bGeometryValid = false;
    marks::MarkObjectSetup setup;
    setup.name = m_strName;
    setup.modelName = "shadow_yf_pd_da-99_fy";
    setup.textureFolder = "deco";
    setup.textureName = "eff_shadow1.pic";
    setup.wrapTexture = false;
    YFRenderObject* object = marks::BuildMarkObject(setup);
    if (!object || !m_pNode)
        return;
    marks::MarkGeometry geometry;
    if (marks::FindMarkGeometry(m_strName, geometry))
        m_pVertexArray = geometry.array;
    marks::HangMarkObject(*m_pNode, object);
    // The corners come from the height map in world coordinates, so the host's matrix would shift
    // them a second time.
    m_pNode->m_bSkipParent = true;
}

void YFCharShadowEffect::FillVertices(float t) {
    marks::MarkGeometry geometry;
    if (!marks::FindMarkGeometry(m_strName, geometry))
        return;
    const YFSceneServices* scene = GetSceneServices();
    YFHeightMap* heights = scene ? scene->GetHeightMap() : nullptr;
    const YFCharacterObject* c = m_pCharacter;
    const bool follows = c && c->m_bFollowMapHeight;
    const float cx = follows ? c->m_vPosition.x : 0.0f;
    const float cz = follows ? c->m_vPosition.z : 0.0f;
    const float dir = scene ? scene->GetShadowDirection() : 0.0f;
    const uint32_t colour = ShadowColour(t);
    YFVertexArray& array = *geometry.array;

    // Standing still costs only the colour write. The size is not compared because Build, which
    // sets it, clears the flag.
    if (m_bGeometryValid && cx == m_fCachedX && cz == m_fCachedZ && dir == m_fCachedDirection) {
        auto* v = reinterpret_cast<yf::LitVertex*>(array.m_vertexData.data());
        for (int32_t i = 0; i < array.VertexCount(); ++i)
            v[i].diffuse = colour;
        return;
    }
    m_bGeometryValid = false;
    int32_t found = 0;
    // The height map itself holds the collected triangles, so the count and the corners read below
    // belong to this call; no other collection may come between them.
    if (c && c->m_bActive && c->m_bVisible && follows && heights && heights->CollectTrianglesNear(cx, cz))
        found = heights->GetCollectedCount();
    if (found < 1) {
        // Nothing drawn; the next frame tries again.
        if (!array.m_vertexData.empty())
            marks::SizeMarkVertices(geometry, 0);
        // The mesh keeps its own triangle count, which must be zero as well when there is no
        // ground to draw on.
        geometry.mesh->m_triangleCount = 0;
        return;
    }
    yf::LitVertex* v = marks::SizeMarkVertices(geometry, found * 3);
    const float s = TableSin(-dir), co = TableCos(-dir);
    for (int32_t i = 0; i < found; ++i) {
        float corners[9] = {};
        heights->GetCollectedTriangle(i, corners);
        for (int32_t k = 0; k < 3; ++k) {
            // The map gives each corner as x, z, height, not in the vertex order x, y, z.
            const float gx = corners[k * 3], gz = corners[k * 3 + 1], h = corners[k * 3 + 2];
            // Offsets from the character are measured in shadow sizes, then turned. The
            // character's own spot gets (0.5, 0.6); with size 10 and direction 0, a corner 5 units
            // along x gets (1.0, 0.6). Farther corners fall outside the picture, which does not
            // wrap.
            const float a = (gx - cx) / m_fSize, b = (gz - cz) / m_fSize;
            MakeLitVertex(v[k], yf::math::Vector3(gx, h + kLift, gz), a * co + b * s + 0.5f,
                          b * co - a * s + 0.6f, colour);
        }
        marks::AddTriangleCentre(array, v);
        v += 3;
    }
    array.m_centre = yf::math::Vector3(0.0f, 0.0f, 0.0f);
    m_fCachedX = cx;
    m_fCachedZ = cz;
    m_fCachedDirection = dir;
    // Set last, once the triangles match the three cached values.
    m_bGeometryValid = true;
}

int32_t YFCharShadowEffect::Update() {
    const YFSceneServices* scene = GetSceneServices();
    if (scene)
        FillVertices(static_cast<float>(scene->GetGameTime()));
    return 1;
}
