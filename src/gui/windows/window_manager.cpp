/*
 * Keeps the window registry and drives the windows through a frame: UpdateWindows places and
 * updates them, SortWindowsByDepth lists the placed ones by depth, and DispatchEvents delivers the
 * queued events. Windows are addressed by id, with 0 meaning none, and looked up again when
 * needed, so an id may outlive its window. The raw pointers kept beside the registry, the sorted
 * list and the state window, have to be cleared whenever a window is deleted. Placement, sorting
 * and attaching a state window all start from the root, so CreateRootWindow comes first.
 */
#include "gui/windows/window_manager.h"

#include <algorithm>
#include <cstdio>

#include "platform/window/message_pump.h"
#include "runtime/app_services.h"
#include "runtime/input_device.h"

YFWindowManager& YFWindowManager::Instance() {
    static YFWindowManager manager;
    return manager;
}

YFWindowManager::~YFWindowManager() {
    DestroyAllWindows();
}

int32_t YFWindowManager::CreateRootWindow(float width, float height) {
    const int32_t id = CreateWindow("desktop");
    if (id == 0)
        return 0;
    m_nRootId = id;
    YFGuiWindow* root = FindWindow(id);
    root->m_nFlags |= WF_SHOWN | WF_ROOT;
    root->m_hitRects.clear();
    root->AddHitRect(YFGuiRect{0.0f, 0.0f, width, height});
    root->m_nDepthOffset = 0;
    root->m_nParentId = 0;
    // SetScreenSize applies the same half-unit shift; the two have to stay equal, or the root
    // would move on the first resize.
    root->SetLocalPosition(-0.5f, -0.5f);
    return 1;
}

YFGuiWindow* YFWindowManager::GetRootWindow() const {
    return FindWindow(m_nRootId);
}

int32_t YFWindowManager::CreateWindow(const std::string& name) {
    auto window = std::make_unique<YFGuiWindow>();
    return RegisterWindow(window, name);
}

int32_t YFWindowManager::Enter(YFGuiWindow* window, const std::string& name) {
    if (!window)
        return 0;
    // The limit covers only the caller's part; the prefix comes on top. With the counter at 3,
    // "title" is registered as "win3:title".
    const std::string cut = name.substr(0, std::min(name.size(), kMaxOwnNameLength));
    // The running number makes every registered name unique; it counts failed registrations too.
    const std::string registered = "win" + std::to_string(m_nNameCounter) + ":" + cut;
    ++m_nNameCounter;
    window->m_strName = registered;
    const int32_t id = m_windows.Register(window, registered);
    // On refusal the window has already received its new name and gets id 0. RegisterWindow relies
    // on that 0 to leave ownership with the caller.
    window->m_nId = id;
    return id;
}

YFGuiWindow* YFWindowManager::FindWindow(int32_t id) const {
    return id == 0 ? nullptr : m_windows.FindById(id);
}

void YFWindowManager::DestroyWindow(int32_t id) {
    YFGuiWindow* window = FindWindow(id);
    if (!window)
        return;
    // Children and links go first and Delete comes last, because the pointer is still used and
    // compared in between.
    window->DestroyChildren();
    if (YFGuiWindow* parent = window->GetParent())
        parent->RemoveChild(id);
    // The rest of this frame's pointer walk skips it.
    std::replace(m_sortedWindows.begin(), m_sortedWindows.end(), window, static_cast<YFGuiWindow*>(nullptr));
    // A stale pointer here could equal the address of a window allocated later, which
    // EnterStateWindow would then take for the current one.
    if (m_pStateWindow == window) {
        m_pStateWindow = nullptr;
        m_nStateWindowId = 0;
    }
    m_windows.Delete(window);
}

void YFWindowManager::DestroyAllWindows() {
    // Emptied before deleting, so a destructor that destroys windows finds none.
    m_windows.DeleteAll();
    // The pointers would dangle; the ids stay as they are.
    std::fill(m_sortedWindows.begin(), m_sortedWindows.end(), nullptr);
    m_pStateWindow = nullptr;
}

