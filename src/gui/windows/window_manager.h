#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/object_registry.h"
#include "gui/windows/gui_window.h"

struct YFInputEvent;
class YFSpriteManager;

// The single owner of every window of the 2D interface: registers windows under running ids,
// finds them by id, destroys subtrees, places and depth-sorts the tree once per frame, holds a
// dragged window and the queue of window events. Main thread only.
class YFWindowManager {
public:
    static constexpr size_t kMaxOwnNameLength = 50;

    static YFWindowManager& Instance();

    YFWindowManager() = default;
    ~YFWindowManager();
    YFWindowManager(const YFWindowManager&) = delete;
    YFWindowManager& operator=(const YFWindowManager&) = delete;

    // The root window "desktop" with the rectangle (0, 0, width, height), shown: 1, or 0 when
    // it could not be registered.
    int32_t CreateRootWindow(float width, float height);
    YFGuiWindow* GetRootWindow() const;
    // A plain window registered under the name: its id, 0 on failure.
    int32_t CreateWindow(const std::string& name);
    // Enters the window under "win<n>:<name cut to 50>" and takes it over: the new id, and
    // `window` is left empty. 0 for an empty pointer or when the registry refuses the window,
    // which then stays with the caller.
    template <std::derived_from<YFGuiWindow> T>
    int32_t RegisterWindow(std::unique_ptr<T>& window, const std::string& name) {
        const int32_t id = Enter(window.get(), name);
        if (id != 0)
            static_cast<void>(window.release());
        return id;
    }
    YFGuiWindow* FindWindow(int32_t id) const;
    // Destroys the window and its subtree; nothing for an id without a window.
    void DestroyWindow(int32_t id);
    // Deletes every registered window (engine shut-down).
    void DestroyAllWindows();
    void ShowWindow(int32_t id, bool shown);
    void ClearPlacedFlags();

    // Per frame: placement from the root, then Update of every window in id order.
    void UpdateWindows();
    // Rebuilds the list of placed windows, front-most first.
    void SortWindowsByDepth();
    int32_t GetSortedWindowCount() const { return static_cast<int32_t>(m_sortedWindows.size()); }
    YFGuiWindow* GetSortedWindow(int32_t index) const;

    bool BeginDrag(int32_t windowId, float grabX, float grabY);
    bool IsDragging() const { return m_nDragWindowId != 0; }
    // Moves the dragged window with a pointer record; a button-up ends the capture.
    bool UpdateDrag(const YFInputEvent& event);

    void PushEvent(const YFWindowEvent& event) { m_events.push_back(event); }
    void PostEvent(int32_t target, int32_t sender, int32_t code, int32_t p1, int32_t p2, int32_t p3,
                   int32_t p4);
    bool PopEvent(YFWindowEvent* out);
    // Delivers the queue, including events posted while delivering: 1.
    int32_t DispatchEvents();

    // Makes the window the current state window: the previous one leaves the root and is
    // destroyed at the next dispatch; the new one is registered as "state_win", taken over
    // (`window` is left empty) and becomes a child of the root at (0, 0). The window, or null
    // when the registry refuses it: there is then no state window and it stays with the caller.
    // An empty pointer only ends the current one.
    template <std::derived_from<YFGuiWindow> T> T* SetStateWindow(std::unique_ptr<T>& window) {
        T* given = window.get();
        if (!EnterStateWindow(given))
            return nullptr;
        static_cast<void>(window.release());
        return given;
    }
    // No state window: the current one leaves the root and is destroyed at the next dispatch.
    void SetStateWindow(std::nullptr_t) { EnterStateWindow(nullptr); }

    // Stores the size and gives the root exactly the rectangle (0, 0, width, height).
    void SetScreenSize(int32_t width, int32_t height);

    int32_t GetWindowCount() const { return m_windows.GetCount(); }

    // Read and written directly by the engine and the windows.
    int32_t m_nRootId = 0;
    int32_t m_nDragWindowId = 0; // 0: no drag captured
    float m_fDragGrabX = 0.0f;
    float m_fDragGrabY = 0.0f;
    int32_t m_nNameCounter = 1;
    int32_t m_nDefaultFontId = 0;
    YFSpriteManager* m_pSprites = nullptr; // the engine's sprite layer, not owned
    YFGuiWindow* m_pStateWindow = nullptr;
    int32_t m_nStateWindowId = 0;
    float m_fGuiTime = 0.0f; // the engine's game time of this frame
    int32_t m_nScreenWidth = 800;
    int32_t m_nScreenHeight = 600;

private:
    // Registers without taking ownership; RegisterWindow hands it over on success.
    int32_t Enter(YFGuiWindow* window, const std::string& name);
    // Whether the manager now owns the window as its state window (null: none); the current
    // state window itself is kept as it is.
    bool EnterStateWindow(YFGuiWindow* window);

    YFObjectRegistry<YFGuiWindow> m_windows;
    std::vector<YFGuiWindow*> m_sortedWindows; // destroyed entries become null
    std::deque<YFWindowEvent> m_events;
};

// The window-system values the engine sets, in the names the rest of the system reads.
inline YFWindowManager& GetWindowManager() {
    return YFWindowManager::Instance();
}
