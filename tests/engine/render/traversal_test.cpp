#include <gtest/gtest.h>

#include "engine/scene/scene_node.h"
#include "render_fixtures.h"

namespace {

using yf::math::Matrix;
using yf::math::MatrixIdentity;
using yf::math::MatrixTranslation;
using yf::math::Vector3;
using yf::test::DrawSeen;
using yf::test::MakeArray;
using yf::test::MakeMesh;
using yf::test::MakeModel;
using yf::test::MakeObject;
using yf::test::RenderHarness;
using yf::test::TriAt;

std::unique_ptr<YFRenderModel> Box(const std::string& name, float x = 0) {
    return MakeModel(name, MakeMesh({TriAt(0, 0, 0)}), MatrixTranslation(x, 0, 0));
}

// The x of the world matrix of every entry filed this frame, in submission order.
std::vector<float> EntryXs(const YFSceneRenderer& r) {
    std::vector<float> xs;
    for (const YFRenderEntry* e : r.GetUsedEntries())
        xs.push_back(e->m_matWorld._41);
    return xs;
}

TEST(SceneRendererTraversal, NodeShowsBaseWhenItsObjectLacksTheAnimation) {
    RenderHarness h;
    auto model = Box("body", 1);
    model->m_matrices.Set("walk", YFMatrixItem(MatrixTranslation(2, 0, 0)));
    auto object = MakeObject(std::move(model));
    YFSceneNode node;
    node.m_pRenderObject = object.get();
    node.m_strAnimName = "walk"; // the object's names hold only "base"
    h.renderer.SubmitNode(&node, MatrixTranslation(10, 0, 0), true);
    ASSERT_EQ(h.renderer.GetUsedEntries().size(), 1u);
    EXPECT_EQ(h.renderer.GetUsedEntries()[0]->m_strAnimName, "base");
    EXPECT_EQ(EntryXs(h.renderer), (std::vector<float>{11}));
    EXPECT_TRUE(node.m_bWorldValid);
    EXPECT_EQ(node.m_matWorld._41, 10.0f);
}

TEST(SceneRendererTraversal, FrameMatricesAndVertexFrames) {
    RenderHarness h;
    auto model = Box("body");
    auto track = std::make_unique<YFRenderModelAnimSrc>();
    track->m_name = "walk";
    for (int f = 0; f < 3; ++f)
        track->m_matrices.push_back(MatrixTranslation(static_cast<float>(f), 0, 0));
    model->m_animSources.Add(track.release(), "walk");
    auto still = std::make_unique<YFRenderModelAnimSrc>();
    still->m_name = "still";
    model->m_animSources.Add(still.release(), "still");
    // Two vertex frames told apart by colour; the base geometry is white.
    YFRenderMesh& mesh = *model->m_meshes[0];
    mesh.m_useVertexAnim = true;
    auto frames = std::make_unique<YFVertexArrayAnim>();
    frames->m_frames.push_back(MakeArray({TriAt(0, 0, 0, 0xFF000001u)}));
    frames->m_frames.push_back(MakeArray({TriAt(0, 0, 0, 0xFF000002u)}));
    mesh.m_vertexAnims.Add(frames.release(), "walk");
    auto object = MakeObject(std::move(model));
    object->m_animNames.emplace_back("walk");
    object->m_animNames.emplace_back("still");

    struct Case {
        const char* anim;
        int32_t frame;
        float x;        // from the matrix track
        uint32_t color; // of the vertex frame drawn
    };
    const Case cases[] = {
        {"walk", 1, 1, 0xFF000002u},
        {"walk", 10, 2, 0xFF000002u}, // past the end: the last
        {"walk", -1, 0, 0xFFFFFFFFu}, // negative: the base geometry
        {"still", 0, 0, 0xFFFFFFFFu}, // a track without matrices: the identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anim << " " << c.frame);
        h.renderer.BeginFrame(MatrixIdentity(), Vector3());
        h.renderer.SubmitObject(object.get(), c.anim, MatrixIdentity(), c.frame);
        EXPECT_EQ(EntryXs(h.renderer), (std::vector<float>{c.x}));
        const std::vector<DrawSeen> draws = h.Draw();
        ASSERT_EQ(draws.size(), 1u);
        uint32_t color;
        std::memcpy(&color, draws[0].vertices.data() + 24, 4);
        EXPECT_EQ(color, c.color);
    }
}

TEST(SceneRendererTraversal, ModelWithoutAnyMatrixHidesItsChildren) {
    RenderHarness h;
    auto root = MakeModel("root", MakeMesh({TriAt(0, 0, 0)}));
    root->m_matrices.Clear();
    root->m_children.push_back(Box("child"));
    auto object = MakeObject(std::move(root));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    EXPECT_TRUE(h.renderer.GetUsedEntries().empty());
}

TEST(SceneRendererTraversal, OnlyTheFirstTopLevelModelIsDrawn) {
    RenderHarness h;
    auto object = MakeObject(Box("first", 1));
    object->m_models.push_back(Box("second", 2));
    h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
    EXPECT_EQ(EntryXs(h.renderer), (std::vector<float>{1}));
}

TEST(SceneRendererTraversal, InvisibleNodeHidesItsWholeSubtree) {
    RenderHarness h;
    auto hand = Box("hand_kweapon");
    auto object = MakeObject(std::move(hand));
    auto sword = MakeObject(Box("sword", 7));
    YFSceneNode parent, child, weapon;
    parent.m_pRenderObject = object.get();
    child.m_pRenderObject = object.get();
    weapon.m_pRenderObject = sword.get();
    parent.AddChild(&child);
    parent.AttachChildAt("weapon", &weapon);
    parent.m_bVisible = false;
    h.renderer.SubmitNode(&parent, MatrixIdentity(), true);
    EXPECT_TRUE(h.renderer.GetUsedEntries().empty());
    EXPECT_FALSE(parent.m_bWorldValid);
    EXPECT_FALSE(child.m_bWorldValid);
    EXPECT_FALSE(weapon.m_bWorldValid);

    parent.m_bVisible = true;
    h.renderer.SubmitNode(&parent, MatrixIdentity(), true);
    EXPECT_TRUE(child.m_bWorldValid);
    EXPECT_TRUE(weapon.m_bWorldValid);
}

TEST(SceneRendererTraversal, AttachModesReplaceTheHostModel) {
    struct Case {
        int32_t mode;
        std::vector<float> xs; // entries: weapon first (it is submitted at the attach point)
    };
    // The hand sits at x 1 with a finger at x 1 + 2; the sword adds 10 to what it receives.
    const Case cases[] = {
        {3, {11}},       // neither the hand nor the finger
        {2, {11, 3}},    // the finger stays
        {1, {11, 1, 3}}, // another mode draws the hand as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RenderHarness h;
        auto hand = Box("MDL_hand_yf_pa-weapon_fy", 1);
        hand->m_children.push_back(Box("finger", 2));
        auto body = MakeObject(std::move(hand));
        auto sword = MakeObject(Box("sword", 10));
        YFSceneNode node, weapon;
        node.m_pRenderObject = body.get();
        weapon.m_pRenderObject = sword.get();
        weapon.m_nAttachMode = c.mode;
        node.AttachChildAt("weapon", &weapon);
        h.renderer.SubmitNode(&node, MatrixIdentity(), true);
        EXPECT_EQ(EntryXs(h.renderer), c.xs);
        // The weapon node received the hand model's world matrix.
        EXPECT_EQ(weapon.m_matWorld._41, 1.0f);
    }
}

TEST(SceneRendererTraversal, CameraSideFlagsHideByTheEyePosition) {
    struct Case {
        const char* name;
        Vector3 eye;
        bool shown;
    };
    // The model's reference point is at (0, 0, 0).
    const Case cases[] = {
        {"m_yf_hn_fy", {0, 0, 1}, false}, {"m_yf_hn_fy", {0, 0, 0}, true},
        {"m_yf_hn_fy", {0, 0, -1}, true}, {"m_yf_hs_fy", {0, 0, -1}, false},
        {"m_yf_hs_fy", {0, 0, 1}, true},  {"m_yf_he_fy", {1, 0, 0}, false},
        {"m_yf_he_fy", {-1, 0, 0}, true}, {"m_yf_hw_fy", {-1, 0, 0}, false},
        {"m_yf_hw_fy", {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " eye " << c.eye.x << "," << c.eye.z);
        RenderHarness h;
        h.renderer.BeginFrame(MatrixIdentity(), c.eye);
        auto object = MakeObject(Box(c.name));
        h.renderer.SubmitObject(object.get(), "base", MatrixIdentity(), 0);
        EXPECT_EQ(h.renderer.GetUsedEntries().size(), c.shown ? 1u : 0u);
    }
}

TEST(SceneRendererTraversal, ClearedFlagStillVisitsChildrenAndHxShowsAgain) {
    RenderHarness h;
    h.renderer.BeginFrame(MatrixIdentity(), Vector3(0, 0, 1));
    auto parent = Box("p_yf_hn_fy", 1);
    auto hidden = Box("hidden", 2);
    hidden->m_children.push_back(Box("again_yf_hx_fy", 3));
    parent->m_children.push_back(std::move(hidden));
    parent->m_attachPoint = "weapon";
    auto body = MakeObject(std::move(parent));
    auto sword = MakeObject(Box("sword", 0));
    YFSceneNode node, weapon;
    node.m_pRenderObject = body.get();
    weapon.m_pRenderObject = sword.get();
    weapon.m_nAttachMode = 0; // leaves the host alone
    node.AttachChildAt("weapon", &weapon);
    h.renderer.SubmitNode(&node, MatrixIdentity(), true);
    // Only the "hx" grandchild is drawn; the attached node was visited with the cleared flag.
    EXPECT_EQ(EntryXs(h.renderer), (std::vector<float>{6}));
    EXPECT_TRUE(weapon.m_bWorldValid);
}

TEST(SceneRendererTraversal, NodeLevelTestUsesTheMatrixTheNodeReceived) {
    RenderHarness h;
    h.renderer.BeginFrame(MatrixIdentity(), Vector3(0, 0, -10));
    auto object = MakeObject(Box("m_yf_hs_fy"));
    YFSceneNode node;
    node.m_pRenderObject = object.get();
    // The node's own placement puts the model behind the eye, where "hs" would show it; the
    // node-level test ignores the node's local matrix and hides it.
    node.m_matLocal = MatrixTranslation(0, 0, -20);
    h.renderer.SubmitNode(&node, MatrixIdentity(), true);
    EXPECT_TRUE(h.renderer.GetUsedEntries().empty());
    // Submitted without a node, the same model is tested only where it is drawn.
    h.renderer.SubmitObject(object.get(), "base", MatrixTranslation(0, 0, -20), 0);
    EXPECT_EQ(h.renderer.GetUsedEntries().size(), 1u);
}

TEST(SceneRendererTraversal, PlainChildrenReceiveTheNodesWorldMatrix) {
    RenderHarness h;
    auto object = MakeObject(Box("m"));
    YFSceneNode parent, child, skipper;
    parent.m_matLocal = MatrixTranslation(5, 0, 0);
    child.m_pRenderObject = object.get();
    skipper.m_pRenderObject = object.get();
    skipper.m_bSkipParent = true;
    parent.AddChild(&child);
    parent.AddChild(&skipper);
    h.renderer.SubmitNode(&parent, MatrixTranslation(1, 0, 0), true);
    EXPECT_EQ(EntryXs(h.renderer), (std::vector<float>{6, 1}));
}

} // namespace