void YFWindowManager::ShowWindow(int32_t id, bool shown) {
    YFGuiWindow* window = FindWindow(id);
    if (!window)
        return;
    if (shown)
        window->m_nFlags |= WF_SHOWN;
    else
        window->m_nFlags &= ~WF_SHOWN;
}

void YFWindowManager::ClearPlacedFlags() {
    for (int32_t i = 0; i < m_windows.GetCount(); ++i)
        m_windows.GetAt(i)->m_bPlaced = false;
}

void YFWindowManager::UpdateWindows() {
    ClearPlacedFlags();
    // Read once, so every window gets the same time even if an update changes m_fGuiTime.
    const float time = m_fGuiTime;
    if (YFGuiWindow* root = GetRootWindow()) {
        root->Place(0.0f, 0.0f, 1.0f, 1.0f);
        root->SetDepth(10.0, 10.0);
    }
    // In id order; a window destroyed by an earlier update is skipped, one registered during
    // the pass waits for the next frame.
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(m_windows.GetCount()));
    for (int32_t i = 0; i < m_windows.GetCount(); ++i)
        ids.push_back(m_windows.GetAt(i)->m_nId);
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids) {
        if (YFGuiWindow* window = FindWindow(id))
            window->Update(time);
    }
}

void YFWindowManager::SortWindowsByDepth() {
    // The flags are cleared so that only windows reached again from the root by SetDepth enter the
    // list; one detached from the tree stays out.
    ClearPlacedFlags();
    if (YFGuiWindow* root = GetRootWindow())
        root->SetDepth(10.0, 10.0);
    m_sortedWindows.clear();
    for (int32_t i = 0; i < m_windows.GetCount(); ++i) {
        YFGuiWindow* window = m_windows.GetAt(i);
        if (window->m_bPlaced)
            m_sortedWindows.push_back(window);
    }
    std::stable_sort(m_sortedWindows.begin(), m_sortedWindows.end(),
                     [](const YFGuiWindow* a, const YFGuiWindow* b) {
                         // Null entries sort last, and two nulls compare as equal, which keeps the
                         // ordering valid for the sort.
                         if (!a || !b)
                             return a != nullptr && b == nullptr;
                         if (a->m_dDepth != b->m_dDepth)
                             return a->m_dDepth > b->m_dDepth;
                         // At equal depth the higher id comes first. Ids 3, 5 and 7 with depths
                         // 10, 12 and 10 give the order 5, 7, 3.
                         return a->m_nId > b->m_nId;
                     });
}

// Null means either an index out of range or an entry whose window was destroyed since the sort,
// so a loop should skip nulls and end by the count.
YFGuiWindow* YFWindowManager::GetSortedWindow(int32_t index) const {
    if (index < 0 || index >= GetSortedWindowCount())
        return nullptr;
    return m_sortedWindows[static_cast<size_t>(index)];
}

// One drag at a time: a second request is refused and leaves the first untouched. The grab point
// is in the window's own units, as UpdateDrag multiplies it by the screen scale.
bool YFWindowManager::BeginDrag(int32_t windowId, float grabX, float grabY) {
    if (m_nDragWindowId != 0)
        return false;
    m_nDragWindowId = windowId;
    m_fDragGrabX = grabX;
    m_fDragGrabY = grabY;
    return true;
}

