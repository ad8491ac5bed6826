/*
 * Tests models flagged "tp", whose meshes are split triangle by triangle. At submission, opaque
 * triangles are gathered in an index list kept on the vertex array and drawn as a subset, while
 * translucent ones enter the translucent queue singly with their view depth. Drawing sorts that
 * queue from far to near, mixes it with whole models and joins neighbouring triangles of the same
 * array and entry into batches. The tests look at the queue and the array after SubmitObject, then
 * at the draws that the harness replays.
 */
#include <gtest/gtest.h>

#include "render_fixtures.h"

namespace {

using yf::math::MatrixIdentity;
using yf::math::MatrixTranslation;
using yf::test::DrawSeen;
using yf::test::MakeMesh;
using yf::test::MakeModel;
using yf::test::MakeObject;
using yf::test::RenderHarness;
using yf::test::Tri;
using yf::test::TriAt;
namespace gfx = yf::gfx;

// White with alpha 128, well below the limit of 0xFD, so triangles of this colour are classed as
// translucent.
constexpr uint32_t kHalf = 0x80FFFFFFu;

// Four triangles with alpha 0xFC to 0xFF stand on both sides of the limit: the first is
// translucent (class 2), the others opaque (class 1). Indexed and plain arrays must give the same
// result.
TEST(SceneRendererTriangles, VertexAlphaFromFDIsOpaque) {
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "not indexed");
        RenderHarness h;
        auto object = MakeObject(
            MakeModel("t_yf_tp_fy", MakeMesh({TriAt(0, 0, 5, 0xFCFFFFFFu), TriAt(1, 0, 5, 0xFDFFFFFFu),
                                              TriAt(2, 0, 5, 0xFEFFFFFFu), TriAt(3, 0, 5, 0xFFFFFFFFu)},
                                             indexed)));
        h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
        const YFVertexArray& array = *object->m_models[0]->m_meshes[0]->m_pVertexArray;
        // Guards the slice below, which takes the first four classes and allows for a longer
        // vector.
        ASSERT_GE(array.m_triangleClasses.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(array.m_triangleClasses.begin(), array.m_triangleClasses.begin() + 4),
                  (std::vector<uint8_t>{2, 1, 1, 1}));
        // Triangles 1 to 3 own corners 3 to 11. The list is built for the plain array too, which
        // has no indices of its own. Nine indices of two bytes make the length of 18.
        EXPECT_EQ(array.m_opaqueIndices, (std::vector<uint16_t>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_EQ(array.m_opaqueIndexLength, 18);
        ASSERT_EQ(h.renderer.GetTranslucentQueue().size(), 1u);
        EXPECT_EQ(h.renderer.GetTranslucentQueue()[0].m_nKind, YFRenderQueueItem::kTriangle);
        EXPECT_EQ(h.renderer.GetTranslucentQueue()[0].m_nTriangle, 0);
        EXPECT_EQ(h.renderer.GetOpaqueSubsetQueue().size(), 1u);

        const std::vector<DrawSeen> draws = h.Draw();
        ASSERT_EQ(draws.size(), 2u);
        // The opaque three first, writing depth, through the cached list.
        EXPECT_EQ(draws[0].call, gfx::Call::DrawIndexedPrimitiveUP);
        EXPECT_EQ(draws[0].result, gfx::kOk);
        EXPECT_EQ(draws[0].primitives, 3u);
        EXPECT_EQ(draws[0].zwrite, 1u);
        // Then the translucent one, copied out, without depth writes.
        EXPECT_EQ(draws[1].call, gfx::Call::DrawPrimitiveUP);
        EXPECT_EQ(draws[1].primitives, 1u);
        EXPECT_EQ(draws[1].zwrite, 0u);
        EXPECT_EQ(draws[1].VertexAlpha(0), 0xFC);
    }
}

TEST(SceneRendererTriangles, ClassesAreKeptForTheArraysLife) {
    RenderHarness h;
    auto object = MakeObject(MakeModel("t_yf_tp_fy", MakeMesh({TriAt(0, 0, 5, kHalf), TriAt(1, 0, 5)})));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    // Making the translucent triangle opaque later changes nothing: the class is cached.
    YFVertexArray& array = *object->m_models[0]->m_meshes[0]->m_pVertexArray;
    // Byte 27 of each 36-byte vertex is the alpha, the last byte of the little-endian colour at
    // 24. The loop writes bytes 27, 63 and 99, the three corners of triangle 0.
    for (size_t v = 0; v < 3; ++v)
        array.m_vertexData[v * 36 + 27] = 0xFF;
    // Empties the queues, so the count below belongs to the second submission alone.
    h.renderer.BeginFrame(MatrixIdentity(), yf::math::Vector3());
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    EXPECT_EQ(h.renderer.GetTranslucentQueue().size(), 1u);
    EXPECT_EQ(array.m_opaqueIndices, (std::vector<uint16_t>{3, 4, 5}));
}

// All vertices have alpha 0xFF, yet the texture's alpha alone sends both triangles to the
// translucent queue. Classes are not needed in that case, so the array's class list stays empty.
TEST(SceneRendererTriangles, TextureAlphaMakesEveryTriangleTranslucent) {
    RenderHarness h;
    auto mesh = MakeMesh({TriAt(0, 0, 5), TriAt(1, 0, 6)});
    mesh->m_textureAlpha = true;
    auto object = MakeObject(MakeModel("t_yf_tp_fy", std::move(mesh)));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    EXPECT_EQ(h.renderer.GetTranslucentQueue().size(), 2u);
    EXPECT_TRUE(h.renderer.GetOpaqueSubsetQueue().empty());
    EXPECT_TRUE(object->m_models[0]->m_meshes[0]->m_pVertexArray->m_triangleClasses.empty());
}

TEST(SceneRendererTriangles, TrianglesAtOrBehindTheEyePlaneAreDropped) {
    RenderHarness h;
    // The view moves everything 10 forward: world z -10 lies on the eye plane.
    h.renderer.BeginFrame(MatrixTranslation(0, 0, 10), yf::math::Vector3(0, 0, -10));
    auto object = MakeObject(
        MakeModel("t_yf_tp_fy",
                  MakeMesh({TriAt(0, 0, -10, kHalf), TriAt(1, 0, -11, kHalf), TriAt(2, 0, -9.99f, kHalf)})));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    ASSERT_EQ(h.renderer.GetTranslucentQueue().size(), 1u);
    EXPECT_EQ(h.renderer.GetTranslucentQueue()[0].m_nTriangle, 2);
    // The view depth is -9.99 + 10 = 0.01. Triangle 0 comes to exactly 0 and triangle 1 to -1, so
    // both are dropped. The tolerance absorbs float rounding in the sum.
    EXPECT_NEAR(h.renderer.GetTranslucentQueue()[0].m_fDepth, 0.01f, 1e-4f);
}

TEST(SceneRendererTriangles, TranslucentQueueInterleavesModelsAndTrianglesFarToNear) {
    RenderHarness h;
    auto triangles =
        MakeObject(MakeModel("t_yf_tp_fy", MakeMesh({TriAt(0, 0, 5, kHalf), TriAt(0, 0, 30, kHalf)})));
    auto glass = MakeMesh({TriAt(0, 0, 0)});
    glass->m_translucent = true;
    auto model = MakeObject(MakeModel("g", std::move(glass)));
    h.renderer.SubmitObject(triangles.get(), "base", MatrixIdentity(), 0);
    h.renderer.SubmitObject(model.get(), "base", MatrixTranslation(0, 0, 15), 0);
    // The call type tells the items apart: single triangles are copied out and drawn without
    // indices, while the model is drawn through its own. The model's depth of 15 must place it
    // between two triangles of one mesh, so that mesh cannot be drawn in one go.
    const std::vector<DrawSeen> draws = h.Draw();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].call, gfx::Call::DrawPrimitiveUP);        // triangle at 30
    EXPECT_EQ(draws[1].call, gfx::Call::DrawIndexedPrimitiveUP); // model at 15
    EXPECT_EQ(draws[2].call, gfx::Call::DrawPrimitiveUP);        // triangle at 5
    // The queue keeps its content after drawing, now in sorted order, so the depths can still be
    // read.
    const auto& q = h.renderer.GetTranslucentQueue();
    EXPECT_FLOAT_EQ(q[0].m_fDepth, 30.0f);
    EXPECT_FLOAT_EQ(q[1].m_fDepth, 15.0f);
    EXPECT_FLOAT_EQ(q[2].m_fDepth, 5.0f);
}

