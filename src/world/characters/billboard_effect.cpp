/*
 * Shows one cell of a picture on a rectangle that keeps facing the camera. Build takes a texture
 * reference, replaces the object registered under this effect's unique name and hangs it on the
 * node, but writes no corners. Update then calls FillVertices each frame, which writes six
 * vertices when the cached look direction no longer matches the camera's. The valid flag ties the
 * two together: Build clears it, and a completed fill sets it.
 */
#include "world/characters/billboard_effect.h"

#include "engine/camera/camera.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/texture_manager.h"
#include "engine/scene_services.h"
#include "world/characters/mark_object.h"

namespace {

namespace marks = yf::marks;
using yf::math::Vector3;

YFTextureManager* Textures() {
    return YFRenderObjectReferenceManager::Instance().GetTextureManager();
}

} // namespace

YFBillboardEffect::YFBillboardEffect() : m_strName(MakeUniqueEffectName("billboard")) {}

YFBillboardEffect::~YFBillboardEffect() {
    if (YFTextureManager* textures = Textures()) {
        // Id 0 means no reference was taken, so there is nothing to give back.
        if (m_nTextureId != 0)
            textures->ReleaseTexture(m_nTextureId);
        marks::TearDownMarkObject(m_strName);
    }
}

void YFBillboardEffect::Build(const std::string& texturePath, const std::string& textureFile, float anchorX,
                              float anchorY, float anchorZ, float width, float height, float rightOffset,
                              float downOffset, float cellX, float cellY, float cellWidth, float cellHeight) {
    m_strTexturePath = texturePath;
    m_strTextureFile = textureFile;
    m_vAnchor = Vector3(anchorX, anchorY, anchorZ);
    m_fWidth = width;
    m_fHeight = height;
    m_fRightOffset = rightOffset;
    m_fDownOffset = downOffset;
    m_fCellX = cellX;
    m_fCellY = cellY;
    m_fCellWidth = cellWidth;
    m_fCellHeight = cellHeight;
    YFTextureManager* textures = Textures();
    if (!textures)
        return;
    // A second build gives the first picture's reference back.
    if (m_nTextureId != 0)
        textures->ReleaseTexture(m_nTextureId);
    m_nTextureId = textures->LoadTexture(m_strTextureFile, m_strTexturePath, 0);
    // The new object has no corners yet. If the flag stayed set, a camera that had not turned
    // would make FillVertices return early and leave the rectangle empty.
    m_bGeometryValid = false;
    marks::TearDownMarkObject(m_strName);
    m_pVertexArray = nullptr;
    marks::MarkObjectSetup setup;
    setup.name = m_strName;
    setup.modelName = "billboard_yf_pd_fy";
    setup.textureFolder = m_strTexturePath;
    setup.textureName = m_strTextureFile;
    setup.wrapTexture = false;
    YFRenderObject* object = marks::BuildMarkObject(setup);
    if (!object || !m_pNode)
        return;
    marks::MarkGeometry geometry;
    if (marks::FindMarkGeometry(m_strName, geometry))
        m_pVertexArray = geometry.array;
    marks::HangMarkObject(*m_pNode, object);
    // The corners are already laid along the screen's axes, so a rotation taken from the host
    // would turn the rectangle away from the camera.
    m_pNode->m_bTranslationOnly = true;
}

void YFBillboardEffect::FillVertices(float) {
    YFTextureManager* textures = Textures();
    if (!textures)
        return;
    marks::MarkGeometry geometry;
    if (!marks::FindMarkGeometry(m_strName, geometry))
        return;
    const YFSceneServices* scene = GetSceneServices();
    const YFCamera* camera = scene ? scene->GetCurrentCamera() : nullptr;
    // Without a camera there is no screen to face: the frame keeps what it had.
    if (!camera)
        return;
    const Vector3 d = camera->m_vDirection;
    // The axes depend on the look direction alone, so a camera that moves without turning needs no
    // rewrite. A size, offset or cell changed directly in the fields shows only after the next
    // turn or Build.
    if (m_bGeometryValid && d == m_vCachedLookDir)
        return;
    yf::LitVertex* v = marks::SizeMarkVertices(geometry, 6);
    Vector3 right, down;
    marks::ScreenAxes(d, right, down);
    // With a right offset of 2.2, a down offset of -2.5 and a height of 2.5, the rectangle starts
    // 2.2 to the right of the anchor and its bottom edge lies level with it.
    const Vector3 tl = m_vAnchor + m_fRightOffset * right + m_fDownOffset * down;
    const Vector3 tr = tl + m_fWidth * right;
    const Vector3 bl = tl + m_fHeight * down;
    const Vector3 br = tl + m_fWidth * right + m_fHeight * down;
    int32_t w = 0, h = 0;
    if (!textures->GetTextureInfo(m_nTextureId, nullptr, nullptr, nullptr, nullptr, &w, &h) || w <= 0 ||
        h <= 0) {
        // A picture of unknown size counts as 10 x 10, which keeps the divisions below away from
        // zero.
        w = 10;
        h = 10;
    }
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float uL = m_fCellX / W, uR = (m_fCellX + m_fCellWidth) / W;
    // v runs upwards from the picture's bottom edge while cells are counted from the top. In a 128
    // x 128 picture the 32 x 32 cell at (32, 0) gives u 0.25 to 0.5 and v 1 down to 0.75.
    const float vT = 1.0f - m_fCellY / H, vB = 1.0f - (m_fCellY + m_fCellHeight) / H;
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    MakeLitVertex(v[0], tl, uL, vT, kWhite);
    MakeLitVertex(v[1], bl, uL, vB, kWhite);
    MakeLitVertex(v[2], tr, uR, vT, kWhite);
    marks::AddTriangleCentre(*geometry.array, v);
    MakeLitVertex(v[3], tr, uR, vT, kWhite);
    MakeLitVertex(v[4], bl, uL, vB, kWhite);
    MakeLitVertex(v[5], br, uR, vB, kWhite);
    marks::AddTriangleCentre(*geometry.array, v + 3);
    geometry.array->m_centre = Vector3(0.0f, 0.0f, 0.0f);
    // Stored only after a complete write, so a frame that returned early is tried again.
    m_vCachedLookDir = d;
    m_bGeometryValid = true;
}

int32_t YFBillboardEffect::Update() {
    const YFSceneServices* scene = GetSceneServices();
    if (scene)
        FillVertices(static_cast<float>(scene->GetGameTime()));
    return 1;
}
