/*
 * Draws a route as a strip of textured quads whose opacity pulses. Build derives the shape from
 * the two points, puts a one-mesh render object into the shared object list under the strip's own
 * unique name and writes the first geometry; Update then rewrites the triangles with the game
 * time. BuildGeometry looks the object up by that name, so the object must be listed before it can
 * be filled. The destructor, and a second Build, give up the old object through its reference
 * count.
 */
#include "screens/world_map_route.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/model/vertex_array.h"
#include "engine/root/engine.h"
#include "platform/math/matrix.h"

namespace {

using yf::math::Vector3;

constexpr const char* kBaseAnim = "base";
constexpr float kOneFifteenth = 0.06666667f;

YFRenderObjectReferenceManager& References() {
    return YFRenderObjectReferenceManager::Instance();
}

// The vertex array of the listed object's first mesh, with the mesh; false when any is missing.
bool FindGeometry(const std::string& name, YFRenderMesh** mesh, YFVertexArray** array) {
    YFRenderObject* object = References().FindObject(name);
    if (!object || object->m_models.empty() || !object->m_models[0])
        return false;
    YFRenderModel& model = *object->m_models[0];
    if (model.m_meshes.empty() || !model.m_meshes[0] || !model.m_meshes[0]->m_pVertexArray)
        return false;
    *mesh = model.m_meshes[0].get();
    *array = (*mesh)->m_pVertexArray.get();
    return true;
}

// One quad (A, B, C, D) as the triangles (A, B, C) and (D, A, C).
struct Corner {
    Vector3 p;
    float u, v;
};

// Corners are written out per triangle, six vertices to a quad, as the array has no indices; each
// triangle also gets the mean of its corners as its centre.
void AddQuad(const Corner (&q)[4], uint32_t colour, std::vector<yf::LitVertex>* vertices,
             std::vector<Vector3>* centres) {
    const int order[2][3] = {{0, 1, 2}, {3, 0, 2}};
    for (const auto& triangle : order) {
        Vector3 sum;
        for (int k : triangle) {
            yf::LitVertex vertex;
            MakeLitVertex(vertex, q[k].p, q[k].u, q[k].v, colour);
            vertices->push_back(vertex);
            sum = sum + q[k].p;
        }
        centres->push_back(sum * 0.33333334f);
    }
}

} // namespace

YFQmWorldMapRoute::YFQmWorldMapRoute() : m_strName(MakeUniqueEffectName("wmap_route")) {
    if (const YF3DEngine* engine = Get3DEngine())
        m_fStartTime = static_cast<float>(engine->GetGameTime());
}

YFQmWorldMapRoute::~YFQmWorldMapRoute() {
    UnloadRenderObject();
}

void YFQmWorldMapRoute::UnloadRenderObject() {
    YFRenderObjectReferenceManager& refs = References();
    const int32_t category = refs.GetEffectCategory();
    // Before the first Build no count is held under this name, so there is nothing to unload.
    if (refs.GetRefCount(category, m_strName, kBaseAnim) > 0) {
        refs.SetRefCount(category, m_strName, kBaseAnim, 0);
        refs.AdjustObject(m_strName);
    }
}

YFQmWorldMapRoute::Shape YFQmWorldMapRoute::MakeShape(const Vector3& start, const Vector3& end) {
    Shape shape;
    shape.start = start;
    // Equal points would give length 0 and a division by it below; moved apart they are about 17.3
    // units from each other.
    const Vector3 to = end == start ? start + Vector3(10.0f, 10.0f, 10.0f) : end;
    const Vector3 delta = to - start;
    shape.length = yf::math::Length(delta);
    shape.direction = delta * (1.0f / shape.length);
    // For a level direction this is the level vector at right angles to it: (1, 0, 0) gives (0, 0,
    // -1).
    shape.side = Vector3(shape.direction.z, shape.direction.y, -shape.direction.x);
    // 16 units at either end are kept free of middle segments. A length of 100 leaves 68, and 68 /
    // 15 rounded up gives 5 segments; up to a length of 32 there are none.
    const double over = std::max(0.0, static_cast<double>(shape.length) - 32.0);
    shape.segments = static_cast<int32_t>(std::ceil(over * static_cast<double>(kOneFifteenth)));
    return shape;
}

uint32_t YFQmWorldMapRoute::PulseAlpha(float t) {
    // A triangle wave: 127 at t = 0, 191 at 0.5, 255 at 1 and 191 again at 1.5. The peak of 255
    // still fits the top byte of the colour.
    const float phase = std::fmod(t, 2.0f);
    const float rise = phase < 1.0f ? phase : 2.0f - phase;
    return 127u + static_cast<uint32_t>(static_cast<int32_t>(128.0f * rise));
}

