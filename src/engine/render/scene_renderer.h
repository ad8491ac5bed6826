#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/lit_vertex.h"
#include "engine/render/render_entry_pool.h"
#include "engine/render/render_queue_item.h"
#include "engine/render/water_param.h"
#include "platform/math/matrix.h"

class YFRenderMesh;
class YFRenderModel;
class YFRenderObject;
class YFSceneNode;
class YFVertexArray;
namespace yf::gfx {
class Device;
}

// Turns the scene of one frame into draw calls. A frame goes: BeginFrame, any number of
// SubmitNode / SubmitObject, SortQueues, DrawQueues. Submission walks the node and model trees,
// works out each model's world matrix, applies the render flags of the model names and files one
// item per model into the opaque, ordered ("da-") or translucent queue; a "tp" model files one
// item per translucent triangle and one opaque-subset item per mesh instead. Drawing runs four
// passes with fixed states: opaque subsets, opaque models, ordered models, and the translucent
// queue far to near. Draws go to the device of the render-object reference manager; the lights,
// material and fog set by the engine are left alone. Submitted items point at models, meshes and
// vertex arrays, which must live until DrawQueues has run. Main thread only.
class YFSceneRenderer {
public:
    static constexpr int32_t kTriangleBatch = 100; // translucent triangles per draw

    YFSceneRenderer();
    YFSceneRenderer(const YFSceneRenderer&) = delete;
    YFSceneRenderer& operator=(const YFSceneRenderer&) = delete;
    virtual ~YFSceneRenderer();

    // At least three entries; entry 1 "flow_lower" with additive blending, entry 2 "flow_upper"
    // with multiplicative blending (their rates untouched).
    void InitWaterTable();
    // Empties the queues (keeping their capacity), gives last frame's entries back to the pool
    // and keeps the frame's view matrix and eye position.
    void BeginFrame(const yf::math::Matrix& view, const yf::math::Vector3& eye);
    // A node and everything below it; `matrix` is what the node receives, `visible` the
    // traversal's flag (the engine passes true).
    void SubmitNode(YFSceneNode* node, const yf::math::Matrix& matrix, bool visible);
    // A render object hanging on no node (its first top-level model; no attach points).
    void SubmitObject(YFRenderObject* object, const std::string& anim, const yf::math::Matrix& matrix,
                      int32_t frame);
    // Ordered queue by ascending draw order, translucent queue far to near.
    void SortQueues();
    // Draws the four queues. `motionTime` (seconds) drives the water's texture motion.
    void DrawQueues(double motionTime);

    // Written in place by the water script function.
    std::vector<YFWaterParam>& GetWaterTable() { return m_waterTable; }
    const std::vector<YFWaterParam>& GetWaterTable() const { return m_waterTable; }

    const std::vector<YFRenderQueueItem>& GetOpaqueSubsetQueue() const { return m_opaqueSubsetQueue; }
    const std::vector<YFRenderQueueItem>& GetOpaqueQueue() const { return m_opaqueQueue; }
    const std::vector<YFRenderQueueItem>& GetOrderedQueue() const { return m_orderedQueue; }
    const std::vector<YFRenderQueueItem>& GetTranslucentQueue() const { return m_translucentQueue; }
    const std::vector<YFRenderEntry*>& GetUsedEntries() const { return m_usedEntries; }
    const YFRenderEntryPool& GetEntryPool() const { return m_entryPool; }
    const yf::math::Matrix& GetViewMatrix() const { return m_matView; }
    const yf::math::Vector3& GetEye() const { return m_vEye; }

    // The vertex numbers of triangle t of an array (through its indices when indexed); false when
    // the array cannot give all three (no data, or an index or vertex past its end).
    static bool TriangleVertices(const YFVertexArray& array, int32_t t, uint32_t out[3]);

private:
    void SubmitModel(YFSceneNode* node, YFRenderModel* model, const std::string& anim,
                     const yf::math::Matrix& parent, int32_t frame, bool visible);
    void SubmitTriangles(YFRenderModel* model, YFRenderEntry* entry);
    void SubmitVertexArray(YFRenderModel* model, YFRenderEntry* entry, YFVertexArray* array,
                           YFRenderMesh* mesh, const yf::math::Matrix& modelView);

    void DrawModelEntry(yf::gfx::Device& device, float t, YFRenderEntry* entry);
    void DrawMesh(yf::gfx::Device& device, float t, YFRenderEntry* entry, YFRenderMesh* mesh, bool subset);
    void DrawMeshGeometry(yf::gfx::Device& device, YFRenderMesh* mesh);
    // Draws the batch of translucent triangles that starts at `first`; returns the index of the
    // first item not in it.
    size_t DrawTriangleBatch(yf::gfx::Device& device, size_t first);

    std::vector<YFWaterParam> m_waterTable;
    YFRenderEntryPool m_entryPool;
    yf::math::Matrix m_matView = yf::math::MatrixIdentity();
    yf::math::Vector3 m_vEye;
    std::vector<YFRenderQueueItem> m_opaqueSubsetQueue;
    std::vector<YFRenderQueueItem> m_opaqueQueue;
    std::vector<YFRenderQueueItem> m_orderedQueue;
    std::vector<YFRenderQueueItem> m_translucentQueue;
    std::vector<YFRenderEntry*> m_usedEntries;
    // Vertices of one translucent batch.
    std::array<yf::LitVertex, kTriangleBatch * 3> m_batch;
};
