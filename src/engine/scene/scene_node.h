#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/math/matrix.h"

class YFRenderObject;

// Places one render object in the world: a local matrix, the animation and frame to show, a
// parent, plain children and children hung at named attach points of this node's models. Nodes
// own neither one another nor their render object; whoever creates a node deletes it. Every live
// node is also in one process-wide list (the render pass resets their world matrices each frame).
// Main thread only.
class YFSceneNode {
public:
    // Attachment modes of a node hung at an attach point: what happens to the model carrying it.
    static constexpr int32_t kAttachHideHost = 2;        // the host model is not drawn, its children are
    static constexpr int32_t kAttachHideHostSubtree = 3; // neither the host nor its child models

    using AttachMap = std::multimap<std::string, YFSceneNode*>;

    YFSceneNode();
    YFSceneNode(const YFSceneNode&) = delete;
    YFSceneNode& operator=(const YFSceneNode&) = delete;
    // Leaves the parent and lets every child go (children are not deleted).
    virtual ~YFSceneNode();

    // Hangs this node under `parent` (null: under nothing), leaving the old parent first.
    // Nothing when the parent does not change.
    void SetParent(YFSceneNode* parent, bool attached);
    // Appends a plain child (once); the child leaves any other parent.
    void AddChild(YFSceneNode* child);
    // Hangs a child at the attach point `name`, after the children already there (no duplicate
    // check: the same child twice makes two entries).
    void AttachChildAt(const std::string& name, YFSceneNode* child);
    // Takes the child off this node, from the plain children and from every attach point; its
    // parent becomes null. Nothing when it is not a child here.
    void RemoveChild(YFSceneNode* child);
    // Gathers the children hung at exactly `name`, in their order; returns how many.
    int32_t CollectChildrenAt(const std::string& name);
    // Entry i of the last collection, or null.
    YFSceneNode* GetCollectedChild(int32_t i) const;

    // The traversal's step for this node: world := local x received; world valid.
    void ComputeWorld(const yf::math::Matrix& received);
    // The matrix a plain child of this node receives, when this node received `received` (and
    // has computed its world matrix): the parent's parent space for a skip-parent child, and
    // only the translation for a translation-only child.
    yf::math::Matrix MatrixForChild(const YFSceneNode& child, const yf::math::Matrix& received) const;

    YFSceneNode* GetParent() const { return m_pParent; }
    bool IsAttachedAtPoint() const { return m_bAttachedAtPoint; }
    const std::vector<YFSceneNode*>& GetChildren() const { return m_children; }
    const AttachMap& GetAttachChildren() const { return m_attachChildren; }

    // Every live node, in construction order.
    static const std::vector<YFSceneNode*>& GetNodeList();

    std::string m_strName;
    bool m_bVisible = true;    // false: the traversal skips this node and all below it
    std::string m_strAnimName; // falls back to "base" when the object lacks it
    int32_t m_nFrame = 0;
    bool m_bSkipParent = false;                // placed in the space of the parent's parent
    bool m_bTranslationOnly = false;           // takes only the translation of what it receives
    YFRenderObject* m_pRenderObject = nullptr; // not owned; null for grouping nodes
    yf::math::Matrix m_matLocal = yf::math::MatrixIdentity();
    yf::math::Matrix m_matWorld = yf::math::MatrixIdentity();
    bool m_bWorldValid = false; // set once the traversal reached the node this frame
    int32_t m_nAttachMode = kAttachHideHost;

private:
    // Erases every entry of the child from both child lists; true when there was one.
    bool EraseChildEntries(const YFSceneNode* child);

    AttachMap m_attachChildren;
    std::vector<YFSceneNode*> m_collectedChildren;
    std::vector<YFSceneNode*> m_children;
    YFSceneNode* m_pParent = nullptr;
    bool m_bAttachedAtPoint = false;
};

// Every node's world matrix back to the identity, not valid: once per frame before the
// traversal, so a node the traversal does not reach keeps the identity.
void ResetSceneNodes();