void YFQmWorldMapRoute::WriteTriangles(const Shape& shape, uint32_t colour,
                                       std::vector<yf::LitVertex>* vertices, std::vector<Vector3>* centres) {
    const Vector3& S = shape.start;
    const Vector3& d = shape.direction;
    const Vector3& s = shape.side;
    const int32_t n = shape.segments;
    // The segments are sized to fill the middle exactly: 68 units in 5 segments make steps of
    // 13.6. The test avoids a division by 0.
    const float step = n > 0 ? (shape.length - 32.0f) / static_cast<float>(n) : 0.0f;
    // The k-th joint of the middle: P(0) lies 16 units from the start and, when there are
    // segments, P(n) lies 16 units before the end.
    auto P = [&](int32_t k) { return S + (16.0f + static_cast<float>(k) * step) * d; };
    // Start piece, 10 wide.
    AddQuad({{S + 16.0f * d + 5.0f * s, 0.5f, 0.0f},
             {S + 6.0f * d + 5.0f * s, 0.0f, 0.0f},
             {S + 6.0f * d - 5.0f * s, 0.0f, 0.5f},
             {S + 16.0f * d - 5.0f * s, 0.5f, 0.5f}},
            colour, vertices, centres);
    // Middle segments, 14 wide.
    for (int32_t k = 0; k < n; ++k) {
        // Each segment repeats the quarter of the picture with u up to 0.5 and v from 0.5; the
        // start and end pieces take the two quarters with v up to 0.5.
        AddQuad({{P(k + 1) + 7.0f * s, 0.5f, 0.5f},
                 {P(k) + 7.0f * s, 0.0f, 0.5f},
                 {P(k) - 7.0f * s, 0.0f, 1.0f},
                 {P(k + 1) - 7.0f * s, 0.5f, 1.0f}},
                colour, vertices, centres);
    }
    // End piece, 10 wide.
    const Vector3 e = P(n);
    AddQuad({{e + 10.0f * d + 5.0f * s, 1.0f, 0.0f},
             {e + 5.0f * s, 0.5f, 0.0f},
             {e - 5.0f * s, 0.5f, 0.5f},
             {e + 10.0f * d - 5.0f * s, 1.0f, 0.5f}},
            colour, vertices, centres);
}

void YFQmWorldMapRoute::Build(float time, const Vector3& start, const Vector3& end) {
    m_fStartTime = time;
    m_vStart = start;
    m_vEnd = end == start ? start + Vector3(10.0f, 10.0f, 10.0f) : end;
    const Shape shape = MakeShape(start, end);
    m_vDirection = shape.direction;
    m_vSide = shape.side;
    m_fLength = shape.length;
    m_nSegments = shape.segments;
    // A render object made earlier under this name goes first.
    UnloadRenderObject();

    auto model = std::make_unique<YFRenderModel>();
    model->m_name = "charsel_yf_pd_da-15_fy";
    model->ParseNameFlags();
    model->m_matrices.Set(kBaseAnim, YFMatrixItem(yf::math::MatrixIdentity()));
    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_textureFolder = "deco";
    mesh->m_textureName = "stmap_route.pic";
    mesh->m_translucent = true;
    mesh->m_wrapTexture = false;
    mesh->m_buildDeviceBuffers = false; // rewritten every frame, drawn from memory
    mesh->m_pVertexArray = std::make_unique<YFVertexArray>();
    mesh->m_pVertexArray->m_indexed = false;
    mesh->m_triangleCount = 2 * m_nSegments + 4;
    m_pVertexArray = mesh->m_pVertexArray.get();
    model->m_meshes.push_back(std::move(mesh));
    model->m_hasTranslucentMesh = true;
    auto object = std::make_unique<YFRenderObject>();
    object->m_name = m_strName;
    object->m_models.push_back(std::move(model));
    YFRenderObject* built = object.get();

    YFRenderObjectReferenceManager& refs = References();
    // The list takes the object over here, and built stays as a plain pointer to it. This has to
    // come before BuildGeometry, which finds the object through the list.
    refs.GetObjects().Add(object.release(), m_strName);
    refs.SetRefCount(refs.GetEffectCategory(), m_strName, kBaseAnim, 1);
    const YF3DEngine* engine = Get3DEngine();
    BuildGeometry(engine ? static_cast<float>(engine->GetGameTime()) : time);
    if (engine && engine->m_bDeviceObjectsReady)
        built->Restore();
    if (m_pNode) {
        // A rebuild makes a new object, so a node already in place is pointed at it.
        m_pNode->m_pRenderObject = built;
        m_pNode->m_strAnimName = kBaseAnim;
    }
}

void YFQmWorldMapRoute::BuildGeometry(float t) {
    YFRenderMesh* mesh = nullptr;
    YFVertexArray* array = nullptr;
    if (!FindGeometry(m_strName, &mesh, &array))
        return;
    Shape shape;
    shape.start = m_vStart;
    shape.direction = m_vDirection;
    shape.side = m_vSide;
    shape.length = m_fLength;
    shape.segments = m_nSegments;
    std::vector<yf::LitVertex> vertices;
    // 5 segments make 14 triangles and so 42 vertices.
    vertices.reserve(static_cast<size_t>(2 * m_nSegments + 4) * 3);
    // WriteTriangles appends, so the centres of the last call must go first.
    array->m_triangleCentres.clear();
    // White with the pulse in the top byte: 0x7FFFFFFF at t = 0, 0xFFFFFFFF at t = 1.
    WriteTriangles(shape, (PulseAlpha(t) << 24) | 0x00FFFFFFu, &vertices, &array->m_triangleCentres);
    const size_t bytes = vertices.size() * sizeof(yf::LitVertex);
    // The memory is replaced only when the triangle count changes.
    if (array->m_vertexData.size() != bytes)
        std::vector<uint8_t>(bytes).swap(array->m_vertexData);
    std::memcpy(array->m_vertexData.data(), vertices.data(), bytes);
    array->m_vertexDataLength = static_cast<int32_t>(bytes);
    mesh->m_triangleCount = static_cast<int32_t>(vertices.size() / 3);
    array->m_centre = Vector3(0.0f, 0.0f, 0.0f);
}

int32_t YFQmWorldMapRoute::Update() {
    // Without an engine the last geometry stays.
    if (const YF3DEngine* engine = Get3DEngine())
        BuildGeometry(static_cast<float>(engine->GetGameTime()));
    return 1;
}
