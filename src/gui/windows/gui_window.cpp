/*
 * Implements the window tree, in which parents and children know each other only by id and each
 * lookup through the window manager may find nothing. Layout, placement and depth run down from a
 * window to its children. Screen geometry goes the other way: it climbs the parent ids to a
 * WF_ROOT window and gives -1 when the chain breaks before one. Closing has two stages: a window
 * is marked, which stops its hit tests, and a queued event asks for its destruction.
 */
#include "gui/windows/gui_window.h"

#include <algorithm>

#include "gui/windows/window_manager.h"

bool RectContainsPoint(const YFGuiRect& rect, float px, float py) {
    return rect.x <= px && px < rect.x + rect.width && rect.y <= py && py < rect.y + rect.height;
}

void YFGuiWindow::Update(float) {}

bool YFGuiWindow::HitTest(float x, float y) {
    if (m_bClosing)
        return false;
    for (const YFGuiRect& r : m_hitRects) {
        // The half-pixel shift applies to both edges, so the size is kept: x = 10 with width 20
        // accepts 9.5 up to, but not including, 29.5.
        if (r.x - 0.5f <= x && x < r.x + r.width - 0.5f && r.y - 0.5f <= y && y < r.y + r.height - 0.5f)
            return true;
    }
    return false;
}

bool YFGuiWindow::OnButtonDown(float x, float y, int32_t, int32_t) {
    // Any button starts a drag of a draggable window.
    if (!m_bClosing && (m_nFlags & WF_DRAGGABLE) && YFWindowManager::Instance().BeginDrag(m_nId, x, y))
        return true;
    // Also reached when a drag could not begin; the press then counts as handled unless the window
    // is input transparent.
    return (m_nFlags & WF_INPUT_TRANSPARENT) == 0;
}

bool YFGuiWindow::OnButtonUp(float, float, int32_t, int32_t) {
    return (m_nFlags & WF_INPUT_TRANSPARENT) == 0;
}

bool YFGuiWindow::OnPointerMove(float, float, int32_t) {
    return (m_nFlags & WF_INPUT_TRANSPARENT) == 0;
}

bool YFGuiWindow::OnWheel(float, float, float, int32_t) {
    return (m_nFlags & WF_INPUT_TRANSPARENT) == 0;
}

void YFGuiWindow::UpdateLayout() {
    YFWindowManager& manager = YFWindowManager::Instance();
    YFGuiRect r;
    // A window without hit rectangles, or without an unbroken chain to the root, has no screen
    // rectangle and skips the keep-inside rules.
    if ((m_nFlags & (WF_KEEP_IN_PARENT | WF_KEEP_IN_ROOT)) && GetScreenRect(&r) > 0) {
        // Moves the window back inside the bounds: one correction per axis, from the rectangle
        // taken before any correction.
        auto keepInside = [this, &r](const YFGuiWindow* bounds) {
            YFGuiRect b;
            float sx = 1.0f, sy = 1.0f;
            if (!bounds || bounds->GetScreenRect(&b) < 1 || bounds->GetScreenScale(&sx, &sy) < 1)
                return;
            // The overlap is in screen pixels, while the local position is in the bounds' units,
            // hence the division: 30 pixels out on the left under a scale of 2 adds 15 to
            // m_fLocalX. The left and top edges are tested first, so they win when both sides
            // stick out.
            if (r.x < b.x)
                m_fLocalX += (b.x - r.x) / sx;
            else if (r.x + r.width > b.x + b.width)
                m_fLocalX -= (r.x + r.width - b.x - b.width) / sx;
            if (r.y < b.y)
                m_fLocalY += (b.y - r.y) / sy;
            else if (r.y + r.height > b.y + b.height)
                m_fLocalY -= (r.y + r.height - b.y - b.height) / sy;
        };
        if (m_nFlags & WF_KEEP_IN_ROOT)
            keepInside(manager.GetRootWindow());
        if (m_nFlags & WF_KEEP_IN_PARENT)
            keepInside(GetParent());
    }
    // Loops over a copy of the ids, so a child's layout that changes this list cannot invalidate
    // the iteration.
    for (int32_t id : std::vector<int32_t>(m_childIds)) {
        if (YFGuiWindow* child = manager.FindWindow(id))
            child->UpdateLayout();
    }
}

