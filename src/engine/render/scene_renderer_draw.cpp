// The drawing half of the scene renderer: the four passes and the states they set.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/model/vertex_array.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sin_table.h"
#include "platform/gfx/device.h"

using yf::math::Matrix;
namespace gfx = yf::gfx;

namespace {

constexpr uint32_t kStride = yf::kLitVertexSize;

// An id of 0 means there is nothing to fetch. Otherwise the pointer is kept in the mesh, and a
// fetch that gave null is tried again at the next draw.
void FetchTexture(YFRenderMesh& mesh) {
    if (mesh.m_textureId != 0 && !mesh.m_pTexture)
        mesh.m_pTexture = mesh.GetTexture();
}

void SetBlend(gfx::Device& device, int32_t blend) {
    device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    uint32_t src = gfx::kBlendSrcAlpha, dest = gfx::kBlendInvSrcAlpha;
    if (blend == 2) {
        dest = gfx::kBlendOne;
    } else if (blend == 3) {
        src = gfx::kBlendZero;
        dest = gfx::kBlendSrcColor;
    }
    device.SetRenderState(gfx::RenderState::SrcBlend, src);
    device.SetRenderState(gfx::RenderState::DestBlend, dest);
}

void SetMeshTexture(gfx::Device& device, const YFRenderMesh& mesh) {
    if (mesh.m_pTexture) {
        const uint32_t address = mesh.m_wrapTexture ? gfx::kAddressWrap : gfx::kAddressClamp;
        device.SetTextureStageState(0, gfx::TextureStageState::AddressU, address);
        device.SetTextureStageState(0, gfx::TextureStageState::AddressV, address);
        device.SetTexture(0, mesh.m_pTexture);
    } else {
        // Unbinding matters because the texture of the mesh drawn before would otherwise still be
        // applied.
        device.SetTexture(0, nullptr);
    }
}

uint32_t CullFor(const YFRenderModel& model) {
    return model.m_twoSided ? gfx::kCullNone : gfx::kCullCw;
}

// x - trunc(x): the fraction with the sign of x.
float Frac(float x) {
    // Truncation goes towards zero, so 2.75 gives 0.75 and -2.75 gives -0.75.
    return x - std::trunc(x);
}

// The texture offset of a water model at time t.
void WaterOffset(const YFWaterParam& water, float t, float& u, float& v) {
    // Dropping whole steps keeps the offset small and cannot be seen on a repeating texture: time
    // 10 at rate 0.25 is 2.5, which becomes 0.5.
    const float fu = Frac(t * water.m_fRateU);
    const float fv = Frac(t * water.m_fRateV);
    switch (water.m_nKind) {
    case 1:
        u = fu + 0.08f * TableSin(0.77f * t) + 0.5f;
        v = fv + 0.05f * TableCos(0.47f * t) + 0.4f;
        break;
    case 2:
        u = fu + 0.12f * TableSin(1.4f * t);
        v = fv + 0.07f * TableCos(1.4f * t);
        break;
    // Here the whole part stays in: the same time 10 and rate 0.25 give an offset of 2.5.
    default:
        u = t * water.m_fRateU;
        v = t * water.m_fRateV;
        break;
    }
}

// Whether `triangles` triangles can be read from the array: the renderer never reads past the
// data, whatever a mesh built in code claims.
bool HoldsVertices(const YFVertexArray& array, int32_t triangles) {
    // Three vertices per triangle: 30 vertices hold 10 triangles but not 11. The sign is tested
    // first because a negative count would turn into a huge size_t.
    return triangles > 0 && static_cast<size_t>(triangles) * 3 <= static_cast<size_t>(array.VertexCount());
}
bool HoldsIndices(const YFVertexArray& array, int32_t triangles) {
    return triangles > 0 && static_cast<size_t>(triangles) * 3 <= static_cast<size_t>(array.IndexCount());
}

// The opaque part of a per-triangle array.
bool DrawOpaqueSubset(gfx::Device& device, const YFVertexArray& array) {
    // The index list is the one SubmitVertexArray built. False tells DrawMesh that nothing was
    // drawn, so that it can turn to the base array.
    if (array.m_opaqueIndices.empty() || array.m_vertexData.empty())
        return false;
    device.SetVertexFormat(yf::kLitVertexFormat);
    // Three 16-bit indices make 6 bytes per triangle. The whole vertex range is named because the
    // subset may use any vertex of the array.
    device.DrawIndexedPrimitiveUP(
        gfx::PrimitiveType::TriangleList, 0, static_cast<uint32_t>(array.VertexCount()),
        static_cast<uint32_t>(array.m_opaqueIndexLength / 6), array.m_opaqueIndices.data(),
        gfx::Format::Index16, array.m_vertexData.data(), kStride);
    return true;
}

} // namespace