// All 250 triangles share one array and one entry, so nothing but the batch limit splits them:
// 100, 100 and 50.
TEST(SceneRendererTriangles, RunsOfOneArrayAndEntryDrawInBatchesOfAHundred) {
    RenderHarness h;
    std::vector<Tri> tris;
    for (int i = 0; i < 250; ++i)
        tris.push_back(TriAt(0, 0, 1.0f + static_cast<float>(i), kHalf));
    auto object = MakeObject(MakeModel("t_yf_tp_fy", MakeMesh(tris)));
    h.renderer.SubmitObject(object.get(), "base", MatrixTranslation(1, 0, 0), 0);
    const std::vector<DrawSeen> draws = h.Draw();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].primitives, 100u);
    EXPECT_EQ(draws[1].primitives, 100u);
    EXPECT_EQ(draws[2].primitives, 50u);
    for (const DrawSeen& d : draws) {
        EXPECT_EQ(d.result, gfx::kOk);
        EXPECT_EQ(d.WorldX(), 1.0f);
        EXPECT_EQ(d.cull, gfx::kCullCw);
    }
    // World transform and cull mode change only when they differ from the device's.
    EXPECT_EQ(h.device->CountInLog(gfx::Call::SetTransform), 1u);
    // Counted by hand because CountInLog is given just the call, and here the render state has to
    // match as well.
    size_t cullSets = 0;
    for (const gfx::RecordedCall& c : h.device->Calls())
        if (c.call == gfx::Call::SetRenderState && c.a == static_cast<uint32_t>(gfx::RenderState::CullMode))
            ++cullSets;
    EXPECT_EQ(cullSets, 1u);
    // Far to near: the first batch starts with the farthest triangle (z 250).
    float z;
    // Byte 8 of a vertex is its z. The copied vertices are still in model space, which makes no
    // difference here because the world matrix moves x only.
    std::memcpy(&z, draws[0].vertices.data() + 8, 4);
    EXPECT_FLOAT_EQ(z, 250.0f);
}

