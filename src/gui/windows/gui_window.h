#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result_codes.h"

// A rectangle of the 2D interface; a point is inside when x <= px < x + width and
// y <= py < y + height.
struct YFGuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

bool RectContainsPoint(const YFGuiRect& rect, float px, float py);

// Window flags: the only bits the window system itself reads.
constexpr int32_t WF_INPUT_TRANSPARENT = 0x2;
constexpr int32_t WF_DRAGGABLE = 0x10;
constexpr int32_t WF_SHOWN = 0x20;
constexpr int32_t WF_ROOT = 0x40;
constexpr int32_t WF_SCALE_WITH_PARENT = 0x80;
constexpr int32_t WF_KEEP_IN_PARENT = 0x100;
constexpr int32_t WF_KEEP_IN_ROOT = 0x200;

// Window event codes the window system gives meaning; every other code is private between a
// sender and its receiver.
constexpr int32_t WE_DESTROY = 1;
constexpr int32_t WE_QUIT = 2;
constexpr int32_t WE_CLICKED = 3;
constexpr int32_t WE_PRESSED = 4;

// One queued message between windows.
struct YFWindowEvent {
    int32_t sender = 0;
    int32_t target = 0;
    int32_t code = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t param3 = 0;
    int32_t param4 = 0;
};

// The base of every on-screen window. Windows form a tree held by ids; every lookup goes through
// the window manager, which owns them. Coordinates are pixels of an 800 x 600 design space; a
// larger depth is in front.
class YFGuiWindow {
public:
    YFGuiWindow() = default;
    // Destroys no child: children go through the window manager.
    virtual ~YFGuiWindow() = default;
    YFGuiWindow(const YFGuiWindow&) = delete;
    YFGuiWindow& operator=(const YFGuiWindow&) = delete;

    // ---- Virtual operations ----
    // Once per frame for every registered window with the GUI time.
    virtual void Update(float time);
    // The local point lies in a hit rectangle (edges shifted by -0.5); never while closing.
    virtual bool HitTest(float x, float y);
    // Input handlers take local coordinates; true means handled.
    virtual bool OnButtonDown(float x, float y, int32_t button, int32_t keyState);
    virtual bool OnButtonUp(float x, float y, int32_t button, int32_t keyState);
    virtual bool OnPointerMove(float x, float y, int32_t keyState);
    virtual bool OnWheel(float x, float y, float delta, int32_t keyState);
    // Keep-inside rules, then every child's layout.
    virtual void UpdateLayout();
    virtual void Place(float parentX, float parentY, float parentScaleX, float parentScaleY);
    virtual void SetDepth(double base, double range);
    // Every queued event of a code other than WE_DESTROY and WE_QUIT addressed to this window.
    virtual bool OnNotify(const YFWindowEvent& event);

    // ---- Tree ----
    YFGuiWindow* GetParent() const;
    // This window and each ancestor up to a WF_ROOT window are shown.
    bool IsShownInTree() const;
    // Makes the registered window `id` a child at (x, y); nothing for an id without a window.
    void AddChild(int32_t id, float x, float y);
    void RemoveChild(int32_t id);
    int32_t BringChildToFront(int32_t id); // 1, or -6 when not a child
    int32_t BringToFront();                // -1 without a parent
    int32_t GetChildCount() const { return static_cast<int32_t>(m_childIds.size()); }
    int32_t GetChildId(int32_t index) const;
    void DestroyChildren();

    // ---- Geometry ----
    int32_t SetLocalPosition(float x, float y);
    void AddHitRect(const YFGuiRect& rect) { m_hitRects.push_back(rect); }
    void ClearHitRects() { m_hitRects.clear(); }
    int32_t GetLocalBounds(YFGuiRect* out) const;
    int32_t GetScreenScale(float* sx, float* sy) const;
    int32_t LocalToScreen(float* accX, float* accY, float localX, float localY) const;
    int32_t GetScreenRect(YFGuiRect* out) const;
    // Converts a screen point into local coordinates in place: 1, or -1 when the chain to the
    // root breaks.
    int32_t ScreenToLocal(float* x, float* y) const;
    bool HitTestChildren(float screenX, float screenY) const;

    // ---- State ----
    void MarkClosing();
    void MarkTreeClosing();
    void Close();
    void PostEvent(int32_t target, int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t p4);
    void SetShown() { m_nFlags |= WF_SHOWN; }
    bool IsShown() const { return (m_nFlags & WF_SHOWN) != 0; }

    std::string m_strName; // "win%d:<own name>" once registered
    float m_fLocalX = 0.0f;
    float m_fLocalY = 0.0f;
    float m_fLocalScaleX = 1.0f;
    float m_fLocalScaleY = 1.0f;
    int32_t m_nDepthOffset = 0;
    float m_fScreenX = 0.0f;
    float m_fScreenY = 0.0f;
    float m_fScreenScaleX = 1.0f;
    float m_fScreenScaleY = 1.0f;
    double m_dDepth = 1.0;
    double m_dDepthRange = 1.0;
    bool m_bPlaced = false;
    int32_t m_nId = 0;
    int32_t m_nParentId = 0;
    int32_t m_nFlags = 0;
    std::vector<YFGuiRect> m_hitRects;
    std::vector<int32_t> m_childIds; // drawing order: the last is in front
    bool m_bClosing = false;
    float m_fClosingTime = 0.0f;

private:
    // Recursive step of ScreenToLocal: converts the point and returns the accumulated scale.
    int32_t ScreenToLocalScaled(float* x, float* y, float* scaleX, float* scaleY) const;
};