void YFSceneRenderer::DrawQueues(double motionTime) {
    gfx::Device* devicePtr = YFRenderObjectReferenceManager::Instance().GetDevice();
    if (!devicePtr)
        return;
    gfx::Device& device = *devicePtr;

    // These states hold for all four passes and are not restored afterwards. What differs between
    // items, such as depth writing, culling, blending and texture, is set while drawing them.
    device.SetRenderState(gfx::RenderState::ShadeMode, gfx::kShadeGouraud);
    device.SetRenderState(gfx::RenderState::Lighting, 1);
    device.SetRenderState(gfx::RenderState::Clipping, 1);
    device.SetRenderState(gfx::RenderState::ZEnable, gfx::kZTrue);
    device.SetRenderState(gfx::RenderState::NormalizeNormals, 1);
    device.SetRenderState(gfx::RenderState::Ambient, 0xFFFFFFFFu);
    // Pixels with an alpha below 4 of 255 are rejected entirely, so nearly clear parts of a
    // texture leave no depth behind either.
    device.SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    device.SetRenderState(gfx::RenderState::AlphaFunc, gfx::kCmpGreaterEqual);
    device.SetRenderState(gfx::RenderState::AlphaRef, 4);
    device.SetRenderState(gfx::RenderState::ColorVertex, 1);
    // Taking the material colour from the vertices makes their alpha count in the result, which is
    // the alpha ClassifyTriangle judges by.
    device.SetRenderState(gfx::RenderState::DiffuseMaterialSource, gfx::kMaterialSourceColor1);
    device.SetRenderState(gfx::RenderState::AmbientMaterialSource, gfx::kMaterialSourceColor1);

    device.SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::kTaDiffuse);
    device.SetTextureStageState(0, gfx::TextureStageState::ColorArg2, gfx::kTaTexture);
    device.SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::kTopModulate);
    // Texture and vertex alpha are multiplied, so a pixel is opaque only when both are. That is
    // why submission looks at m_textureAlpha as well as at the vertices.
    device.SetTextureStageState(0, gfx::TextureStageState::AlphaOp, gfx::kTopModulate);
    device.SetTextureStageState(0, gfx::TextureStageState::AlphaArg1, gfx::kTaTexture);
    device.SetTextureStageState(0, gfx::TextureStageState::AlphaArg2, gfx::kTaDiffuse);
    device.SetTextureStageState(0, gfx::TextureStageState::MinFilter, gfx::kFilterLinear);
    device.SetTextureStageState(0, gfx::TextureStageState::MagFilter, gfx::kFilterLinear);

    const float t = static_cast<float>(motionTime);

    // Pass 1: the opaque triangles of per-triangle meshes.
    device.SetRenderState(gfx::RenderState::ZWriteEnable, 1);
    // Opaque triangles come first and write depth, so that the translucent ones drawn in pass 4
    // are hidden where they lie behind them.
    for (const YFRenderQueueItem& item : m_opaqueSubsetQueue) {
        FetchTexture(*item.m_pMesh);
        device.SetRenderState(gfx::RenderState::ZWriteEnable, 1);
        device.SetRenderState(gfx::RenderState::CullMode, CullFor(*item.m_pModel));
        device.SetTransform(gfx::TransformType::World, item.m_pEntry->m_matWorld);
        DrawMesh(device, t, item.m_pEntry, item.m_pMesh, true);
    }

    // Passes 2 and 3: whole models, unsorted, then by draw order.
    for (const YFRenderQueueItem& item : m_opaqueQueue)
        DrawModelEntry(device, t, item.m_pEntry);
    // Ordered models test depth but do not write it, so among themselves a later one covers an
    // earlier one whatever their distance.
    for (const YFRenderQueueItem& item : m_orderedQueue)
        DrawModelEntry(device, t, item.m_pEntry);

    // Pass 4: translucent models and triangles, far to near.
    size_t i = 0;
    while (i < m_translucentQueue.size()) {
        const YFRenderQueueItem& item = m_translucentQueue[i];
        if (item.m_nKind == YFRenderQueueItem::kTriangle) {
            // The batch takes in at least its first item, so the returned index is always greater
            // than i and the loop ends.
            i = DrawTriangleBatch(device, i);
        } else {
            DrawModelEntry(device, t, item.m_pEntry);
            ++i;
        }
    }
}