// Takes the parent's screen position and scale and passes its own on to the children. A hidden
// window returns at once, so its whole subtree keeps its earlier screen values.
void YFGuiWindow::Place(float parentX, float parentY, float parentScaleX, float parentScaleY) {
    if (!(m_nFlags & WF_SHOWN))
        return;
    m_bPlaced = true;
    // The position is scaled by the parent in either case; WF_SCALE_WITH_PARENT below decides only
    // the window's own scale. With the parent at 100, scale 2 and local x 30, the result is 160.
    m_fScreenX = parentX + parentScaleX * m_fLocalX;
    m_fScreenY = parentY + parentScaleY * m_fLocalY;
    if (m_nFlags & WF_SCALE_WITH_PARENT) {
        m_fScreenScaleX = parentScaleX * m_fLocalScaleX;
        m_fScreenScaleY = parentScaleY * m_fLocalScaleY;
    } else {
        m_fScreenScaleX = m_fLocalScaleX;
        m_fScreenScaleY = m_fLocalScaleY;
    }
    YFWindowManager& manager = YFWindowManager::Instance();
    for (int32_t id : m_childIds) {
        if (YFGuiWindow* child = manager.FindWindow(id))
            child->Place(m_fScreenX, m_fScreenY, m_fScreenScaleX, m_fScreenScaleY);
    }
}

// Each level gets a tenth of the range above it. With base 1, range 1 and no offset, the children
// stand at 1.1 and 1.2, and the first child's own children at 1.11 and 1.12.
void YFGuiWindow::SetDepth(double base, double range) {
    if (!(m_nFlags & WF_SHOWN))
        return;
    m_dDepth = m_nDepthOffset + base;
    m_dDepthRange = range;
    m_bPlaced = true;
    YFWindowManager& manager = YFWindowManager::Instance();
    // Children stack in front of this window's own depth, its offset included, so a window lifted
    // by an offset keeps its children in front of it. A missing child still takes its depth step,
    // so later siblings keep their depths.
    for (size_t k = 0; k < m_childIds.size(); ++k) {
        if (YFGuiWindow* child = manager.FindWindow(m_childIds[k]))
            child->SetDepth(m_dDepth + static_cast<double>(k + 1) * 0.1 * range, 0.1 * range);
    }
}

bool YFGuiWindow::OnNotify(const YFWindowEvent&) {
    return true;
}

YFGuiWindow* YFGuiWindow::GetParent() const {
    return YFWindowManager::Instance().FindWindow(m_nParentId);
}

bool YFGuiWindow::IsShownInTree() const {
    const YFGuiWindow* window = this;
    // Bounded by the number of windows, so a cycle of parents cannot hang the walk.
    for (int32_t steps = YFWindowManager::Instance().GetWindowCount() + 1; window && steps >= 0; --steps) {
        if (!(window->m_nFlags & WF_SHOWN))
            return false;
        if (window->m_nFlags & WF_ROOT)
            return true;
        window = window->GetParent();
    }
    // Reached when the parent chain ends without a WF_ROOT window or the step bound runs out, so a
    // detached window counts as not shown.
    return false;
}

void YFGuiWindow::AddChild(int32_t id, float x, float y) {
    YFGuiWindow* child = YFWindowManager::Instance().FindWindow(id);
    if (!child)
        return;
    // The parent id must be set before the position, because SetLocalPosition runs the layout, and
    // its keep-inside rules climb through the parent.
    child->m_nParentId = m_nId;
    child->SetLocalPosition(x, y);
    // Appending puts the new child in front of its siblings. Nothing is taken off an earlier
    // parent's list here; that is up to the caller, through RemoveChild.
    m_childIds.push_back(id);
}

