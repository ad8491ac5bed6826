/*
 * Checks how the scene renderer sorts submitted models into four queues and what the device sees
 * when those queues are drawn. The usual path is to build a model from the fixtures, pass it to
 * SubmitObject, look at the queues or the entry pool, then call Draw on the harness and compare
 * the replayed draws. Order matters: queues fill at submission, are sorted inside Draw and are
 * emptied by the next BeginFrame. Tests that run a table make a new harness for each row, so no
 * queue content or device state carries over. The rest covers the fixed render states, the reuse
 * of pooled entries and the choice between device buffers and memory.
 */
#include <gtest/gtest.h>

#include "render_fixtures.h"

namespace {

using yf::math::MatrixTranslation;
using yf::test::DrawSeen;
using yf::test::MakeMesh;
using yf::test::MakeModel;
using yf::test::MakeObject;
using yf::test::RenderHarness;
using yf::test::TriAt;
namespace gfx = yf::gfx;

// Names the queue an item landed in. None stands for a model that was submitted but filed nowhere.
enum class Queue { None, Subset, Opaque, Ordered, Translucent };

// Returns the first queue that is not empty, tested in the order the passes are drawn. A split
// mesh that fills both the subset and the translucent queue would therefore report Subset, so the
// answer is complete only when a single item went to a single queue.
Queue WhereQueued(const YFSceneRenderer& r) {
    if (!r.GetOpaqueSubsetQueue().empty())
        return Queue::Subset;
    if (!r.GetOpaqueQueue().empty())
        return Queue::Opaque;
    if (!r.GetOrderedQueue().empty())
        return Queue::Ordered;
    if (!r.GetTranslucentQueue().empty())
        return Queue::Translucent;
    return Queue::None;
}

// One row of the table below: the model name with its flags, two mesh settings, the queue expected
// and the states its draw must see. In the None row the last four values are fillers, since the
// loop moves on before comparing them.
struct FlagCase {
    const char* name;
    bool translucentMesh;
    bool textureAlpha;
    Queue queue;
    uint32_t zwrite, cull, src, dest;
};

TEST(SceneRendererQueues, RenderFlagsChooseQueueAndStates) {
    const uint32_t normalSrc = gfx::kBlendSrcAlpha, normalDest = gfx::kBlendInvSrcAlpha;
    // The rows also show which rule wins when several apply. "tp" alone sends an opaque triangle
    // to the subset queue, but "tp" together with "da" files the whole model as ordered. "pd"
    // changes the cull mode and leaves the queue alone, while alpha in the mesh or its texture
    // moves a model without "tp" to the translucent queue.
    const FlagCase cases[] = {
        {"plain", false, false, Queue::Opaque, 1, gfx::kCullCw, normalSrc, normalDest},
        {"x_yf_pd_fy", false, false, Queue::Opaque, 1, gfx::kCullNone, normalSrc, normalDest},
        // Additive and multiplicative models stay in the opaque pass but write no depth.
        {"x_yf_gw_fy", false, false, Queue::Opaque, 0, gfx::kCullCw, gfx::kBlendSrcAlpha, gfx::kBlendOne},
        {"x_yf_gb_fy", false, false, Queue::Opaque, 0, gfx::kCullCw, gfx::kBlendZero, gfx::kBlendSrcColor},
        {"x_yf_da-5_fy", false, false, Queue::Ordered, 0, gfx::kCullCw, normalSrc, normalDest},
        {"x_yf_tp_da-3_fy", false, false, Queue::Ordered, 0, gfx::kCullCw, normalSrc, normalDest},
        {"plain", true, false, Queue::Translucent, 0, gfx::kCullCw, normalSrc, normalDest},
        {"x_yf_pd_fy", false, true, Queue::Translucent, 0, gfx::kCullNone, normalSrc, normalDest},
        {"x_yf_tp_fy", false, false, Queue::Subset, 1, gfx::kCullCw, normalSrc, normalDest},
        {"x_yf_hide_fy", false, false, Queue::None, 0, 0, 0, 0},
    };
    for (const FlagCase& c : cases) {
        // Two names occur twice in the table, so the trace adds the mesh settings to tell the rows
        // apart.
        SCOPED_TRACE(std::string(c.name) + (c.translucentMesh ? " translucent" : "") +
                     (c.textureAlpha ? " texture-alpha" : ""));
        // WhereQueued looks at whole queues, so an item left from an earlier row would give a
        // wrong answer; a new harness starts with empty ones.
        RenderHarness h;
        auto mesh = MakeMesh({TriAt(0, 0, 5)});
        mesh->m_translucent = c.translucentMesh;
        mesh->m_textureAlpha = c.textureAlpha;
        auto object = MakeObject(MakeModel(c.name, std::move(mesh)));
        h.renderer.SubmitObject(object.get(), "base", MatrixTranslation(0, 0, 0), 0);
        EXPECT_EQ(WhereQueued(h.renderer), c.queue);
        const std::vector<DrawSeen> draws = h.Draw();
        if (c.queue == Queue::None) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        // An ASSERT, because draws[0] below would read out of range if nothing had been drawn.
        ASSERT_EQ(draws.size(), 1u);
        const DrawSeen& d = draws[0];
        EXPECT_EQ(d.result, gfx::kOk);
        EXPECT_EQ(d.zwrite, c.zwrite);
        EXPECT_EQ(d.cull, c.cull);
        EXPECT_EQ(d.alphaBlend, 1u);
        EXPECT_EQ(d.src, c.src);
        EXPECT_EQ(d.dest, c.dest);
        // Whole models from memory are drawn through their indices, opaque subsets through
        // their own index list.
        EXPECT_EQ(d.call, gfx::Call::DrawIndexedPrimitiveUP);
    }
}

TEST(SceneRendererQueues, FixedStatesAreSetBeforeDrawing) {
    RenderHarness h;
    // Nothing was submitted, so these states have to be in place without the help of any model
    // draw.
    h.Draw();
    const gfx::Device& d = *h.device;
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::ShadeMode), gfx::kShadeGouraud);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::Clipping), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::ZEnable), gfx::kZTrue);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::NormalizeNormals), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::Ambient), 0xFFFFFFFFu);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::AlphaTestEnable), 1u);
    // Together with the reference value of 4, a pixel passes from alpha 4 of 255 upwards and one
    // with alpha 3 is discarded.
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::AlphaFunc), gfx::kCmpGreaterEqual);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::AlphaRef), 4u);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::ColorVertex), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::DiffuseMaterialSource), gfx::kMaterialSourceColor1);
    EXPECT_EQ(d.GetRenderState(gfx::RenderState::AmbientMaterialSource), gfx::kMaterialSourceColor1);
    // Stage 0 multiplies diffuse and texture for colour and for alpha alike, so vertex alpha and
    // texture alpha both weigh on the blend.
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::ColorArg1), gfx::kTaDiffuse);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::ColorArg2), gfx::kTaTexture);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::ColorOp), gfx::kTopModulate);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::AlphaOp), gfx::kTopModulate);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::AlphaArg1), gfx::kTaTexture);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::AlphaArg2), gfx::kTaDiffuse);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::MinFilter), gfx::kFilterLinear);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TextureStageState::MagFilter), gfx::kFilterLinear);
    // The engine's lights and fog are left alone.
    EXPECT_EQ(h.device->CountInLog(gfx::Call::SetLight), 0u);
    // Draw clears the log just before DrawQueues, so both counts cover the drawing alone and not
    // the setup.
    EXPECT_EQ(h.device->CountInLog(gfx::Call::SetMaterial), 0u);
}

