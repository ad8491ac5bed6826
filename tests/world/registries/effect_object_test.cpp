// The effect base: its node, its hooks, the running effect names and the lit vertex.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "engine/scene/scene_node.h"
#include "world/effects/effect_object.h"

namespace {

namespace math = yf::math;

// Splits a generated name into base and number: for "charsel_12" with base "charsel" it skips
// eight characters and returns 12. A wrong prefix is reported without ending the test, so the
// parse still runs, and std::stoi throws if no number follows.
int32_t SuffixOf(const std::string& name, const std::string& base) {
    EXPECT_EQ(name.compare(0, base.size() + 1, base + "_"), 0) << name;
    return std::stoi(name.substr(base.size() + 1));
}

TEST(EffectObjectTest, NamesShareOneRunningCounter) {
    // The first number is read and not assumed, since other code in the process may already have
    // advanced the counter. The later names are checked relative to it.
    const int32_t first = SuffixOf(MakeUniqueEffectName("charsel"), "charsel");
    EXPECT_GE(first, 1);
    // Making an effect takes no number; every kind takes the next one.
    YFEffectObject effect;
    EXPECT_EQ(MakeUniqueEffectName("cshadow"), "cshadow_" + std::to_string(first + 1));
    EXPECT_EQ(MakeUniqueEffectName("charsel"), "charsel_" + std::to_string(first + 2));
    EXPECT_EQ(MakeUniqueEffectName(""), "_" + std::to_string(first + 3));
}

TEST(EffectObjectTest, BaseHasAnEffectNodeAndNeutralHooks) {
    YFEffectObject effect;
    YFSceneNode* node = effect.GetNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_strName, "effect_main");
    EXPECT_TRUE(node->m_bVisible);
    EXPECT_TRUE(node->m_strAnimName.empty());
    EXPECT_EQ(node->m_nFrame, 0);
    EXPECT_EQ(node->m_pRenderObject, nullptr);
    // The matrices are compared byte by byte, which is stricter than comparing values: a -0.0 in
    // place of 0.0 would fail here.
    const math::Matrix identity = math::MatrixIdentity();
    EXPECT_EQ(std::memcmp(&node->m_matLocal, &identity, sizeof(math::Matrix)), 0);

    EXPECT_EQ(effect.Update(), 1);
    EXPECT_EQ(effect.Apply(), 1);
    EXPECT_EQ(effect.PreDraw1(), 1);
    EXPECT_EQ(effect.PreDraw2(), 1);
    EXPECT_EQ(effect.PostDraw1(), 1);
    EXPECT_EQ(effect.PostDraw2(), 1);
    EXPECT_FALSE(effect.IsFinished());
    effect.m_bFinished = true;
    EXPECT_TRUE(effect.IsFinished());
}

TEST(EffectObjectTest, DeletingTheEffectTakesItsNodeOffTheHost) {
    YFSceneNode host;
    auto effect = std::make_unique<YFEffectObject>();
    host.AddChild(effect->GetNode());
    ASSERT_EQ(host.GetChildren().size(), 1u);
    // Destroying the effect has to shorten the host's child list, because an entry left behind
    // would point to a node that is gone.
    effect.reset();
    EXPECT_TRUE(host.GetChildren().empty());
}

TEST(EffectObjectTest, LitVertexIs36BytesWithTheUpNormal) {
    static_assert(sizeof(yf::LitVertex) == 36);
    static_assert(offsetof(yf::LitVertex, nx) == 12);
    static_assert(offsetof(yf::LitVertex, diffuse) == 24);
    static_assert(offsetof(yf::LitVertex, u) == 28);
    static_assert(offsetof(yf::LitVertex, v) == 32);
    yf::LitVertex v;
    // The normal starts with a wrong value, so the 0 expected below shows that MakeLitVertex
    // writes it.
    v.nx = 7.0f;
    yf::LitVertex& out = MakeLitVertex(v, math::Vector3(1.5f, -2.0f, 3.25f), 0.25f, 0.75f, 0x80FF0010u);
    EXPECT_EQ(&out, &v);
    const float expected[] = {1.5f, -2.0f, 3.25f, 0.0f, 1.0f, 0.0f};
    // Position and normal are read as raw memory, so the check covers their order in the vertex as
    // well as their values.
    float got[6];
    std::memcpy(got, &v, sizeof got);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], expected[i]) << i;
    uint32_t color;
    std::memcpy(&color, reinterpret_cast<const char*>(&v) + 24, 4);
    EXPECT_EQ(color, 0x80FF0010u);
    EXPECT_EQ(v.u, 0.25f);
    EXPECT_EQ(v.v, 0.75f);
}

} // namespace
