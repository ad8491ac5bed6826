/*
 * Keeps the links between scene nodes and works out the matrices passed down from parent to child.
 * AddChild and AttachChildAt enter the child in a list and then call SetParent, which has the old
 * parent drop its entries through RemoveChild. The constructor and destructor keep the
 * process-wide node list current, and ResetSceneNodes walks that list to clear the world matrices.
 * In a traversal ComputeWorld has to run on a node before MatrixForChild is asked for its
 * children.
 */
#include "engine/scene/scene_node.h"

#include <algorithm>

namespace math = yf::math;

namespace {

std::vector<YFSceneNode*>& NodeList() {
    // Created at the first call, so a node constructed during static initialisation already finds
    // the list.
    static std::vector<YFSceneNode*> nodes;
    return nodes;
}

} // namespace

YFSceneNode::YFSceneNode() {
    NodeList().push_back(this);
}

YFSceneNode::~YFSceneNode() {
    std::vector<YFSceneNode*>& nodes = NodeList();
    auto it = std::find(nodes.begin(), nodes.end(), this);
    if (it != nodes.end())
        nodes.erase(it);
    if (m_pParent)
        m_pParent->RemoveChild(this);
    // The children's fields are cleared directly, because RemoveChild would erase from the list
    // this loop is walking.
    for (YFSceneNode* child : m_children) {
        if (child && child->m_pParent == this) {
            child->m_pParent = nullptr;
            child->m_bAttachedAtPoint = false;
        }
    }
    for (auto& [name, child] : m_attachChildren) {
        if (child && child->m_pParent == this) {
            child->m_pParent = nullptr;
            child->m_bAttachedAtPoint = false;
        }
    }
}

const std::vector<YFSceneNode*>& YFSceneNode::GetNodeList() {
    return NodeList();
}

// Enters nothing in the new parent's lists; AddChild and AttachChildAt do that before they call
// here. With an unchanged parent the attached flag keeps its value too.
void YFSceneNode::SetParent(YFSceneNode* parent, bool attached) {
    if (parent == m_pParent)
        return;
    // Has to come before the assignments: RemoveChild must reach the old parent, and it resets
    // both fields, which are then set anew.
    if (m_pParent)
        m_pParent->RemoveChild(this);
    m_pParent = parent;
    m_bAttachedAtPoint = attached;
}

void YFSceneNode::AddChild(YFSceneNode* child) {
    if (!child || std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return;
    m_children.push_back(child);
    child->SetParent(this, false);
}

void YFSceneNode::AttachChildAt(const std::string& name, YFSceneNode* child) {
    if (!child)
        return;
    // A multimap inserts after the entries of an equal key.
    m_attachChildren.emplace(name, child);
    child->SetParent(this, true);
}

bool YFSceneNode::EraseChildEntries(const YFSceneNode* child) {
    // Comparing the total before and after shows whether either list held the child.
    const size_t before = m_children.size() + m_attachChildren.size();
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    std::erase_if(m_attachChildren, [child](const auto& entry) { return entry.second == child; });
    return m_children.size() + m_attachChildren.size() != before;
}

void YFSceneNode::RemoveChild(YFSceneNode* child) {
    // Every entry goes, not only the first: a child listed twice would otherwise stay listed
    // after it left, and be reached through a dangling pointer once deleted.
    if (!child || !EraseChildEntries(child))
        return;
    if (child->m_pParent == this) {
        child->m_pParent = nullptr;
        child->m_bAttachedAtPoint = false;
    }
}

int32_t YFSceneNode::CollectChildrenAt(const std::string& name) {
    // The result stays until the next call and is not updated by RemoveChild, so collect again
    // after the children have changed.
    m_collectedChildren.clear();
    auto [first, last] = m_attachChildren.equal_range(name);
    for (auto it = first; it != last; ++it)
        m_collectedChildren.push_back(it->second);
    return static_cast<int32_t>(m_collectedChildren.size());
}

YFSceneNode* YFSceneNode::GetCollectedChild(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_collectedChildren.size())
        return nullptr;
    return m_collectedChildren[static_cast<size_t>(i)];
}

void YFSceneNode::ComputeWorld(const math::Matrix& received) {
    // The local matrix stands on the left, so it applies first and the received one after it.
    m_matWorld = math::MatrixMultiply(m_matLocal, received);
    m_bWorldValid = true;
}

math::Matrix YFSceneNode::MatrixForChild(const YFSceneNode& child, const math::Matrix& received) const {
    // If this node received a shift of (10, 0, 0) and its own local shift is (0, 5, 0), an
    // ordinary child gets (10, 5, 0) and a skip-parent child (10, 0, 0).
    const math::Matrix& from = child.m_bSkipParent ? received : m_matWorld;
    if (!child.m_bTranslationOnly)
        return from;
    // The fourth row holds the translation; rotation and scale are left behind.
    return math::MatrixTranslation(from._41, from._42, from._43);
}

void ResetSceneNodes() {
    for (YFSceneNode* node : NodeList()) {
        node->m_bWorldValid = false;
        node->m_matWorld = math::MatrixIdentity();
    }
}