// Drops only the list entry: the child window lives on and its m_nParentId is left unchanged.
void YFGuiWindow::RemoveChild(int32_t id) {
    auto it = std::find(m_childIds.begin(), m_childIds.end(), id);
    if (it != m_childIds.end())
        m_childIds.erase(it);
}

int32_t YFGuiWindow::BringChildToFront(int32_t id) {
    auto it = std::find(m_childIds.begin(), m_childIds.end(), id);
    if (it == m_childIds.end())
        return kResultNotFound;
    // Order in the list is depth order, so moving the id to the end is enough: bringing 3 forward
    // turns {3, 5, 7} into {5, 7, 3}. The new depths appear with the next SetDepth.
    m_childIds.erase(it);
    m_childIds.push_back(id);
    return 1;
}

int32_t YFGuiWindow::BringToFront() {
    YFGuiWindow* parent = GetParent();
    if (!parent)
        return -1;
    return parent->BringChildToFront(m_nId);
}

int32_t YFGuiWindow::GetChildId(int32_t index) const {
    if (index < 0 || index >= GetChildCount())
        return 0;
    return m_childIds[static_cast<size_t>(index)];
}

void YFGuiWindow::DestroyChildren() {
    // A copy, so the loop holds even if destroying a child changes m_childIds.
    const std::vector<int32_t> children = m_childIds;
    for (int32_t id : children)
        YFWindowManager::Instance().DestroyWindow(id);
    m_childIds.clear();
}

int32_t YFGuiWindow::SetLocalPosition(float x, float y) {
    m_fLocalX = x;
    m_fLocalY = y;
    // The layout runs at once, so the keep-inside rules may already have moved the window away
    // from (x, y) on return.
    UpdateLayout();
    return 1;
}

