/*
 * Builds small models in memory and runs them through a real scene renderer on a recording device.
 * The Make functions nest: triangles become a vertex array, then a mesh, a model and an object,
 * with ownership passed upwards at each step. RenderHarness opens a scene and a frame, so a test
 * can submit at once and then call Draw. Draw replays the device's log into DrawSeen values, which
 * pair each draw with the states in force at that moment.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/lit_vertex.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/scene_renderer.h"
#include "platform/gfx/recording_device.h"

namespace yf::test {

// One triangle: three corners and one colour.
struct Tri {
    math::Vector3 a, b, c;
    uint32_t color = 0xFFFFFFFFu;
};

// A small triangle facing the camera, centred on (x, y, z).
inline Tri TriAt(float x, float y, float z, uint32_t color = 0xFFFFFFFFu) {
    // The y offsets -0.5, +1 and -0.5 add up to zero and all corners share z, so the average of
    // the corners is exactly (x, y, z). Tests can thus use z directly as the expected depth.
    return {{x - 0.5f, y - 0.5f, z}, {x, y + 1.0f, z}, {x + 0.5f, y - 0.5f, z}, color};
}

inline void AppendBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// The vertex array of the triangles, with centres; indexed arrays name their vertices in order.
inline std::unique_ptr<YFVertexArray> MakeArray(const std::vector<Tri>& tris, bool indexed = true) {
    auto array = std::make_unique<YFVertexArray>();
    array->m_indexed = indexed;
    math::Vector3 sum;
    // Indices have 16 bits, so an indexed array can hold up to 21845 triangles (65535 corners)
    // before this counter wraps.
    uint16_t next = 0;
    for (const Tri& t : tris) {
        for (const math::Vector3& p : {t.a, t.b, t.c}) {
            LitVertex v;
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
            v.diffuse = t.color;
            AppendBytes(array->m_vertexData, &v, sizeof v);
            sum += p;
            if (indexed) {
                AppendBytes(array->m_indexData, &next, sizeof next);
                ++next;
            }
        }
        array->m_triangleCentres.push_back((t.a + t.b + t.c) * (1.0f / 3.0f));
    }
    // With no triangles the factor would be 1/0 and the centre would not be a number, so it keeps
    // its initial value.
    if (!tris.empty())
        array->m_centre = sum * (1.0f / static_cast<float>(tris.size() * 3));
    // Both lengths are in bytes. One indexed triangle gives 3 * 36 = 108 bytes of vertices and 3 *
    // 2 = 6 of indices; without indices the second length is 0.
    array->m_vertexDataLength = static_cast<int32_t>(array->m_vertexData.size());
    array->m_indexDataLength = static_cast<int32_t>(array->m_indexData.size());
    return array;
}

inline std::unique_ptr<YFRenderMesh> MakeMesh(const std::vector<Tri>& tris, bool indexed = true) {
    auto mesh = std::make_unique<YFRenderMesh>();
    // The count is stored apart from the array, so a test can change it afterwards to claim more
    // triangles than there are.
    mesh->m_triangleCount = static_cast<int32_t>(tris.size());
    mesh->m_pVertexArray = MakeArray(tris, indexed);
    return mesh;
}

// A model with the name's render flags and a "base" matrix.
inline std::unique_ptr<YFRenderModel> MakeModel(const std::string& name, std::unique_ptr<YFRenderMesh> mesh,
                                                const math::Matrix& base = math::MatrixIdentity()) {
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = name;
    // Takes its input from m_name, so the name has to be set first. A name changed after this
    // point does not alter the flags until they are parsed again.
    model->ParseNameFlags();
    model->m_matrices.Set("base", YFMatrixItem(base));
    if (mesh)
        model->m_meshes.push_back(std::move(mesh));
    return model;
}

inline std::unique_ptr<YFRenderObject> MakeObject(std::unique_ptr<YFRenderModel> model) {
    auto object = std::make_unique<YFRenderObject>();
    object->m_name = "obj";
    // Other animations must be added to this list by the test; the renderer falls back to "base"
    // for a node whose animation is not listed.
    object->m_animNames.emplace_back("base");
    object->m_models.push_back(std::move(model));
    return object;
}

// What one draw call saw, replayed from the device's log.
struct DrawSeen {
    gfx::Call call = gfx::Call::Count;
    gfx::Result result = gfx::kOk;
    uint32_t primitives = 0;
    uint32_t vertexCount = 0;
    uint32_t zwrite = 0, cull = 0, alphaBlend = 0, src = 0, dest = 0;
    uint32_t texFlags = 0;
    math::Matrix world, texture;
    const void* texture0 = nullptr;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;

    float WorldX() const { return world._41; }
    // Reads the diffuse colour at byte 24 of vertex i and returns its top byte, so 0xFCFFFFFF
    // gives 252. The index must lie within the captured vertices.
    float VertexAlpha(size_t i) const {
        uint32_t d;
        std::memcpy(&d, vertices.data() + i * kLitVertexSize + 24, 4);
        return static_cast<float>(d >> 24);
    }
};

// A recording device in a scene, handed to a reference manager of its own, and a renderer.
class RenderHarness {
public:
    RenderHarness() {
        gfx::RecordingOptions options;
        // DrawSeen copies vertices and indices from the recorded calls, so the device has to
        // capture them.
        options.captureGeometry = true;
        device = std::make_unique<gfx::RecordingDevice>(gfx::RecordingDevice::DefaultParameters(), options);
        refs.Get().SetDevice(device.get());
        device->BeginScene();
        renderer.BeginFrame(math::MatrixIdentity(), math::Vector3(0, 0, -10));
    }
    // Runs before the members are destroyed, so the manager lets go of the device while it still
    // exists.
    ~RenderHarness() { refs.Get().SetDevice(nullptr); }

    // Sorts and draws the queues and returns every draw with the states it saw.
    std::vector<DrawSeen> Draw(double time = 0.0) {
        renderer.SortQueues();
        // A copy, taken before drawing changes the state. It supplies the values of states that
        // the renderer leaves unset because they already match.
        const gfx::DeviceState before = device->State();
        device->ClearLog();
        renderer.DrawQueues(time);
        return Replay(before);
    }

    // Walks the log in order, keeping a running copy of the states, and stores that copy with each
    // draw. A second batch without a new SetTransform therefore still reports the world matrix of
    // the first.
    std::vector<DrawSeen> Replay(const gfx::DeviceState& before) const {
        using gfx::RenderState;
        uint32_t rs[gfx::kRenderStateCount];
        std::memcpy(rs, before.renderStates, sizeof rs);
        uint32_t texFlags =
            before.stageStates[0][static_cast<uint32_t>(gfx::TextureStageState::TextureTransformFlags)];
        math::Matrix world = before.transforms[static_cast<uint32_t>(gfx::TransformType::World)];
        math::Matrix texture = before.transforms[static_cast<uint32_t>(gfx::TransformType::Texture0)];
        std::vector<DrawSeen> draws;
        for (const gfx::RecordedCall& c : device->Calls()) {
            if (c.call == gfx::Call::SetRenderState) {
                rs[c.a] = c.b;
            } else if (c.call == gfx::Call::SetTextureStageState && c.a == 0 &&
                       c.b == static_cast<uint32_t>(gfx::TextureStageState::TextureTransformFlags)) {
                texFlags = c.c;
            } else if (c.call == gfx::Call::SetTransform) {
                if (c.a == static_cast<uint32_t>(gfx::TransformType::World))
                    world = *c.Matrix();
                else if (c.a == static_cast<uint32_t>(gfx::TransformType::Texture0))
                    texture = *c.Matrix();
            } else if (const gfx::DrawInfo* info = c.Draw()) {
                DrawSeen d;
                d.call = c.call;
                d.result = c.result;
                d.primitives = info->primitiveCount;
                d.vertexCount = info->vertexCount;
                d.zwrite = rs[static_cast<uint32_t>(RenderState::ZWriteEnable)];
                d.cull = rs[static_cast<uint32_t>(RenderState::CullMode)];
                d.alphaBlend = rs[static_cast<uint32_t>(RenderState::AlphaBlendEnable)];
                d.src = rs[static_cast<uint32_t>(RenderState::SrcBlend)];
                d.dest = rs[static_cast<uint32_t>(RenderState::DestBlend)];
                d.texFlags = texFlags;
                d.world = world;
                d.texture = texture;
                d.texture0 = info->texture0;
                d.vertices = c.vertices;
                d.indices = c.indices;
                draws.push_back(std::move(d));
            }
        }
        return draws;
    }

    // Members are destroyed in reverse order: the renderer, then the device, then the reference
    // manager.
    ScopedReferenceManager refs;
    std::unique_ptr<gfx::RecordingDevice> device;
    YFSceneRenderer renderer;
};

} // namespace yf::test
