/*
 * Walks scene nodes and their model trees, files what is visible into four draw queues and sorts
 * two of them. SubmitNode and SubmitModel call each other: a node submits its model, and a model
 * with an attach point submits the nodes hanging there, with its own world matrix as their parent.
 * A drawn model takes a pooled entry that its queue items point to, so the items hold good only
 * until the next BeginFrame. Per-triangle models go on to SubmitVertexArray, which caches its
 * triangle classes and opaque indices in the vertex array for later frames.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/vertex_array.h"
#include "engine/scene/scene_node.h"

using yf::math::Matrix;
using yf::math::Vector3;

namespace {

constexpr uint8_t kClassUnknown = 0;
constexpr uint8_t kClassOpaque = 1;
constexpr uint8_t kClassTranslucent = 2;
// A vertex counts as opaque from this alpha on.
constexpr uint32_t kOpaqueAlpha = 0xFD;

// Where a model is for depth and camera-side tests: the centre of its first mesh's geometry.
Vector3 ReferencePoint(const YFRenderModel& model) {
    // A model without usable geometry is tested and sorted by its own origin.
    if (model.m_meshes.empty() || !model.m_meshes[0] || !model.m_meshes[0]->m_pVertexArray)
        return Vector3();
    return model.m_meshes[0]->m_pVertexArray->m_centre;
}

// The camera-side flags ("hn", "hs", "he", "hw", "hx") hide a model seen from one side.
void ApplyCameraSide(int32_t rule, const Vector3& p, const Vector3& eye, bool& visible) {
    // Rules 1 to 4 can only clear the flag, so a model that is already hidden stays hidden. Rule 1
    // with the eye at z 10 and the model at z 4 hides it; equal coordinates hide nothing.
    switch (rule) {
    case 1:
        if (eye.z > p.z)
            visible = false;
        break;
    case 2:
        if (eye.z < p.z)
            visible = false;
        break;
    case 3:
        if (eye.x > p.x)
            visible = false;
        break;
    case 4:
        if (eye.x < p.x)
            visible = false;
        break;
    case 5:
        // This overrides a false flag handed down by a parent, and what is submitted below the
        // model inherits the new value.
        visible = true;
        break;
    default:
        break;
    }
}

// The colour sits 24 bytes into the vertex and its top byte is the alpha: 0x80FFFFFF gives 0x80.
// The copy avoids reading a uint32_t through a byte pointer. The vertex number must already be
// checked against the array, as TriangleVertices does.
uint32_t VertexAlpha(const YFVertexArray& array, uint32_t vertex) {
    uint32_t diffuse;
    std::memcpy(&diffuse, array.m_vertexData.data() + vertex * yf::kLitVertexSize + 24, sizeof diffuse);
    return diffuse >> 24;
}

// One corner below the limit makes the triangle translucent: alphas 255, 253, 253 are opaque, 255,
// 255, 252 are not. A triangle the array cannot give counts as translucent too, which leads it to
// the check in SubmitVertexArray that skips it.
uint8_t ClassifyTriangle(const YFVertexArray& array, int32_t t) {
    uint32_t v[3];
    if (!YFSceneRenderer::TriangleVertices(array, t, v))
        return kClassTranslucent;
    for (uint32_t vertex : v)
        if (VertexAlpha(array, vertex) < kOpaqueAlpha)
            return kClassTranslucent;
    return kClassOpaque;
}

// The geometry a mesh shows for a frame of an animation: a vertex-animation frame, or its base.
YFVertexArray* FrameArray(YFRenderMesh& mesh, const std::string& anim, int32_t frame) {
    if (mesh.m_useVertexAnim) {
        if (YFVertexArrayAnim* frames = mesh.m_vertexAnims.Find(anim)) {
            const int32_t n = static_cast<int32_t>(frames->m_frames.size());
            // A frame past the end shows the last one: frame 9 of 5 gives index 4. Without frames
            // k is negative and the base geometry is used.
            const int32_t k = std::min(frame, n - 1);
            if (n >= 1 && k >= 0 && frames->m_frames[static_cast<size_t>(k)])
                return frames->m_frames[static_cast<size_t>(k)].get();
        }
    }
    return mesh.m_pVertexArray.get();
}

// A sort key that keeps the sort's ordering strict even for a depth that is not a number.
float SortDepth(float depth) {
    // NaN compares false with every number and would seem equal to all depths, which breaks the
    // ordering std::sort requires. As minus infinity it goes to the end of the far-to-near queue.
    return std::isnan(depth) ? -std::numeric_limits<float>::infinity() : depth;
}

} // namespace

YFSceneRenderer::YFSceneRenderer() : m_entryPool(1000) {
    m_opaqueSubsetQueue.reserve(10000);
    m_opaqueQueue.reserve(1000);
    m_orderedQueue.reserve(1000);
    m_translucentQueue.reserve(10000);
    m_usedEntries.reserve(1000);
    InitWaterTable();
}

YFSceneRenderer::~YFSceneRenderer() {
    for (YFRenderEntry* entry : m_usedEntries)
        m_entryPool.Return(entry);
    m_usedEntries.clear();
}

void YFSceneRenderer::InitWaterTable() {
    // The table only grows here, so entries beyond the third are kept.
    if (m_waterTable.size() < 3)
        m_waterTable.resize(3);
    m_waterTable[1].m_nKind = 1;
    m_waterTable[1].m_nBlend = 2;
    m_waterTable[2].m_nKind = 2;
    m_waterTable[2].m_nBlend = 3;
}

void YFSceneRenderer::BeginFrame(const Matrix& view, const Vector3& eye) {
    m_opaqueQueue.clear();
    m_orderedQueue.clear();
    m_translucentQueue.clear();
    m_opaqueSubsetQueue.clear();
    // Queue items point at these entries, so the queues must be emptied along with this step; a
    // leftover item would show another model's data once its entry is reused.
    for (YFRenderEntry* entry : m_usedEntries)
        m_entryPool.Return(entry);
    m_usedEntries.clear();
    m_matView = view;
    m_vEye = eye;
}

void YFSceneRenderer::SubmitNode(YFSceneNode* node, const Matrix& matrix, bool visible) {
    // An invisible node ends the walk for its whole subtree. A false `visible` argument does not:
    // the walk goes on, because camera-side rule 5 further down can switch drawing on again.
    if (!node || !node->m_bVisible)
        return;
    node->ComputeWorld(matrix);
    const Matrix world = node->m_matWorld;

    if (YFRenderObject* object = node->m_pRenderObject) {
        // A pointer lets the name switch to the static "base" without copying a string.
        const std::string* anim = &node->m_strAnimName;
        static const std::string s_base = "base";
        if (!object->HasAnimName(*anim))
            anim = &s_base;
        if (!object->m_models.empty() && object->m_models[0]) {
            YFRenderModel* model = object->m_models[0].get();
            // The node as a whole is tested in the space it received, with the model's own matrix.
            YFMatrixItem local;
            // The first matrix found wins: the shown animation's, then "base", then "default".
            // With none of them this test is left out.
            if (model->m_matrices.Get(*anim, local) || model->m_matrices.Get("base", local) ||
                model->m_matrices.Get("default", local)) {
                const Vector3 p = yf::math::TransformCoord(ReferencePoint(*model), local.m_matrix * matrix);
                // The outcome also reaches the child nodes below, because the flag is this call's
                // own copy. SubmitModel applies the same rule once more with the model's world
                // position.
                ApplyCameraSide(model->m_cameraSideVisibility, p, m_vEye, visible);
            }
            SubmitModel(node, model, *anim, world, node->m_nFrame, visible);
        }
    }

    for (YFSceneNode* child : node->GetChildren())
        if (child)
            SubmitNode(child, node->MatrixForChild(*child, matrix), visible);
}

void YFSceneRenderer::SubmitObject(YFRenderObject* object, const std::string& anim, const Matrix& matrix,
                                   int32_t frame) {
    if (!object)
        return;
    static const std::string s_base = "base";
    const std::string& shown = object->HasAnimName(anim) ? anim : s_base;
    if (!object->m_models.empty() && object->m_models[0])
        SubmitModel(nullptr, object->m_models[0].get(), shown, matrix, frame, true);
}

void YFSceneRenderer::SubmitModel(YFSceneNode* node, YFRenderModel* model, const std::string& anim,
                                  const Matrix& parent, int32_t frame, bool visible) {
    if (!model || model->m_hidden)
        return;
    Matrix local;
    // Without a matrix for the frame the whole branch is left out, since attached nodes and child
    // models are placed relative to it.
    if (!model->GetFrameMatrix(anim, frame, &local))
        return;
    // The left factor applies first: from model space to the parent's space, then to the world.
    const Matrix world = local * parent;
    const Vector3 reference = ReferencePoint(*model);
    ApplyCameraSide(model->m_cameraSideVisibility, yf::math::TransformCoord(reference, world), m_vEye,
                    visible);

    bool hostHidden = false;
    bool childrenHidden = false;
    // Attached nodes are submitted before the host is filed, because their attach mode decides
    // whether the host is drawn at all. One child with a hiding mode is enough.
    if (node && !model->m_attachPoint.empty()) {
        const int32_t count = node->CollectChildrenAt(model->m_attachPoint);
        for (int32_t i = 0; i < count; ++i) {
            YFSceneNode* child = node->GetCollectedChild(i);
            if (!child)
                continue;
            SubmitNode(child, world, visible);
            if (child->m_nAttachMode == YFSceneNode::kAttachHideHost) {
                hostHidden = true;
            } else if (child->m_nAttachMode == YFSceneNode::kAttachHideHostSubtree) {
                hostHidden = true;
                childrenHidden = true;
            }
        }
    }

    // A model that is not drawn takes no entry, yet its children are still visited below with the
    // same flag.
    if (!hostHidden && visible) {
        YFRenderEntry* entry = m_entryPool.Acquire();
        entry->m_pModel = model;
        entry->m_strAnimName = anim;
        entry->m_nFrame = frame;
        // Recording the entry here is what lets BeginFrame or the destructor return it to the
        // pool.
        m_usedEntries.push_back(entry);
        entry->m_fDepth = yf::math::TransformCoord(reference, world * m_matView).z;
        entry->m_matWorld = world;

        // One translucent mesh marks the whole model. The result is stored in the model because
        // DrawModelEntry reads it to decide about depth writing.
        bool hasTranslucent = false;
        for (const auto& mesh : model->m_meshes)
            if (mesh && (mesh->m_translucent || mesh->m_textureAlpha))
                hasTranslucent = true;
        model->m_hasTranslucentMesh = hasTranslucent;

        // A draw order outranks the per-triangle split: a model with both flags is filed whole
        // into the ordered queue.
        if (model->m_translucentPerTriangle && !model->m_hasDrawOrder) {
            SubmitTriangles(model, entry);
        } else if (!model->m_meshes.empty()) {
            const YFRenderQueueItem item{
                YFRenderQueueItem::kModel, model, entry, nullptr, nullptr, 0, entry->m_fDepth};
            if (model->m_hasDrawOrder)
                m_orderedQueue.push_back(item);
            else if (hasTranslucent)
                m_translucentQueue.push_back(item);
            else
                m_opaqueQueue.push_back(item);
        }
    }

    if (childrenHidden)
        return;
    for (const auto& child : model->m_children)
        if (child)
            SubmitModel(node, child.get(), anim, world, frame, visible);
}

void YFSceneRenderer::SubmitTriangles(YFRenderModel* model, YFRenderEntry* entry) {
    // Triangle centres are in model space, so one combined matrix per entry takes them straight to
    // view space.
    const Matrix modelView = entry->m_matWorld * m_matView;
    for (const auto& mesh : model->m_meshes) {
        if (!mesh)
            continue;
        if (YFVertexArray* array = FrameArray(*mesh, entry->m_strAnimName, entry->m_nFrame))
            SubmitVertexArray(model, entry, array, mesh.get(), modelView);
    }
}

// Splits the mesh's triangles: each translucent one gets its own queue item and depth, while the
// opaque ones share one item and an index list. With m_textureAlpha set no triangle is classed as
// opaque, because the texture may be transparent where the vertices are not.
void YFSceneRenderer::SubmitVertexArray(YFRenderModel* model, YFRenderEntry* entry, YFVertexArray* array,
                                        YFRenderMesh* mesh, const Matrix& modelView) {
    const int32_t triangles = mesh->m_triangleCount;
    if (triangles < 1)
        return;
    // The classes live in the array, so a triangle's vertex alphas are read only while its class
    // is unknown. Code that changes those alphas later must clear the classes and m_opaqueIndices,
    // or the old split stays in use.
    std::vector<uint8_t>& classes = array->m_triangleClasses;
    int32_t opaque = 0;
    for (int32_t t = 0; t < triangles; ++t) {
        if (!mesh->m_textureAlpha) {
            uint8_t cls =
                static_cast<size_t>(t) < classes.size() ? classes[static_cast<size_t>(t)] : kClassUnknown;
            if (cls == kClassUnknown) {
                cls = ClassifyTriangle(*array, t);
                // Growing ten at a time saves resizes: triangle 0 makes room for 0 to 9, triangle
                // 10 for 10 to 19.
                if (classes.size() <= static_cast<size_t>(t))
                    classes.resize(static_cast<size_t>(t) + 10, kClassUnknown);
                classes[static_cast<size_t>(t)] = cls;
            }
            if (cls == kClassOpaque) {
                ++opaque;
                continue;
            }
        }
        // A triangle the array cannot give, or without a centre, has nothing to draw or sort by.
        uint32_t vertices[3];
        if (static_cast<size_t>(t) >= array->m_triangleCentres.size() ||
            !TriangleVertices(*array, t, vertices))
            continue;
        const float depth =
            yf::math::TransformCoord(array->m_triangleCentres[static_cast<size_t>(t)], modelView).z;
        // At or behind the eye plane the triangle is dropped.
        if (depth > 0.0f)
            m_translucentQueue.push_back({YFRenderQueueItem::kTriangle, model, entry, array, mesh, t, depth});
    }
    if (opaque == 0)
        return;

    // The opaque triangles' indices, once per array. Arrays without indices get a list naming
    // their vertices, so that their opaque part can be drawn the same way.
    if (array->m_opaqueIndices.empty() && (array->m_indexed || array->VertexCount() <= 65536)) {
        std::vector<uint16_t> indices;
        indices.reserve(static_cast<size_t>(opaque) * 3);
        for (int32_t t = 0; t < triangles; ++t) {
            uint32_t v[3];
            if (static_cast<size_t>(t) >= classes.size() || classes[static_cast<size_t>(t)] != kClassOpaque ||
                !TriangleVertices(*array, t, v))
                continue;
            // The narrowing loses nothing: indexed arrays already hold 16-bit numbers, and the
            // others have at most 65536 vertices, so 65535 is the highest.
            for (uint32_t vertex : v)
                indices.push_back(static_cast<uint16_t>(vertex));
        }
        if (!indices.empty()) {
            // The length is in bytes: 4 opaque triangles give 12 indices and 24 bytes, which
            // DrawOpaqueSubset divides by 6 to get 4 again.
            array->m_opaqueIndexLength = static_cast<int32_t>(indices.size() * 2);
            array->m_opaqueIndices = std::move(indices);
        }
    }
    // The depth stays 0 because this queue is not sorted. Its items are known by the queue they
    // are in, not by their kind.
    m_opaqueSubsetQueue.push_back({YFRenderQueueItem::kModel, model, entry, array, mesh, 0, 0.0f});
}

bool YFSceneRenderer::TriangleVertices(const YFVertexArray& array, int32_t t, uint32_t out[3]) {
    if (t < 0)
        return false;
    const uint32_t vertexCount = static_cast<uint32_t>(array.VertexCount());
    if (vertexCount == 0)
        return false;
    // Triangle t owns positions 3t to 3t + 2, so triangle 2 uses 6, 7 and 8. When indexed it needs
    // (6 + 3) * 2 = 18 bytes of index data. On a false return `out` may be partly written and must
    // not be read.
    const size_t first = static_cast<size_t>(t) * 3;
    if (array.m_indexed) {
        if (array.m_indexData.size() < (first + 3) * 2)
            return false;
        for (size_t i = 0; i < 3; ++i) {
            uint16_t index;
            std::memcpy(&index, array.m_indexData.data() + (first + i) * 2, sizeof index);
            if (index >= vertexCount)
                return false;
            out[i] = index;
        }
        return true;
    }
    if (first + 3 > vertexCount)
        return false;
    for (size_t i = 0; i < 3; ++i)
        out[i] = static_cast<uint32_t>(first + i);
    return true;
}

void YFSceneRenderer::SortQueues() {
    // std::sort does not keep the submission order of equal items, so models with the same draw
    // order may come out either way round.
    std::sort(m_orderedQueue.begin(), m_orderedQueue.end(),
              [](const YFRenderQueueItem& a, const YFRenderQueueItem& b) {
                  return a.m_pModel->m_drawOrder < b.m_pModel->m_drawOrder;
              });
    // Beyond the blending order, DrawTriangleBatch depends on this sort: it merges only neighbours
    // in the sorted queue.
    std::sort(m_translucentQueue.begin(), m_translucentQueue.end(),
              [](const YFRenderQueueItem& a, const YFRenderQueueItem& b) {
                  return SortDepth(a.m_fDepth) > SortDepth(b.m_fDepth);
              });
}
