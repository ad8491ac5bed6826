#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/scene/scene_node.h"

namespace math = yf::math;

namespace {

bool InNodeList(const YFSceneNode* node) {
    const auto& list = YFSceneNode::GetNodeList();
    return std::find(list.begin(), list.end(), node) != list.end();
}

// The traversal's rules for a node and its plain children (the renderer adds models and attach
// points on top of these).
void Walk(YFSceneNode* node, const math::Matrix& received) {
    if (!node || !node->m_bVisible)
        return;
    node->ComputeWorld(received);
    for (YFSceneNode* child : node->GetChildren())
        Walk(child, node->MatrixForChild(*child, received));
}

void ExpectTranslation(const math::Matrix& m, float x, float y, float z) {
    EXPECT_NEAR(m._41, x, 1e-4f);
    EXPECT_NEAR(m._42, y, 1e-4f);
    EXPECT_NEAR(m._43, z, 1e-4f);
}

TEST(SceneNode, DefaultsAndTheNodeList) {
    auto node = std::make_unique<YFSceneNode>();
    EXPECT_TRUE(node->m_bVisible);
    EXPECT_EQ(node->m_nFrame, 0);
    EXPECT_EQ(node->m_nAttachMode, 2);
    EXPECT_FALSE(node->m_bWorldValid);
    EXPECT_TRUE(math::IsIdentity(node->m_matLocal));
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(InNodeList(node.get()));
    const YFSceneNode* gone = node.get();
    node.reset();
    EXPECT_FALSE(InNodeList(gone));
}

TEST(SceneNode, ChildrenMoveBetweenParents) {
    YFSceneNode a, b, child, stranger, other;
    a.AttachChildAt("hand", &child);
    EXPECT_EQ(child.GetParent(), &a);
    EXPECT_TRUE(child.IsAttachedAtPoint());

    b.AddChild(&child); // moves: leaves a's attach point, no longer attached at one
    b.AddChild(&child); // once only
    EXPECT_EQ(child.GetParent(), &b);
    EXPECT_FALSE(child.IsAttachedAtPoint());
    EXPECT_TRUE(a.GetAttachChildren().empty());
    EXPECT_EQ(b.GetChildren().size(), 1u);

    // Removing a node that is not a child here changes nothing, not even its own parent.
    stranger.AddChild(&other);
    a.RemoveChild(&other);
    EXPECT_EQ(other.GetParent(), &stranger);
    b.RemoveChild(&child);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_TRUE(b.GetChildren().empty());
}

TEST(SceneNode, AttachPointsKeepEveryEntryInOrder) {
    YFSceneNode host, sword, shield, ring;
    host.AttachChildAt("weapon", &sword);
    host.AttachChildAt("weapon", &sword);
    host.AttachChildAt("weapon", &shield);
    host.AttachChildAt("finger", &ring);
    ASSERT_EQ(host.CollectChildrenAt("weapon"), 3);
    EXPECT_EQ(host.GetCollectedChild(0), &sword);
    EXPECT_EQ(host.GetCollectedChild(1), &sword);
    EXPECT_EQ(host.GetCollectedChild(2), &shield);
    EXPECT_EQ(host.GetCollectedChild(3), nullptr);
    EXPECT_EQ(host.GetCollectedChild(-1), nullptr);
    EXPECT_EQ(host.CollectChildrenAt("Weapon"), 0); // names compare byte-wise
    EXPECT_EQ(host.GetCollectedChild(0), nullptr);
    EXPECT_EQ(host.CollectChildrenAt("finger"), 1);
}

TEST(SceneNode, DeletingLeavesNoDanglingLinks) {
    auto parent = std::make_unique<YFSceneNode>();
    YFSceneNode plain, attached;
    parent->AddChild(&plain);
    parent->AttachChildAt("head", &attached);
    parent.reset();
    EXPECT_EQ(plain.GetParent(), nullptr);
    EXPECT_EQ(attached.GetParent(), nullptr);
    EXPECT_FALSE(attached.IsAttachedAtPoint());

    // A child listed twice (same name twice, and as a plain child too) is gone from every list
    // once deleted.
    YFSceneNode host;
    auto child = std::make_unique<YFSceneNode>();
    host.AttachChildAt("weapon", child.get());
    host.AttachChildAt("weapon", child.get());
    host.AddChild(child.get());
    child.reset();
    EXPECT_EQ(host.CollectChildrenAt("weapon"), 0);
    EXPECT_TRUE(host.GetChildren().empty());
}

TEST(SceneNode, WorldMatricesFollowTheFlags) {
    YFSceneNode root, parent, follower, shadow, hidden, below;
    root.m_matLocal = math::MatrixTranslation(0, 0, 100);
    parent.m_matLocal =
        math::MatrixScaling(2, 2, 2) * math::MatrixRotationY(1.0f) * math::MatrixTranslation(10, 0, 0);
    follower.m_matLocal = math::MatrixTranslation(0, 1, 0);
    follower.m_bTranslationOnly = true;
    shadow.m_matLocal = math::MatrixTranslation(0, 0.1f, 0);
    shadow.m_bSkipParent = true;
    hidden.m_bVisible = false;
    root.AddChild(&parent);
    parent.AddChild(&follower);
    parent.AddChild(&shadow);
    parent.AddChild(&hidden);
    hidden.AddChild(&below);

    ResetSceneNodes();
    Walk(&root, math::MatrixIdentity());

    // Local first, then what the node received.
    EXPECT_TRUE(math::NearlyEqual(parent.m_matWorld, parent.m_matLocal * root.m_matWorld, 1e-5f));
    ExpectTranslation(parent.m_matWorld, 10, 0, 100);
    // Translation only: the parent's position, its own size and orientation.
    ExpectTranslation(follower.m_matWorld, 10, 1, 100);
    EXPECT_NEAR(follower.m_matWorld._11, 1.0f, 1e-6f);
    EXPECT_NEAR(follower.m_matWorld._13, 0.0f, 1e-6f);
    // Skip parent: placed in the root's space, whatever the parent does.
    ExpectTranslation(shadow.m_matWorld, 0, 0.1f, 100);
    parent.m_matLocal = math::MatrixTranslation(50, 0, 0);
    ResetSceneNodes();
    Walk(&root, math::MatrixIdentity());
    ExpectTranslation(shadow.m_matWorld, 0, 0.1f, 100);
    // A hidden node and its subtree keep the reset's identity.
    EXPECT_FALSE(hidden.m_bWorldValid);
    EXPECT_FALSE(below.m_bWorldValid);
    EXPECT_TRUE(math::IsIdentity(below.m_matWorld));
    EXPECT_TRUE(shadow.m_bWorldValid);

    ResetSceneNodes();
    EXPECT_FALSE(root.m_bWorldValid);
    EXPECT_TRUE(math::IsIdentity(parent.m_matWorld));
}

TEST(SceneNode, SkipParentAndTranslationOnlyTogether) {
    YFSceneNode parent, child;
    child.m_bSkipParent = true;
    child.m_bTranslationOnly = true;
    parent.m_matLocal = math::MatrixTranslation(5, 0, 0);
    const math::Matrix received = math::MatrixRotationY(0.5f) * math::MatrixTranslation(1, 2, 3);
    parent.ComputeWorld(received);
    const math::Matrix m = parent.MatrixForChild(child, received);
    EXPECT_TRUE(math::NearlyEqual(m, math::MatrixTranslation(1, 2, 3), 1e-6f));
}

} // namespace
