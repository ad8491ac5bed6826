/*
 * Builds a one-mesh render object in code, hands it to the reference manager under a name, and
 * rewrites its triangles through that name. A caller builds the object once and hangs it on a
 * scene node; to redraw it, the caller finds the geometry, sizes the vertex data, writes the
 * vertices and appends a centre for each triangle. The name links these steps, so it must stay the
 * same from building to tearing down. A separate helper turns a view direction into the screen's
 * axes.
 */
#include "world/characters/mark_object.h"

#include <cmath>
#include <memory>

#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/model/vertex_array.h"
#include "engine/scene/scene_node.h"
#include "engine/scene_services.h"
#include "platform/math/matrix.h"

namespace yf::marks {

namespace {

constexpr const char* kBaseAnim = "base";
constexpr float kThird = 0.33333334f;

YFRenderObjectReferenceManager& References() {
    return YFRenderObjectReferenceManager::Instance();
}

} // namespace

YFRenderObject* BuildMarkObject(const MarkObjectSetup& setup) {
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = setup.modelName;
    // The flags are read from the name, so m_name has to be set first.
    model->ParseNameFlags();
    model->m_matrices.Set(kBaseAnim, YFMatrixItem(math::MatrixIdentity()));
    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_textureFolder = setup.textureFolder;
    mesh->m_textureName = setup.textureName;
    mesh->m_translucent = true;
    mesh->m_wrapTexture = setup.wrapTexture;
    mesh->m_buildDeviceBuffers = false; // rewritten in place, drawn from memory
    mesh->m_useVertexAnim = false;
    mesh->m_pVertexArray = std::make_unique<YFVertexArray>();
    // Without indices, each run of three vertices is one triangle.
    mesh->m_pVertexArray->m_indexed = false;
    mesh->m_pVertexArray->m_centre = setup.centre;
    model->m_meshes.push_back(std::move(mesh));
    model->m_hasTranslucentMesh = true;

    auto object = std::make_unique<YFRenderObject>();
    object->m_name = setup.name;
    object->m_models.push_back(std::move(model));
    // The pointer is taken before Add receives the object; the caller gets it back without owning
    // it.
    YFRenderObject* built = object.get();
    YFRenderObjectReferenceManager& refs = References();
    refs.GetObjects().Add(object.release(), setup.name);
    refs.SetRefCount(refs.GetLandscapeCategory(), setup.name, kBaseAnim, 1);
    const YFSceneServices* scene = GetSceneServices();
    if (scene && scene->AreDeviceObjectsReady())
        built->Restore();
    return built;
}

void TearDownMarkObject(const std::string& name) {
    YFRenderObjectReferenceManager& refs = References();
    const int32_t category = refs.GetLandscapeCategory();
    // BuildMarkObject set this count to 1. Once it is 0, a second call for the same name does
    // nothing.
    if (refs.GetRefCount(category, name, kBaseAnim) > 0) {
        refs.SetRefCount(category, name, kBaseAnim, 0);
        refs.AdjustObject(name);
    }
}

void HangMarkObject(YFSceneNode& node, YFRenderObject* object) {
    node.m_pRenderObject = object;
    node.m_strAnimName = kBaseAnim;
    node.m_nFrame = 0;
}

bool FindMarkGeometry(const std::string& name, MarkGeometry& out) {
    YFRenderObject* object = References().FindObject(name);
    if (!object || object->m_models.empty() || !object->m_models[0])
        return false;
    YFRenderModel& model = *object->m_models[0];
    if (model.m_meshes.empty() || !model.m_meshes[0] || !model.m_meshes[0]->m_pVertexArray)
        return false;
    out.mesh = model.m_meshes[0].get();
    out.array = out.mesh->m_pVertexArray.get();
    return true;
}

LitVertex* SizeMarkVertices(const MarkGeometry& geometry, int32_t vertices) {
    YFVertexArray& array = *geometry.array;
    const size_t bytes = static_cast<size_t>(vertices) * kLitVertexSize;
    // At an unchanged length the old vertices stay, so the caller has to write every one. A
    // changed length moves the buffer and ends earlier vertex pointers. The count must not be
    // negative, since the cast to size_t would make it huge.
    if (array.m_vertexData.size() != bytes) {
        // A fresh buffer of exactly that length; the old one is given back.
        std::vector<uint8_t>(bytes, 0).swap(array.m_vertexData);
    }
    array.m_vertexDataLength = static_cast<int32_t>(bytes);
    geometry.mesh->m_triangleCount = vertices / 3;
    array.m_triangleCentres.clear();
    return vertices > 0 ? reinterpret_cast<LitVertex*>(array.m_vertexData.data()) : nullptr;
}

void AddTriangleCentre(YFVertexArray& array, const LitVertex* t) {
    array.m_triangleCentres.push_back(math::Vector3((t[0].x + t[1].x + t[2].x) * kThird,
                                                    (t[0].y + t[1].y + t[2].y) * kThird,
                                                    (t[0].z + t[1].z + t[2].z) * kThird));
}

void ScreenAxes(const math::Vector3& look, math::Vector3& right, math::Vector3& down) {
    // Looking along (0, 0, 1) gives yaw 0 and pitch 0, so right is (1, 0, 0) and down is (0, -1,
    // 0). Right uses the yaw alone and stays level, while down also follows the pitch.
    const float yaw = 1.5707963f - std::atan2(look.z, look.x);
    right = math::TransformCoord(math::Vector3(1.0f, 0.0f, 0.0f), math::MatrixRotationY(yaw));
    const float pitch = -std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z));
    down = math::TransformCoord(math::Vector3(0.0f, -1.0f, 0.0f),
                                math::MatrixRotationYawPitchRoll(yaw, pitch, 0.0f));
}

} // namespace yf::marks