TEST(SceneRendererQueues, PassesRunInOrderAndSortTheirQueues) {
    RenderHarness h;
    auto subset = MakeObject(MakeModel("s_yf_tp_fy", MakeMesh({TriAt(0, 0, 0)})));
    auto opaque = MakeObject(MakeModel("o", MakeMesh({TriAt(0, 0, 0)})));
    auto late = MakeObject(MakeModel("l_yf_da-50_fy", MakeMesh({TriAt(0, 0, 0)})));
    auto early = MakeObject(MakeModel("e_yf_da-1_fy", MakeMesh({TriAt(0, 0, 0)})));
    // MakeModel has already parsed the name, so this overwrites the order taken from "da-1". With
    // -99 the model must come before the other ordered one, although it is submitted after it.
    early->m_models[0]->m_drawOrder = -99;
    auto glass = MakeMesh({TriAt(0, 0, 0)});
    glass->m_translucent = true;
    auto translucent = MakeObject(MakeModel("t", std::move(glass)));

    // Submitted out of order; the x of each world matrix names the item.
    h.renderer.SubmitObject(translucent.get(), "base", MatrixTranslation(6, 0, 10), 0);
    h.renderer.SubmitObject(late.get(), "base", MatrixTranslation(3, 0, 0), 0);
    h.renderer.SubmitObject(translucent.get(), "base", MatrixTranslation(5, 0, 20), 0);
    h.renderer.SubmitObject(opaque.get(), "base", MatrixTranslation(2, 0, 0), 0);
    h.renderer.SubmitObject(early.get(), "base", MatrixTranslation(4, 0, 0), 0);
    h.renderer.SubmitObject(subset.get(), "base", MatrixTranslation(1, 0, 0), 0);

    const std::vector<DrawSeen> draws = h.Draw();
    std::vector<float> order;
    for (const DrawSeen& d : draws)
        order.push_back(d.WorldX());
    // Subset (1), opaque (2), ordered by rising draw order (4, then 3), then translucent from far
    // to near: x 5 lies at z 20 and x 6 at z 10.
    EXPECT_EQ(order, (std::vector<float>{1, 2, 4, 3, 5, 6}));
    // Every model draw gives the world transform back as the identity.
    EXPECT_TRUE(yf::math::IsIdentity(h.device->State().transforms[0]));
}

