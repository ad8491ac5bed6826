#pragma once
#include <array>

class YFToolWindow;

// Motion time scales 0, 0.5, 1, 2 and 4: the bar's speed buttons, handled by the main frame.
constexpr int kCmdMotionScaleStop = 1134;
constexpr int kCmdMotionScaleHalf = 1135;
constexpr int kCmdMotionScaleNormal = 1136;
constexpr int kCmdMotionScaleDouble = 1137;
constexpr int kCmdMotionScaleFourfold = 1138;

namespace yf::platform {
class ToolUi;
}

// The strip of toggle buttons of the main frame that shows and hides the eight tool windows
// (their slots are the view's) and sets the speed of the motion clock. Its check boxes only
// mirror the tool windows' visibility: every path that shows or hides a tool window ends with
// UpdateToolChecks. The bar window exists only when Create was called (the developer switch);
// without it UpdateToolChecks finds no check box and does nothing.
class YFToolDialogBar {
public:
    // The view's slots, in order.
    enum Slot { kObject, kAnimation, kCamera, kFog, kParticle, kEvent, kFace, kBattle, kSlotCount };
    // The check box of each slot.
    static constexpr std::array<int, kSlotCount> kCheckIds = {1062, 1063, 1064, 1061, 1065, 1141, 1150, 1151};

    void Create() { m_bCreated = true; }
    bool IsCreated() const { return m_bCreated; }

    // Every check box set from its slot's window: on when the slot holds a window that is
    // visible. Nothing without a view or without the bar window.
    void UpdateToolChecks();
    // A toggle command (1062 ...): the automatic check box turns its own look; then, with a view
    // and a filled slot, the window is shown when hidden and hidden when visible (the object tool
    // refreshes its lists when shown), and the check boxes follow.
    void OnToggle(int checkId);
    // The speed buttons 1134 to 1138 post their command to the main frame.
    void OnSpeedButton(int command);

    // Check state of a check box; false for an id that is not one of the bar's.
    bool GetCheck(int checkId) const;

    void DrawView(yf::platform::ToolUi& ui);

private:
    static int SlotOf(int checkId);

    std::array<bool, kSlotCount> m_checks{};
    bool m_bCreated = false;
};

// The view's tool window of a slot, or null (no view, or an empty slot).
YFToolWindow* GetToolSlot(int slot);
