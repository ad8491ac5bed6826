/*
 * Checks the lookup-table sine and cosine, then the texture scrolling that the scene renderer
 * gives water models. The water tests submit a one-triangle model whose name carries a "wat-N"
 * number, draw it at a chosen time, and inspect the recorded draw and device state. N picks the
 * row of the renderer's water table that supplies the motion kind, the blend and the two rates, so
 * a test edits row 1 before it draws "wat-1".
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sin_table.h"
#include "render_fixtures.h"

namespace {

using yf::math::MatrixIdentity;
using yf::test::DrawSeen;
using yf::test::MakeMesh;
using yf::test::MakeModel;
using yf::test::MakeObject;
using yf::test::RenderHarness;
using yf::test::TriAt;
namespace gfx = yf::gfx;

TEST(SinTable, MatchesTheSineByQuadrant) {
    // The angles fall in all four quadrants, and the large and negative ones need reducing first:
    // 77 is over twelve full turns.
    for (float x : {0.0f, 0.3f, 1.2f, 2.0f, 3.5f, 5.0f, 6.2f, -0.7f, -4.0f, 77.0f, 123.4f, -250.0f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(TableSin(x), std::sin(x), 1e-4);
        EXPECT_NEAR(TableCos(x), std::cos(x), 1e-4);
    }
    EXPECT_EQ(SinTable()[65536], 1.0f);
    // NaN has no place in the table, so it must give zero.
    EXPECT_EQ(TableSin(std::nanf("")), 0.0f);
}

TEST(SceneRendererWater, TableStartsWithTwoFlowsAndKeepsWhatScriptsSet) {
    YFSceneRenderer renderer;
    const auto& table = renderer.GetWaterTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].m_nKind, 0);
    EXPECT_EQ(table[0].m_nBlend, 0);
    EXPECT_EQ(table[1].m_nKind, 1);
    EXPECT_EQ(table[1].m_nBlend, 2);
    EXPECT_EQ(table[2].m_nKind, 2);
    EXPECT_EQ(table[2].m_nBlend, 3);

    renderer.GetWaterTable().resize(6);
    renderer.GetWaterTable()[1] = {3, 1, 0.5f, 0.25f};
    // A second initialisation puts back row 1's kind and blend, but keeps its rates and the
    // enlarged size.
    renderer.InitWaterTable();
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(table[1].m_nKind, 1);
    EXPECT_EQ(table[1].m_nBlend, 2);
    EXPECT_EQ(table[1].m_fRateU, 0.5f);
    EXPECT_EQ(table[1].m_fRateV, 0.25f);
}

// One table row's motion, the draw time, and the texture offset expected from them.
struct WaterCase {
    int32_t kind;
    float rateU, rateV;
    double time;
    float u, v;
};

TEST(SceneRendererWater, TextureMovesWithTheMotionTime) {
    const auto s = [](double x) { return static_cast<float>(std::sin(x)); };
    const auto c = [](double x) { return static_cast<float>(std::cos(x)); };
    // Kinds 1 and 2 add a sway to the fraction of rate times time: 1.3 * 2.5 = 3.25 leaves 0.25.
    const WaterCase cases[] = {
        {1, 1.3f, 0.7f, 2.5, 0.25f + 0.08f * s(0.77 * 2.5) + 0.5f, 0.75f + 0.05f * c(0.47 * 2.5) + 0.4f},
        {1, 0.0f, 0.0f, 0.0, 0.5f, 0.05f + 0.4f},
        // The fraction keeps the sign of the product.
        {2, -0.3f, 0.1f, 2.5, -0.75f + 0.12f * s(1.4 * 2.5), 0.25f + 0.07f * c(1.4 * 2.5)},
        // "uv" moves without wrapping.
        {3, 1.0f, -0.5f, 2.5, 2.5f, -1.25f},
    };
    for (const WaterCase& wc : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << wc.kind << " at " << wc.time);
        RenderHarness h;
        h.renderer.GetWaterTable()[1] = {wc.kind, 2, wc.rateU, wc.rateV};
        auto object = MakeObject(MakeModel("sea_yf_wat-1_fy", MakeMesh({TriAt(0, 0, 0)})));
        h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
        const std::vector<DrawSeen> draws = h.Draw(wc.time);
        ASSERT_EQ(draws.size(), 1u);
        const DrawSeen& d = draws[0];
        EXPECT_EQ(d.texFlags, gfx::kTtffCount2);
        // Two-component texture coordinates take their translation from the matrix's third row, so
        // the offsets are in _31 and _32.
        EXPECT_NEAR(d.texture._31, wc.u, 1e-3);
        EXPECT_NEAR(d.texture._32, wc.v, 1e-3);
        EXPECT_EQ(d.texture._11, 1.0f);
        EXPECT_EQ(d.texture._33, 1.0f);
        // The table's blend: additive, and no depth writes for it.
        EXPECT_EQ(d.src, gfx::kBlendSrcAlpha);
        EXPECT_EQ(d.dest, gfx::kBlendOne);
        // After the mesh the texture transform is off again.
        EXPECT_TRUE(yf::math::IsIdentity(h.device->GetTransform(gfx::TransformType::Texture0)));
        EXPECT_EQ(h.device->GetTextureStageState(0, gfx::TextureStageState::TextureTransformFlags),
                  gfx::kTtffDisable);
    }
}

TEST(SceneRendererWater, KindOutsideTheTableUsesTheModelsOwnBlend) {
    RenderHarness h;
    // The table starts with three rows, so 5 selects none.
    auto object = MakeObject(MakeModel("sea_yf_gb_wat-5_fy", MakeMesh({TriAt(0, 0, 0)})));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    const std::vector<DrawSeen> draws = h.Draw(4.0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].src, gfx::kBlendZero);
    EXPECT_EQ(draws[0].dest, gfx::kBlendSrcColor);
    EXPECT_EQ(draws[0].texFlags, gfx::kTtffDisable);
    // The whole log is searched because a transform set and then reset to identity would not show
    // in the final state.
    for (const gfx::RecordedCall& call : h.device->Calls())
        EXPECT_FALSE(call.call == gfx::Call::SetTransform &&
                     call.a == static_cast<uint32_t>(gfx::TransformType::Texture0));
}

} // namespace