bool YFWindowManager::UpdateDrag(const YFInputEvent& event) {
    if (m_nDragWindowId == 0)
        return false;
    YFGuiWindow* window = FindWindow(m_nDragWindowId);
    YFGuiWindow* parent = window ? window->GetParent() : nullptr;
    float sx = 1.0f, sy = 1.0f;
    // A window destroyed or detached during the drag ends it here. The root has no parent, so it
    // cannot be dragged.
    if (!parent || window->GetScreenScale(&sx, &sy) < 1) {
        m_nDragWindowId = 0;
        return false;
    }
    // With the pointer at 300, a scale of 2 and a grab point of 10, the window's origin belongs at
    // screen x 280, which is then converted to the parent's coordinates.
    float x = event.x - sx * m_fDragGrabX;
    float y = event.y - sy * m_fDragGrabY;
    if (parent->ScreenToLocal(&x, &y) < 1) {
        m_nDragWindowId = 0;
        return false;
    }
    window->SetLocalPosition(x, y);
    // Tested after the move, so the release position still counts. Any of the three buttons ends
    // the drag, whichever began it.
    if (event.kind == YFInputEvent::kLButtonUp || event.kind == YFInputEvent::kMButtonUp ||
        event.kind == YFInputEvent::kRButtonUp)
        m_nDragWindowId = 0;
    return true;
}

void YFWindowManager::PostEvent(int32_t target, int32_t sender, int32_t code, int32_t p1, int32_t p2,
                                int32_t p3, int32_t p4) {
    // The event's fields start with the sender, while this method takes the target first.
    PushEvent(YFWindowEvent{sender, target, code, p1, p2, p3, p4});
}

bool YFWindowManager::PopEvent(YFWindowEvent* out) {
    if (m_events.empty())
        return false;
    *out = m_events.front();
    m_events.pop_front();
    return true;
}

int32_t YFWindowManager::DispatchEvents() {
    YFWindowEvent event;
    // Runs until the queue is empty, so a handler that answers every event by posting another
    // would keep this loop from ending.
    while (PopEvent(&event)) {
        if (event.code == WE_DESTROY) {
            DestroyWindow(event.target);
        } else if (event.code == WE_QUIT) {
            // The main frame's close where there is one; without it the close request alone.
            if (!GetAppServices()->RequestMainFrameClose())
                yf::platform::GetMessagePump().PostCloseRequest();
        } else if (YFGuiWindow* target = FindWindow(event.target)) {
            // Destroy and quit events are handled above without reaching OnNotify. An event whose
            // target has gone by now is dropped.
            target->OnNotify(event);
        }
    }
    return 1;
}

bool YFWindowManager::EnterStateWindow(YFGuiWindow* window) {
    if (window == m_pStateWindow)
        return true;
    if (m_pStateWindow) {
        YFGuiWindow* root = GetRootWindow();
        if (root && FindWindow(m_nStateWindowId)) {
            root->RemoveChild(m_nStateWindowId);
            // Destruction is queued, not immediate, so a state window can replace itself from its
            // own Update or OnNotify and still exist when this call returns.
            PushEvent(YFWindowEvent{m_nStateWindowId, m_nStateWindowId, WE_DESTROY, 0, 0, 0, 0});
        }
        m_nStateWindowId = 0;
    }
    // Set before the queued destruction runs: DestroyWindow then finds a different state window
    // and leaves the new pointer and id alone.
    m_pStateWindow = window;
    if (!window)
        return true;
    m_nStateWindowId = Enter(window, "state_win");
    if (m_nStateWindowId == 0) {
        m_pStateWindow = nullptr;
        return false;
    }
    // Without a root the window is still registered and counts as current, but nothing attaches it
    // later.
    if (YFGuiWindow* root = GetRootWindow())
        root->AddChild(m_nStateWindowId, 0.0f, 0.0f);
    return true;
}

void YFWindowManager::SetScreenSize(int32_t width, int32_t height) {
    m_nScreenWidth = width;
    m_nScreenHeight = height;
    // Before the root exists only the size is stored. Windows using FitToScreenLayout take up the
    // new size at their next layout.
    if (YFGuiWindow* root = GetRootWindow()) {
        root->ClearHitRects();
        root->AddHitRect(YFGuiRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
        root->SetLocalPosition(-0.5f, -0.5f);
    }
}
