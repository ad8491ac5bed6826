/*
 * Ties the bar's check boxes to the tool windows in the host's slots. OnToggle changes a window
 * and then refreshes the boxes from the real visibility of all slots, while the speed buttons are
 * only posted as commands.
 */
#include "tools/tool_dialog_bar.h"

#include "platform/window/message_pump.h"
#include "tools/tool_host.h"
#include "tools/tool_window.h"

YFToolWindow* GetToolSlot(int slot) {
    return GetToolHost()->ToolWindow(slot);
}

// The position of an id in kCheckIds is its slot, as the ids do not follow slot order: 1061 gives
// 3, and an unknown id gives -1.
int YFToolDialogBar::SlotOf(int checkId) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (kCheckIds[static_cast<size_t>(slot)] == checkId)
            return slot;
    return -1;
}

bool YFToolDialogBar::GetCheck(int checkId) const {
    const int slot = SlotOf(checkId);
    return slot >= 0 && m_checks[static_cast<size_t>(slot)];
}

void YFToolDialogBar::UpdateToolChecks() {
    YFToolHost* host = GetToolHost();
    if (!host->HasView())
        return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A missing check box (no bar window) ends the update at once.
        if (!m_bCreated)
            return;
        const YFToolWindow* window = GetToolSlot(slot);
        m_checks[static_cast<size_t>(slot)] = window && window->IsWindowVisible();
    }
    host->UpdateToolMenuChecks();
}

void YFToolDialogBar::OnToggle(int checkId) {
    const int slot = SlotOf(checkId);
    if (slot < 0)
        return;
    // Turned before the window is looked up, so with an empty slot the box keeps its new look;
    // otherwise the refresh at the end overwrites it.
    m_checks[static_cast<size_t>(slot)] = !m_checks[static_cast<size_t>(slot)];
    YFToolWindow* window = GetToolSlot(slot);
    if (!window)
        return;
    window->ShowWindow(!window->IsWindowVisible());
    if (slot == kObject && window->IsWindowVisible())
        window->OnShownByBar();
    UpdateToolChecks();
}

void YFToolDialogBar::OnSpeedButton(int command) {
    // The range test relies on the five speed commands having consecutive ids.
    if (command >= kCmdMotionScaleStop && command <= kCmdMotionScaleFourfold)
        yf::platform::GetMessagePump().PostCommand(command);
}
