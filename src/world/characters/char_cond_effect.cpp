/*
 * Draws a ring of condition icons that circles the host. Build copies the codes, makes the object,
 * fills it at once and hangs it on the node; Update refills it every frame from the game time.
 * FillVertices finds the geometry by the effect's unique name and asks GetIconCell for each code's
 * part of the picture. Height and radius are read at each fill, so a change to them shows at the
 * next one.
 */
#include "world/characters/char_cond_effect.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/model/render_object.h"
#include "engine/model/vertex_array.h"
#include "engine/scene_services.h"
#include "world/characters/mark_object.h"

namespace {

namespace marks = yf::marks;
using yf::math::Vector3;

// White with an alpha of 208 out of 255, the alpha being the high byte.
constexpr uint32_t kIconColour = 0xD0FFFFFFu;

} // namespace

YFCharCondEffect::YFCharCondEffect() : m_strName(MakeUniqueEffectName("char_cond")) {
    const YFSceneServices* scene = GetSceneServices();
    m_fStartTime = scene ? static_cast<float>(scene->GetGameTime()) : 0.0f;
}

YFCharCondEffect::~YFCharCondEffect() {
    marks::TearDownMarkObject(m_strName);
}

// The low two bits of the code choose the column and the rest the row, counted from the top. Code
// 6 is column 2, row 1, so u is 0.5 and v is 0.75.
int32_t YFCharCondEffect::GetIconCell(int32_t code, Cell& cell) {
    if (code < 0 || code > 9)
        return -1;
    cell.u = static_cast<float>(code & 3) * 0.25f;
    cell.v = 1.0f - static_cast<float>(code >> 2) * 0.25f;
    cell.width = 0.25f;
    cell.height = 0.25f;
    return 1;
}

void YFCharCondEffect::Build(float startTime, const std::vector<int32_t>& codes) {
    m_codes = codes;
    m_fStartTime = startTime;
    marks::TearDownMarkObject(m_strName);
    m_pVertexArray = nullptr;
    marks::MarkObjectSetup setup;
    setup.name = m_strName;
    setup.modelName = "charcond_yf_pd_fy";
    setup.textureFolder = "deco";
    setup.textureName = "sys_jou.pic";
    setup.wrapTexture = true;
    setup.centre = Vector3(0.0f, 17.0f, 0.0f);
    YFRenderObject* object = marks::BuildMarkObject(setup);
    marks::MarkGeometry geometry;
    if (marks::FindMarkGeometry(m_strName, geometry))
        m_pVertexArray = geometry.array;
    const YFSceneServices* scene = GetSceneServices();
    FillVertices(scene ? static_cast<float>(scene->GetGameTime()) : 0.0f);
    if (object && m_pNode) {
        marks::HangMarkObject(*m_pNode, object);
        // The squares are built along the screen's axes, so the host's rotation must not reach
        // them.
        m_pNode->m_bTranslationOnly = true;
    }
}

void YFCharCondEffect::FillVertices(float t) {
    marks::MarkGeometry geometry;
    if (!marks::FindMarkGeometry(m_strName, geometry))
        return;
    const YFSceneServices* scene = GetSceneServices();
    const YFCamera* camera = scene ? scene->GetCurrentCamera() : nullptr;
    // Without a camera there is no screen to face: the frame keeps what it had.
    if (!camera)
        return;
    // Nothing is cached here, because the icons move and pulse with time even when the camera is
    // still.
    Vector3 right, down;
    marks::ScreenAxes(camera->m_vDirection, right, down);
    const auto n = static_cast<int32_t>(m_codes.size());
    int32_t drawn = 0;
    // The array must have its final size before it is written, so the codes that have a cell are
    // counted first.
    for (const int32_t code : m_codes) {
        Cell cell;
        drawn += GetIconCell(code, cell) == 1 ? 1 : 0;
    }
    yf::LitVertex* v = marks::SizeMarkVertices(geometry, drawn * 6);
    for (int32_t i = 0; i < n && v; ++i) {
        Cell cell;
        // A code without a cell leaves its place on the circle empty.
        if (GetIconCell(m_codes[static_cast<size_t>(i)], cell) != 1)
            continue;
        // The angle divides the circle by the number of codes, not of drawn icons. Codes 2, 12, 5
        // stand at 0, 120 and 240 degrees; 12 has no cell, so 12 vertices are written and the
        // place at 120 stays empty.
        const float theta = static_cast<float>(i) * 6.2831855f / static_cast<float>(n);
        // The side swings between 3.3 and 4.7, and theta shifts the phase so that the icons do not
        // pulse together.
        const float s = 0.7f * std::sin(5.0f * t + theta) + 4.0f;
        const Vector3 c(m_fRadius * std::cos(theta + t), m_fHeight, m_fRadius * std::sin(theta + t));
        // Half a side back along both axes keeps the square centred on its place while it changes
        // size.
        const Vector3 tl = c - (s * 0.5f) * right - (s * 0.5f) * down;
        const Vector3 tr = tl + s * right;
        const Vector3 bl = tl + s * down;
        const Vector3 br = tl + s * right + s * down;
        MakeLitVertex(v[0], tl, cell.u, cell.v, kIconColour);
        MakeLitVertex(v[1], bl, cell.u, cell.v - cell.height, kIconColour);
        MakeLitVertex(v[2], tr, cell.u + cell.width, cell.v, kIconColour);
        marks::AddTriangleCentre(*geometry.array, v);
        MakeLitVertex(v[3], tr, cell.u + cell.width, cell.v, kIconColour);
        MakeLitVertex(v[4], bl, cell.u, cell.v - cell.height, kIconColour);
        MakeLitVertex(v[5], br, cell.u + cell.width, cell.v - cell.height, kIconColour);
        marks::AddTriangleCentre(*geometry.array, v + 3);
        // Advances only past a drawn icon, so the vertices stay without gaps and within the
        // counted size.
        v += 6;
    }
    geometry.array->m_centre = Vector3(0.0f, 17.0f, 0.0f);
}

int32_t YFCharCondEffect::Update() {
    const YFSceneServices* scene = GetSceneServices();
    if (scene)
        FillVertices(static_cast<float>(scene->GetGameTime()));
    return 1;
}