// Gathers a run of neighbouring triangles with the same array and entry into m_batch and draws
// them in one call. Items whose vertices cannot be read are passed over but still count as
// consumed.
size_t YFSceneRenderer::DrawTriangleBatch(gfx::Device& device, size_t first) {
    const YFRenderQueueItem& head = m_translucentQueue[first];
    // Depth stays unwritten so that blended triangles drawn later are not rejected by the ones
    // drawn here.
    device.SetRenderState(gfx::RenderState::ZWriteEnable, 0);
    device.SetVertexFormat(yf::kLitVertexFormat);
    FetchTexture(*head.m_pMesh);

    const YFVertexArray& array = *head.m_pVertexArray;
    const uint8_t* vertexData = array.m_vertexData.data();
    size_t count = 0;
    size_t next = first;
    while (next < m_translucentQueue.size() && count < static_cast<size_t>(kTriangleBatch)) {
        const YFRenderQueueItem& item = m_translucentQueue[next];
        // Only neighbours are joined, which keeps the far-to-near order. If the sorted triangles
        // belong to entries A, A, B, A, three draws result instead of two.
        if (next != first && (item.m_nKind != YFRenderQueueItem::kTriangle ||
                              item.m_pVertexArray != head.m_pVertexArray || item.m_pEntry != head.m_pEntry))
            break;
        uint32_t v[3];
        // Submission queued only triangles the array can give.
        if (TriangleVertices(array, item.m_nTriangle, v)) {
            // Each triangle fills three slots, so a full batch of 100 uses exactly the 300
            // vertices of m_batch. kStride must equal the size of yf::LitVertex, because the
            // buffer is filled by element but drawn by stride.
            for (uint32_t k = 0; k < 3; ++k)
                std::memcpy(&m_batch[count * 3 + k], vertexData + v[k] * kStride, kStride);
            ++count;
        }
        ++next;
    }

    // Batches of one entry often follow each other, so the matrix is set only when it differs.
    // After a whole model it is identity, because DrawModelEntry resets it.
    if (device.GetTransform(gfx::TransformType::World) != head.m_pEntry->m_matWorld)
        device.SetTransform(gfx::TransformType::World, head.m_pEntry->m_matWorld);
    SetBlend(device, head.m_pModel->m_blendMode);
    SetMeshTexture(device, *head.m_pMesh);
    const uint32_t cull = CullFor(*head.m_pModel);
    if (device.GetRenderState(gfx::RenderState::CullMode) != cull)
        device.SetRenderState(gfx::RenderState::CullMode, cull);
    if (count > 0)
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, static_cast<uint32_t>(count), m_batch.data(),
                               kStride);
    return next;
}