// The smallest rectangle around all hit rectangles: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0,
// 30, 15). With none it returns -1 and leaves the output alone.
int32_t YFGuiWindow::GetLocalBounds(YFGuiRect* out) const {
    if (m_hitRects.empty())
        return -1;
    float left = m_hitRects[0].x, top = m_hitRects[0].y;
    float right = left + m_hitRects[0].width, bottom = top + m_hitRects[0].height;
    for (const YFGuiRect& r : m_hitRects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    *out = YFGuiRect{left, top, right - left, bottom - top};
    return 1;
}

int32_t YFGuiWindow::GetScreenScale(float* sx, float* sy) const {
    if (m_nFlags & WF_ROOT) {
        *sx = 1.0f;
        *sy = 1.0f;
        return 1;
    }
    const YFGuiWindow* parent = GetParent();
    // A window without a parent fails even when it would not use the parent's scale.
    if (!parent)
        return -1;
    if (!(m_nFlags & WF_SCALE_WITH_PARENT)) {
        *sx = m_fLocalScaleX;
        *sy = m_fLocalScaleY;
        return 1;
    }
    float px = 1.0f, py = 1.0f;
    if (parent->GetScreenScale(&px, &py) < 1)
        return -1;
    *sx = px * m_fLocalScaleX;
    *sy = py * m_fLocalScaleY;
    return 1;
}

// Adds to the accumulators, so the outermost caller must start them at 0. Each level adds its
// offset times its own screen scale, then hands its local position to the parent. Under the root,
// point 5 in a window at 10 with scale 2 gives 5 * 2 + 10 = 20. After a failure the sums may be
// incomplete.
int32_t YFGuiWindow::LocalToScreen(float* accX, float* accY, float localX, float localY) const {
    if (m_nFlags & WF_ROOT) {
        *accX += localX;
        *accY += localY;
        return 1;
    }
    float sx = 1.0f, sy = 1.0f;
    const YFGuiWindow* parent = GetParent();
    if (!parent || GetScreenScale(&sx, &sy) < 1)
        return -1;
    *accX += localX * sx;
    *accY += localY * sy;
    return parent->LocalToScreen(accX, accY, m_fLocalX, m_fLocalY);
}

int32_t YFGuiWindow::GetScreenRect(YFGuiRect* out) const {
    YFGuiRect bounds;
    if (GetLocalBounds(&bounds) < 1)
        return -1;
    float x = 0.0f, y = 0.0f, sx = 1.0f, sy = 1.0f;
    if (LocalToScreen(&x, &y, bounds.x, bounds.y) < 1 || GetScreenScale(&sx, &sy) < 1)
        return -1;
    *out = YFGuiRect{x, y, bounds.width * sx, bounds.height * sy};
    return 1;
}

int32_t YFGuiWindow::ScreenToLocal(float* x, float* y) const {
    // Works on copies, so the caller's point stays unchanged when the conversion fails.
    float px = *x, py = *y, sx = 1.0f, sy = 1.0f;
    if (ScreenToLocalScaled(&px, &py, &sx, &sy) < 1)
        return -1;
    *x = px;
    *y = py;
    return 1;
}

int32_t YFGuiWindow::ScreenToLocalScaled(float* x, float* y, float* scaleX, float* scaleY) const {
    if (m_nFlags & WF_ROOT) {
        *x /= m_fLocalScaleX;
        *y /= m_fLocalScaleY;
        *scaleX = m_fLocalScaleX;
        *scaleY = m_fLocalScaleY;
        return 1;
    }
    const YFGuiWindow* parent = GetParent();
    // The recursion converts from the root downwards: after this call the point is in the parent's
    // units and the scale is the parent's accumulated one.
    if (!parent || parent->ScreenToLocalScaled(x, y, scaleX, scaleY) < 1)
        return -1;
    *x -= m_fLocalX;
    *y -= m_fLocalY;
    // Without the flag, the parent's scale is multiplied back in before dividing by the window's
    // own, so it must be read before it is overwritten. With parent scale 2, own scale 1 and local
    // x 10, screen 60 becomes 30, then 20, then 40.
    if (m_nFlags & WF_SCALE_WITH_PARENT) {
        *x /= m_fLocalScaleX;
        *y /= m_fLocalScaleY;
        *scaleX *= m_fLocalScaleX;
        *scaleY *= m_fLocalScaleY;
    } else {
        *x = *x * *scaleX / m_fLocalScaleX;
        *y = *y * *scaleY / m_fLocalScaleY;
        *scaleX = m_fLocalScaleX;
        *scaleY = m_fLocalScaleY;
    }
    return 1;
}

// Searches descendants at every level; a child that is missed itself still has its own children
// tested, so they may lie outside its hit rectangles.
bool YFGuiWindow::HitTestChildren(float screenX, float screenY) const {
    YFWindowManager& manager = YFWindowManager::Instance();
    for (int32_t id : m_childIds) {
        YFGuiWindow* child = manager.FindWindow(id);
        if (!child)
            continue;
        // Fresh copies for each child, because the conversion works in place and the recursion and
        // later siblings need the original screen point.
        float x = screenX, y = screenY;
        if (child->ScreenToLocal(&x, &y) > 0 && child->HitTest(x, y))
            return true;
        if (child->HitTestChildren(screenX, screenY))
            return true;
    }
    return false;
}

void YFGuiWindow::MarkClosing() {
    // A repeated call keeps the time of the first one.
    if (m_bClosing)
        return;
    m_bClosing = true;
    m_fClosingTime = YFWindowManager::Instance().m_fGuiTime;
}

void YFGuiWindow::MarkTreeClosing() {
    MarkClosing();
    YFWindowManager& manager = YFWindowManager::Instance();
    for (int32_t id : m_childIds) {
        if (YFGuiWindow* child = manager.FindWindow(id))
            child->MarkTreeClosing();
    }
}

// Only queues the destruction, so the caller can still use the window afterwards, as
// YFMessageBox::Update does when it draws. Children are not marked; MarkTreeClosing does that,
// without posting an event.
void YFGuiWindow::Close() {
    MarkClosing();
    PostEvent(m_nId, WE_DESTROY, 0, 0, 0, 0);
}

void YFGuiWindow::PostEvent(int32_t target, int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    // The sender is this window's id, by which YFMessageBox::OnNotify recognises its buttons.
    YFWindowManager::Instance().PushEvent(YFWindowEvent{m_nId, target, code, p1, p2, p3, p4});
}