// The pool starts with 1000 entries, which is why 1001 submissions are the smallest number that
// forces it to grow.
TEST(SceneRendererQueues, EntriesComeBackToThePoolEachFrame) {
    RenderHarness h;
    auto object = MakeObject(MakeModel("o", MakeMesh({TriAt(0, 0, 0)})));
    for (int frame = 0; frame < 2; ++frame) {
        h.renderer.BeginFrame(yf::math::MatrixIdentity(), yf::math::Vector3());
        // In the second round this proves that BeginFrame gave back the 1001 entries used by the
        // first; a lost entry would leave fewer free than made.
        EXPECT_EQ(h.renderer.GetEntryPool().GetFreeCount(), h.renderer.GetEntryPool().GetMadeCount());
        for (int i = 0; i < 1001; ++i)
            h.renderer.SubmitObject(object.get(), "base", MatrixTranslation(0, 0, 1), 0);
        // The 1001st entry grew the pool by 100, once: the second frame reuses them.
        EXPECT_EQ(h.renderer.GetEntryPool().GetMadeCount(), 1100);
        EXPECT_EQ(h.renderer.GetUsedEntries().size(), 1001u);
        EXPECT_EQ(h.renderer.GetOpaqueQueue().size(), 1001u);
    }
    h.renderer.BeginFrame(yf::math::MatrixIdentity(), yf::math::Vector3());
    EXPECT_TRUE(h.renderer.GetOpaqueQueue().empty());
    // Emptying a queue must keep its storage, so later frames need not allocate again. The
    // translucent queue received nothing here, so its room for 10000 items was reserved
    // beforehand.
    EXPECT_GE(h.renderer.GetOpaqueQueue().capacity(), 1001u);
    EXPECT_GE(h.renderer.GetTranslucentQueue().capacity(), 10000u);
    EXPECT_EQ(h.renderer.GetEntryPool().GetFreeCount(), 1100);
}

