/*
 * Builds the fading ribbon that trails a swung weapon. Collecting replays the character's motion
 * in fixed time steps and walks its scene nodes and their models, adding marker corners to the
 * tracks in m_points. Building then smooths the first and last track, works out a colour per point
 * and frame, and lists the render object under the effect's unique name. Updating picks the frame
 * from the motion time and finds that object again by name. Points and colours are baked into the
 * vertices, so both must be set before building.
 */
#include "world/effects/zanzou_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/model/vertex_array.h"
#include "engine/scene/scene_node.h"
#include "engine/scene_services.h"
#include "runtime/run_log.h"
#include "world/characters/character_object.h"
#include "world/effects/subdivide_curve.h"

using yf::math::Matrix;
using yf::math::Vector3;

namespace {

constexpr const char* kBaseAnim = "base";
constexpr int32_t kPiecesPerSnapshot = 4;
// Snapshots beyond these make no point of a ribbon of 16-bit indices.
constexpr int32_t kMaxSnapshots = 8192;
// The effect ends after 3 seconds: later frames of the flip-book are never shown.
constexpr double kMaxFrames = 91.0;

YFRenderObjectReferenceManager& References() {
    return YFRenderObjectReferenceManager::Instance();
}

void AppendVertex(std::vector<uint8_t>& data, const Vector3& p, uint32_t color) {
    yf::LitVertex v;
    MakeLitVertex(v, p, 0.0f, 0.0f, color);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
    data.insert(data.end(), bytes, bytes + sizeof v);
}

void AppendTriangle(YFVertexArray& array, uint16_t a, uint16_t b, uint16_t c, const Vector3* points) {
    for (const uint16_t i : {a, b, c}) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&i);
        array.m_indexData.insert(array.m_indexData.end(), bytes, bytes + 2);
    }
    array.m_triangleCentres.push_back((points[0] + points[1] + points[2]) * (1.0f / 3.0f));
}

} // namespace

// ---- Collector ----

void YFZanzouCollector::Collect(YFCharacterObject& character, double start, double duration) {
    for (auto& track : m_points)
        track.clear();
    m_nPointsPerSnapshot = 0;
    // Written as a negation so that a NaN duration ends here too.
    if (!(duration > 0.0))
        return;
    // Counted in whole snapshots, so that neither a large start nor a long span runs away.
    int32_t snapshots = 0;
    // The test is on the offset, so 0.05 seconds give two poses, at 0 and about 0.033.
    for (double d = 0.0; d < duration && snapshots < kMaxSnapshots;
         d += YFZanzouEffect::kSnapshot, ++snapshots) {
        character.Update(start + d, false);
        TraverseNode(character.GetMainNode(), yf::math::MatrixIdentity(), true);
    }
}

void YFZanzouCollector::TraverseNode(YFSceneNode* node, const Matrix& parentMatrix, bool isRoot) {
    if (!node)
        return;
    // The root's own local matrix is left out, which makes the recorded points relative to the
    // main node.
    const Matrix world = isRoot ? parentMatrix : node->m_matLocal * parentMatrix;
    if (YFRenderObject* object = node->m_pRenderObject) {
        const std::string& anim =
            object->HasAnimName(node->m_strAnimName) ? node->m_strAnimName : std::string(kBaseAnim);
        if (!object->m_models.empty() && object->m_models[0])
            CollectModel(node, *object->m_models[0], anim, world, node->m_nFrame);
    }
    for (YFSceneNode* child : node->GetChildren())
        TraverseNode(child, world, false);
}