TEST(SceneRendererTriangles, AlternatingEntriesDrawOneTriangleEach) {
    RenderHarness h;
    auto object = MakeObject(MakeModel(
        "t_yf_tp_fy", MakeMesh({TriAt(0, 0, 10, kHalf), TriAt(0, 0, 20, kHalf), TriAt(0, 0, 30, kHalf)})));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    // Moved by 5 in z, this entry has depths 15, 25 and 35 against 10, 20 and 30 for the first.
    // Sorted, the entries alternate as 35, 30, 25, 20, 15, 10, so no two neighbours can share a
    // batch.
    h.renderer.SubmitObject(object.get(), "base", MatrixTranslation(1, 0, 5), 0);
    const std::vector<DrawSeen> draws = h.Draw();
    ASSERT_EQ(draws.size(), 6u);
    std::vector<float> xs;
    for (const DrawSeen& d : draws) {
        EXPECT_EQ(d.primitives, 1u);
        xs.push_back(d.WorldX());
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 0, 1, 0, 1, 0}));
}

TEST(SceneRendererTriangles, TrianglesTheArrayCannotGiveAreNotDrawn) {
    RenderHarness h;
    auto mesh = MakeMesh({TriAt(0, 0, 5, kHalf), TriAt(1, 0, 6, kHalf)});
    // The second triangle names a vertex past the end, and the mesh claims a third one.
    uint16_t bad = 99;
    // Byte 8 is index number 4, the second corner of triangle 1. The array has 6 vertices, so 99
    // is out of range; a third triangle would need indices 6 to 8, and there are just six.
    std::memcpy(mesh->m_pVertexArray->m_indexData.data() + 8, &bad, 2);
    mesh->m_triangleCount = 3;
    mesh->m_textureAlpha = true; // nothing is classified: the check happens all the same
    auto object = MakeObject(MakeModel("t_yf_tp_fy", std::move(mesh)));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    // Bad triangles are left out at submission and do not affect the good one beside them.
    ASSERT_EQ(h.renderer.GetTranslucentQueue().size(), 1u);
    EXPECT_EQ(h.renderer.GetTranslucentQueue()[0].m_nTriangle, 0);
    const std::vector<DrawSeen> draws = h.Draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitives, 1u);
}

TEST(SceneRendererTriangles, BlendOfTrianglesIgnoresTheWaterTable) {
    RenderHarness h;
    auto object = MakeObject(MakeModel("w_yf_tp_wat-1_pd_fy", MakeMesh({TriAt(0, 0, 5, kHalf)})));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    // Even at a time other than zero the triangle keeps ordinary alpha blending, with the texture
    // transform off. The "pd" flag still takes effect and turns culling off.
    const std::vector<DrawSeen> draws = h.Draw(3.0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].src, gfx::kBlendSrcAlpha);
    EXPECT_EQ(draws[0].dest, gfx::kBlendInvSrcAlpha);
    EXPECT_EQ(draws[0].cull, gfx::kCullNone);
    EXPECT_EQ(draws[0].texFlags, gfx::kTtffDisable);
}

} // namespace