void YFSceneRenderer::DrawModelEntry(gfx::Device& device, float t, YFRenderEntry* entry) {
    YFRenderModel& model = *entry->m_pModel;
    // Models that blend or depend on drawing order must not write depth, or they would hide what
    // is drawn behind them later. The test uses the model's own blend mode, not one taken from the
    // water table, and the translucency flag that SubmitModel stored.
    const bool noDepthWrite = model.m_blendMode == 2 || model.m_blendMode == 3 || model.m_hasDrawOrder ||
                              model.m_hasTranslucentMesh;
    device.SetRenderState(gfx::RenderState::ZWriteEnable, noDepthWrite ? 0 : 1);
    device.SetRenderState(gfx::RenderState::CullMode, CullFor(model));
    device.SetTransform(gfx::TransformType::World, entry->m_matWorld);
    for (const auto& mesh : model.m_meshes)
        if (mesh)
            DrawMesh(device, t, entry, mesh.get(), false);
    // The identity keeps later drawing that sets no world matrix from being placed by this
    // model's.
    device.SetTransform(gfx::TransformType::World, yf::math::MatrixIdentity());
}

// Draws one mesh in a fixed order: blending and texture, the water's texture matrix, the geometry,
// then the undoing of the water state. The caller must have set the world matrix, culling and
// depth writing. With `subset` only the opaque index list is drawn.
void YFSceneRenderer::DrawMesh(gfx::Device& device, float t, YFRenderEntry* entry, YFRenderMesh* mesh,
                               bool subset) {
    FetchTexture(*mesh);
    if (mesh->m_triangleCount == 0)
        return;
    const YFRenderModel& model = *entry->m_pModel;

    const YFWaterParam* water = nullptr;
    int32_t blend = model.m_blendMode;
    // A valid water entry replaces the model's blend mode: with the table from InitWaterTable,
    // water kind 1 gives mode 2. A kind outside the table leaves the mesh drawn as ordinary
    // geometry.
    if (model.m_hasWater && model.m_waterKind >= 0 &&
        static_cast<size_t>(model.m_waterKind) < m_waterTable.size()) {
        water = &m_waterTable[static_cast<size_t>(model.m_waterKind)];
        blend = water->m_nBlend;
    }
    SetBlend(device, blend);
    SetMeshTexture(device, *mesh);

    // Kind 3 has no case of its own in WaterOffset and gets the plain scroll. Kind 0 changes only
    // the blending and leaves the texture still.
    if (water && water->m_nKind >= 1 && water->m_nKind <= 3) {
        float u = 0.0f, v = 0.0f;
        WaterOffset(*water, t, u, v);
        Matrix m = yf::math::MatrixIdentity();
        // For two-dimensional texture coordinates the third matrix row is the shift: a u of 0.25
        // moves coordinate 0.5 to 0.75.
        m._31 = u;
        m._32 = v;
        device.SetTextureStageState(0, gfx::TextureStageState::TextureTransformFlags, gfx::kTtffDisable);
        device.SetTransform(gfx::TransformType::Texture0, m);
        // The transform is switched on again only once the new matrix is in place; two coordinates
        // per vertex come out of it.
        device.SetTextureStageState(0, gfx::TextureStageState::TextureTransformFlags, gfx::kTtffCount2);
    }

    // A vertex-animation frame first; the base geometry when the frame cannot be drawn.
    bool drawn = false;
    const int32_t triangles = mesh->m_triangleCount;
    const YFVertexArray* frame = nullptr;
    if (mesh->m_useVertexAnim) {
        if (const YFVertexArrayAnim* frames = mesh->m_vertexAnims.Find(entry->m_strAnimName)) {
            // The frame number is clamped as in FrameArray, so both choose the same frame, except
            // that one without vertex data is not taken here.
            const int32_t n = static_cast<int32_t>(frames->m_frames.size());
            const int32_t k = std::min(entry->m_nFrame, n - 1);
            if (n >= 1 && k >= 0 && frames->m_frames[static_cast<size_t>(k)] &&
                !frames->m_frames[static_cast<size_t>(k)]->m_vertexData.empty())
                frame = frames->m_frames[static_cast<size_t>(k)].get();
        }
    }
    if (frame) {
        if (subset) {
            drawn = DrawOpaqueSubset(device, *frame);
        } else if (!frame->m_indexed) {
            if (HoldsVertices(*frame, triangles)) {
                device.SetVertexFormat(yf::kLitVertexFormat);
                device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, static_cast<uint32_t>(triangles),
                                       frame->m_vertexData.data(), kStride);
            }
            drawn = true;
        } else if (!frame->m_indexData.empty()) {
            if (HoldsIndices(*frame, triangles)) {
                device.SetVertexFormat(yf::kLitVertexFormat);
                device.DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0,
                                              static_cast<uint32_t>(frame->VertexCount()),
                                              static_cast<uint32_t>(triangles), frame->m_indexData.data(),
                                              gfx::Format::Index16, frame->m_vertexData.data(), kStride);
            }
            drawn = true;
        }
    }
    if (!drawn) {
        if (subset) {
            if (const YFVertexArray* base = mesh->m_pVertexArray.get())
                DrawOpaqueSubset(device, *base);
        } else {
            DrawMeshGeometry(device, mesh);
        }
    }

    // The texture matrix stays on the device after the draw, so without this reset the meshes
    // drawn next would have their textures shifted as well.
    if (water && water->m_nKind != 0) {
        device.SetTransform(gfx::TransformType::Texture0, yf::math::MatrixIdentity());
        device.SetTextureStageState(0, gfx::TextureStageState::TextureTransformFlags, gfx::kTtffDisable);
    }
}