void YFZanzouCollector::CollectModel(YFSceneNode* node, YFRenderModel& model, const std::string& anim,
                                     const Matrix& parentMatrix, int32_t frame) {
    // A hidden marker model still marks: only other hidden models are passed over.
    if (model.m_hidden && !model.m_afterImage)
        return;
    Matrix local;
    // Without a matrix for this animation and frame the whole model subtree is dropped, attached
    // nodes included.
    if (!model.GetFrameMatrix(anim, frame, &local))
        return;
    const Matrix world = local * parentMatrix;

    bool ownPoints = true;
    bool childModels = true;
    if (node && !model.m_attachPoint.empty()) {
        // Copied out before the recursion, which collects on the nodes it visits, so the list
        // being walked stays put.
        std::vector<YFSceneNode*> attached;
        const int32_t count = node->CollectChildrenAt(model.m_attachPoint);
        for (int32_t i = 0; i < count; ++i)
            attached.push_back(node->GetCollectedChild(i));
        for (YFSceneNode* child : attached) {
            if (!child)
                continue;
            TraverseNode(child, world, false);
            // What hangs here is walked in either case; the mode then decides what the host loses:
            // its own points, or those and its child models. One such child is enough.
            if (child->m_nAttachMode == YFSceneNode::kAttachHideHost) {
                ownPoints = false;
            } else if (child->m_nAttachMode == YFSceneNode::kAttachHideHostSubtree) {
                ownPoints = false;
                childModels = false;
            }
        }
    }

    if (ownPoints && model.m_afterImage && !model.m_meshes.empty() && model.m_meshes[0]) {
        const YFVertexArray* array = model.m_meshes[0]->m_pVertexArray.get();
        const size_t indexBytes = array ? array->m_indexData.size() : 0;
        if (array && array->VertexCount() > 0 && indexBytes > 1) {
            // The first marker model fixes the count: 4 index bytes give 2 points, 6 or more give
            // 3. A later model with fewer indices adds to fewer tracks, which is why Build goes by
            // the shortest.
            if (m_nPointsPerSnapshot == 0)
                m_nPointsPerSnapshot = indexBytes < 6 ? static_cast<int32_t>(indexBytes / 2) : 3;
            const auto* vertices = reinterpret_cast<const yf::LitVertex*>(array->m_vertexData.data());
            for (int32_t k = 0; k < m_nPointsPerSnapshot && k < array->IndexCount(); ++k) {
                const uint16_t i = array->IndexAt(k);
                Vector3 p;
                if (i < array->VertexCount())
                    p = Vector3(vertices[i].x, vertices[i].y, vertices[i].z);
                m_points[static_cast<size_t>(k)].push_back(yf::math::TransformCoord(p, world));
            }
        }
    }
    if (!childModels)
        return;
    for (const auto& child : model.m_children)
        if (child)
            CollectModel(node, *child, anim, world, frame);
}

// ---- Effect ----

YFZanzouEffect::YFZanzouEffect() : m_strName(MakeUniqueEffectName("zanzou")) {}

YFZanzouEffect::~YFZanzouEffect() {
    TearDown();
}

// Does nothing while no object is listed, so the destructor and a repeated Build can both call it.
void YFZanzouEffect::TearDown() {
    if (!m_bBuilt)
        return;
    YFRenderObjectReferenceManager& refs = References();
    refs.SetRefCount(refs.GetEffectCategory(), m_strName, kBaseAnim, 0);
    refs.AdjustObject(m_strName);
    m_bBuilt = false;
}

