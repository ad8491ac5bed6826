/*
 * Draws the upright band around a selected character. Build replaces the object when the kind
 * changes and fills it before it is hung on the node. FillVertices has two paths: the first fill
 * of an array writes corners, texture coordinates and colour, and later fills rewrite only u and
 * colour. m_pShapedArray chooses between them, so whatever replaces the array must clear it.
 * Update runs the fill with the game time.
 */
#include "world/characters/char_sel_effect.h"

#include <cmath>

#include "engine/model/render_object.h"
#include "engine/model/vertex_array.h"
#include "engine/render/sin_table.h"
#include "engine/scene_services.h"
#include "world/characters/mark_object.h"

namespace {

namespace marks = yf::marks;

// ShowSelectionMark passes kinds 1 to 4 only.
const char* TextureOfKind(int32_t kind) {
    switch (kind) {
    case 1:
        return "charsela.pic";
    case 2:
        return "charselb.pic";
    case 3:
        return "charselc.pic";
    case 4:
        return "charattack.pic";
    default:
        return "";
    }
}

// The texture's u at the band's side starting at angle theta, turned by spin.
float BandU(float spin, float theta) {
    // The remainder keeps u between 0 and 1 however long the game runs, where a growing value
    // would lose float precision. With spin 0 the ninth side starts at theta 1.5708, which gives u
    // 0.25.
    return static_cast<float>(std::fmod(spin + theta, 6.283180236816406f) * 0.15915507152579872);
}

} // namespace

YFCharSelEffect::YFCharSelEffect() : m_strName(MakeUniqueEffectName("charsel")) {
    const YFSceneServices* scene = GetSceneServices();
    m_fStartTime = scene ? static_cast<float>(scene->GetGameTime()) : 0.0f;
}

YFCharSelEffect::~YFCharSelEffect() {
    marks::TearDownMarkObject(m_strName);
}

void YFCharSelEffect::Build(float startTime, int32_t kind) {
    if (kind == m_nKind) {
        m_fStartTime = startTime;
        return;
    }
    m_nKind = kind;
    m_fStartTime = startTime;
    marks::TearDownMarkObject(m_strName);
    m_pVertexArray = nullptr;
    // A new array could be given the old one's address, and the short path would then trust
    // corners that were never written.
    m_pShapedArray = nullptr;
    // Keeps the node from pointing at the torn-down object if no new one can be built.
    if (m_pNode)
        m_pNode->m_pRenderObject = nullptr;
    marks::MarkObjectSetup setup;
    setup.name = m_strName;
    setup.modelName = "charsel_yf_pd_gw_fy";
    setup.textureFolder = "deco";
    setup.textureName = TextureOfKind(kind);
    setup.wrapTexture = true;
    // Filled before the device objects see it, so the first frame shows the band.
    YFRenderObject* object = marks::BuildMarkObject(setup);
    marks::MarkGeometry geometry;
    if (marks::FindMarkGeometry(m_strName, geometry))
        m_pVertexArray = geometry.array;
    const YFSceneServices* scene = GetSceneServices();
    FillVertices(scene ? static_cast<float>(scene->GetGameTime()) : 0.0f);
    if (object && m_pNode)
        marks::HangMarkObject(*m_pNode, object);
}

void YFCharSelEffect::FillVertices(float t) {
    marks::MarkGeometry geometry;
    if (!marks::FindMarkGeometry(m_strName, geometry))
        return;
    const float phase = std::fmod(t, 2.0f);
    // The alpha climbs from 127 to 255 in the first second and falls back in the next. At phase
    // 0.5, a is -64 and the alpha 127 + 64 = 191; at phase 1 it just reaches 255.
    const auto a = static_cast<int32_t>(phase < 1.0f ? phase * -128.0f : (2.0f - phase) * -128.0f);
    const uint32_t colour = (static_cast<uint32_t>(0x7F - a) << 24) | 0x00FFFFFFu;
    const float spin = t * 0.7853975f;
    const YFVertexArray& array = *geometry.array;
    // The address alone is not enough: the array must also still hold 192 vertices and 64 triangle
    // centres, or the loop could write past its end.
    if (m_pShapedArray == geometry.array &&
        array.m_vertexData.size() == static_cast<size_t>(kSides) * 6 * yf::kLitVertexSize &&
        array.m_triangleCentres.size() == static_cast<size_t>(kSides) * 2) {
        auto* v = reinterpret_cast<yf::LitVertex*>(geometry.array->m_vertexData.data());
        float theta0 = 0.0f;
        for (int32_t side = 0; side < kSides; ++side) {
            const float uA = BandU(spin, theta0);
            // One side spans 1/32 of the picture. Adding it to uA, instead of calling BandU for
            // the far edge, lets the side at the seam run on past 1, for example from 0.98 to
            // 1.011, rather than back across the whole picture.
            const float uB = uA + 0.03125f;
            // Follows the corner order of the full path below, B C A and D B A; a change there
            // must be made here too.
            const float u[6] = {uB, uA, uA, uB, uB, uA};
            for (int k = 0; k < 6; ++k) {
                v[k].u = u[k];
                v[k].diffuse = colour;
            }
            v += 6;
            theta0 += 0.19634938f;
        }
        return;
    }
    // Cleared before resizing, so a fill that stops early is done in full next time.
    m_pShapedArray = nullptr;
    yf::LitVertex* v = marks::SizeMarkVertices(geometry, kSides * 6);
    if (!v)
        return;
    float theta0 = 0.0f;
    for (int32_t side = 0; side < kSides; ++side) {
        const float theta1 = theta0 + 0.19634938f;
        const float s0 = kRadius * TableSin(theta0), c0 = kRadius * TableCos(theta0);
        const float s1 = kRadius * TableSin(theta1), c1 = kRadius * TableCos(theta1);
        const float uA = BandU(spin, theta0);
        const float uB = uA + 0.03125f;
        // A and D are the lower corners at the feet, C and B the upper ones above them.
        const yf::math::Vector3 A(s0, 0.0f, c0), B(s1, kHeight, c1), C(s0, kHeight, c0), D(s1, 0.0f, c1);
        MakeLitVertex(v[0], B, uB, 1.0f, colour);
        MakeLitVertex(v[1], C, uA, 1.0f, colour);
        MakeLitVertex(v[2], A, uA, 0.0f, colour);
        marks::AddTriangleCentre(*geometry.array, v);
        MakeLitVertex(v[3], D, uB, 0.0f, colour);
        MakeLitVertex(v[4], B, uB, 1.0f, colour);
        MakeLitVertex(v[5], A, uA, 0.0f, colour);
        marks::AddTriangleCentre(*geometry.array, v + 3);
        v += 6;
        theta0 = theta1;
    }
    geometry.array->m_centre = yf::math::Vector3(0.0f, 0.0f, 0.0f);
    m_pShapedArray = geometry.array;
}

int32_t YFCharSelEffect::Update() {
    const YFSceneServices* scene = GetSceneServices();
    if (scene)
        FillVertices(static_cast<float>(scene->GetGameTime()));
    return 1;
}