// b is returned before a and must come out before a; a pool working as a stack would hand out a
// first. Growing then takes the total from 2 to 102, and giving out one of the 100 new entries
// leaves 99 free.
TEST(SceneRendererQueues, EntryPoolHandsOutFirstInFirstOut) {
    YFRenderEntryPool pool(2);
    YFRenderEntry* a = pool.Acquire();
    YFRenderEntry* b = pool.Acquire();
    EXPECT_NE(a, b);
    pool.Return(b);
    pool.Return(a);
    EXPECT_EQ(pool.Acquire(), b);
    EXPECT_EQ(pool.Acquire(), a);
    YFRenderEntry* grown = pool.Acquire(); // empty: grows by 100
    EXPECT_NE(grown, nullptr);
    EXPECT_EQ(pool.GetMadeCount(), 102);
    EXPECT_EQ(pool.GetFreeCount(), 99);
}

TEST(SceneRendererQueues, GeometryComesFromDeviceBuffersWhenRestoreMadeThem) {
    struct Case {
        bool indexed, restored;
        gfx::Call call;
    };
    const Case cases[] = {
        {true, true, gfx::Call::DrawIndexedPrimitive},
        {true, false, gfx::Call::DrawIndexedPrimitiveUP},
        {false, true, gfx::Call::DrawPrimitive},
        {false, false, gfx::Call::DrawPrimitiveUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "indexed " << c.indexed << " restored " << c.restored);
        RenderHarness h;
        auto object = MakeObject(MakeModel("o", MakeMesh({TriAt(0, 0, 0), TriAt(1, 0, 0)}, c.indexed)));
        // The harness is built first, so the reference manager already holds its device when
        // Restore runs.
        if (c.restored)
            object->Restore();
        h.renderer.SubmitObject(object.get(), "base", yf::math::MatrixIdentity(), 0);
        const std::vector<DrawSeen> draws = h.Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call, c.call);
        EXPECT_EQ(draws[0].result, gfx::kOk);
        // Both triangles go out in a single call, whichever of the four ways is used.
        EXPECT_EQ(draws[0].primitives, 2u);
        object->Release();
    }
}

TEST(SceneRendererQueues, MeshClaimingMoreTrianglesThanItHoldsDrawsNothing) {
    RenderHarness h;
    auto mesh = MakeMesh({TriAt(0, 0, 0)}, false);
    // Five triangles without indices need 15 vertices and the array holds 3. The whole mesh is
    // skipped, not cut down to the one triangle that would fit.
    mesh->m_triangleCount = 5;
    auto object = MakeObject(MakeModel("o", std::move(mesh)));
    h.renderer.SubmitObject(object.get(), "base", yf::math::MatrixIdentity(), 0);
    EXPECT_TRUE(h.Draw().empty());
}

TEST(SceneRendererQueues, MeshTextureAndAddressModeFollowTheWrapFlag) {
    for (bool wrap : {true, false}) {
        RenderHarness h;
        // The test owns the texture and the mesh is given its address, so it has to outlive the
        // draw. Being declared after the harness, it is destroyed before the device.
        std::unique_ptr<gfx::Texture> texture;
        ASSERT_EQ(h.device->CreateTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, texture),
                  gfx::kOk);
        auto mesh = MakeMesh({TriAt(0, 0, 0)});
        mesh->m_pTexture = texture.get();
        mesh->m_wrapTexture = wrap;
        auto object = MakeObject(MakeModel("o", std::move(mesh)));
        h.renderer.SubmitObject(object.get(), "base", yf::math::MatrixIdentity(), 0);
        const std::vector<DrawSeen> draws = h.Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].texture0, texture.get());
        // DrawSeen does not carry the address mode, so it is read from the device after the draw,
        // which works because a single mesh was drawn.
        const uint32_t address = wrap ? gfx::kAddressWrap : gfx::kAddressClamp;
        EXPECT_EQ(h.device->GetTextureStageState(0, gfx::TextureStageState::AddressU), address);
        EXPECT_EQ(h.device->GetTextureStageState(0, gfx::TextureStageState::AddressV), address);
    }
}

} // namespace