void YFSceneRenderer::DrawMeshGeometry(gfx::Device& device, YFRenderMesh* mesh) {
    const YFVertexArray* array = mesh->m_pVertexArray.get();
    if (!array)
        return;
    const uint32_t vertexCount = static_cast<uint32_t>(array->VertexCount());
    const uint32_t triangles = static_cast<uint32_t>(mesh->m_triangleCount);
    // Device buffers are preferred, and the array's memory serves when they are missing. The
    // buffer path draws the mesh's triangle count, while the memory path counts the index data: 60
    // bytes at 6 per triangle make 10.
    if (array->m_indexed) {
        if (mesh->m_pVertexBuffer && mesh->m_pIndexBuffer) {
            device.SetStreamSource(0, mesh->m_pVertexBuffer.get(), kStride);
            device.SetVertexFormat(yf::kLitVertexFormat);
            device.SetIndices(mesh->m_pIndexBuffer.get(), 0);
            device.DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, vertexCount, 0, triangles);
        } else if (!array->m_indexData.empty() && !array->m_vertexData.empty()) {
            // From memory the index data's own triangle count is drawn.
            device.SetVertexFormat(yf::kLitVertexFormat);
            device.DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, vertexCount,
                                          static_cast<uint32_t>(array->m_indexData.size() / 6),
                                          array->m_indexData.data(), gfx::Format::Index16,
                                          array->m_vertexData.data(), kStride);
        }
        return;
    }
    if (mesh->m_pVertexBuffer) {
        device.SetStreamSource(0, mesh->m_pVertexBuffer.get(), kStride);
        device.SetVertexFormat(yf::kLitVertexFormat);
        // Takes off the index buffer an earlier mesh may have left set; this draw reads its
        // vertices in sequence.
        device.SetIndices(nullptr, 0);
        device.DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, triangles);
    } else if (HoldsVertices(*array, mesh->m_triangleCount)) {
        // Reached only when the array holds three vertices for each triangle, so a mesh that
        // claims more than its data draws nothing here.
        device.SetVertexFormat(yf::kLitVertexFormat);
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, triangles, array->m_vertexData.data(),
                               kStride);
    }
}