void YFZanzouEffect::Build(int32_t frameCount) {
    TearDown();
    const int32_t p = m_collector.m_nPointsPerSnapshot;
    size_t e = 0;
    for (int32_t k = 0; k < p; ++k)
        e = k == 0 ? m_collector.m_points[0].size()
                   : std::min(e, m_collector.m_points[static_cast<size_t>(k)].size());
    // One marker point has no second edge to stretch a ribbon to. A single snapshot does pass: m
    // is then 1 and the ribbon has no triangles.
    if (p <= 1 || e == 0)
        return;
    const auto& far = m_collector.m_points[0];
    const auto& near = m_collector.m_points[static_cast<size_t>(p - 1)];
    std::vector<Vector3> a, b;
    SubdivideCurve(std::vector<Vector3>(far.begin(), far.begin() + static_cast<std::ptrdiff_t>(e)), &a,
                   kPiecesPerSnapshot);
    SubdivideCurve(std::vector<Vector3>(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(e)), &b,
                   kPiecesPerSnapshot);
    // 16-bit indices bound the ribbon.
    const size_t m = std::min({a.size(), b.size(), size_t{32768}});
    // Each gap between neighbouring points takes two triangles: 4 snapshots smooth to 3 * 4 + 1 =
    // 13 points and 24 triangles.
    const auto triangles = static_cast<int32_t>(2 * m - 2);

    std::vector<float> speed(m, 0.0f);
    // The starting value keeps the division below defined when the weapon stood still.
    float maxSq = 0.0001f;
    for (size_t j = 0; j + 1 < m; ++j) {
        speed[j] = yf::math::LengthSq(a[j + 1] - a[j]);
        maxSq = std::max(maxSq, speed[j]);
    }

    auto anim = std::make_unique<YFVertexArrayAnim>();
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        auto array = std::make_unique<YFVertexArray>();
        array->m_indexed = true;
        array->m_vertexData.reserve(m * 2 * yf::kLitVertexSize);
        for (size_t j = 0; j < m; ++j) {
            // The faster the blade moved here, the brighter; visible one frame after it passed,
            // brightest ten frames later, gone after twenty.
            const auto h = static_cast<int32_t>(std::min(1.0f, 4.0f * speed[j] / maxSq) * 255.0f);
            // Four points belong to one snapshot: point 9 was passed at snapshot 2 and is lit in
            // frames 3 to 21.
            const auto passed = static_cast<int32_t>(j) / kPiecesPerSnapshot;
            uint32_t color = 0;
            if (passed < frame) {
                const int32_t age = frame - passed;
                // The speeds are squared, so half the top speed already gives h = 255 and a
                // quarter of it gives 63. With h = 255 the alpha is 25 at age 1, 127 at age 5, 255
                // at age 10 and 25 again at age 19. The far colour needs a zero top byte for this
                // alpha to come through the OR unchanged.
                int32_t alpha = -1;
                if (age >= 1 && age <= 9)
                    alpha = age * h / 10;
                else if (age >= 10 && age <= 19)
                    alpha = (20 - age) * h / 10;
                if (alpha >= 0)
                    color = m_dwFarColor | (static_cast<uint32_t>(alpha) << 24);
            }
            AppendVertex(array->m_vertexData, a[j], color);
            AppendVertex(array->m_vertexData, b[j], m_dwNearColor);
        }
        for (size_t j = 0; j + 1 < m; ++j) {
            // Even vertices lie on the far edge, odd ones on the near edge; for j = 0 the
            // triangles are 0, 1, 3 and 0, 3, 2, sharing the diagonal from 0 to 3.
            const auto v = static_cast<uint16_t>(2 * j);
            const Vector3 first[3] = {a[j], b[j], b[j + 1]};
            AppendTriangle(*array, v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 3), first);
            const Vector3 second[3] = {a[j], b[j + 1], a[j + 1]};
            AppendTriangle(*array, v, static_cast<uint16_t>(v + 3), static_cast<uint16_t>(v + 2), second);
        }
        array->m_vertexDataLength = static_cast<int32_t>(array->m_vertexData.size());
        array->m_indexDataLength = static_cast<int32_t>(array->m_indexData.size());
        anim->m_frames.push_back(std::move(array));
    }

    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_translucent = true;
    mesh->m_wrapTexture = true;
    mesh->m_buildDeviceBuffers = true;
    mesh->m_useVertexAnim = true;
    mesh->m_triangleCount = triangles;
    mesh->m_vertexAnims.Add(anim.release(), kBaseAnim);
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = "zanzou_yf_gw_pd_tp_fy";
    model->ParseNameFlags();
    model->m_matrices.Set(kBaseAnim, YFMatrixItem(yf::math::MatrixIdentity()));
    model->m_meshes.push_back(std::move(mesh));
    auto object = std::make_unique<YFRenderObject>();
    object->m_name = m_strName;
    object->m_models.push_back(std::move(model));
    const YFSceneServices* scene = GetSceneServices();
    if (scene && scene->AreDeviceObjectsReady())
        object->Restore();
    YFRenderObjectReferenceManager& refs = References();
    refs.GetObjects().Add(object.release(), m_strName);
    m_bBuilt = true;
    refs.SetRefCount(refs.GetEffectCategory(), m_strName, kBaseAnim, 1);
    yf::WriteRunLog("afterimage " + m_strName + " points " + std::to_string(m) + " frames " +
                    std::to_string(frameCount));
}

int32_t YFZanzouEffect::Update() {
    if (m_bFinished)
        return 1;
    const YFSceneServices* scene = GetSceneServices();
    const double elapsed = (scene ? scene->GetMotionTime() : 0.0) - static_cast<double>(m_fTime);
    // Checked before the node, so an effect without a node still ends. At exactly 3.0 seconds it
    // still shows frame 90, the last of the 91 that kMaxFrames allows.
    if (elapsed > kLifetime) {
        m_bFinished = true;
        return 1;
    }
    YFSceneNode* node = GetNode();
    if (!node)
        return -1;
    node->m_nFrame = static_cast<int32_t>(elapsed * 30.0);
    node->m_pRenderObject = References().FindObject(m_strName);
    node->m_strAnimName = kBaseAnim;
    return 1;
}

YFEffectObject* MakeAfterImage(YFCharacterObject& character, double start, double duration) {
    auto effect = std::make_unique<YFZanzouEffect>();
    effect->m_dwFarColor = character.m_dwWeaponFarColor;
    effect->m_dwNearColor = character.m_dwWeaponNearColor;
    effect->m_fTime = static_cast<float>(start);
    effect->m_collector.Collect(character, start, duration);
    // A swing of 0.5 seconds gets 40 + 15 = 55 frames, enough for its last stretch to fade; 2
    // seconds would give 100 and are cut to 91. The clamp works on doubles, so a huge duration
    // cannot overflow the conversion.
    effect->Build(static_cast<int32_t>(std::clamp(40.0 + std::trunc(30.0 * duration), 0.0, kMaxFrames)));
    return effect.release();
}
