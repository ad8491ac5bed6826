/*
 * Creates the windows that open over the status window and hangs them on it as children. Both
 * public functions go through Attach, which finds the parent, registers the new window, runs a
 * builder on it and then adds it at its place. The callers differ only in window type, name,
 * position and what the builder passes to Init. A result of 0 means that nothing was opened.
 */
#include "screens/party/status_sub_windows.h"

#include <memory>

#include "gui/windows/window_manager.h"
#include "screens/party/equip_window.h"
#include "screens/party/item_list_window.h"
#include "screens/party/learn_window.h"
#include "screens/party/secret_stone_window.h"
#include "screens/party/special_detail_window.h"

namespace {

// Registers the window under the name and adds it to the status window at (x, y) once built.
template <typename Window, typename Build>
int32_t Attach(std::unique_ptr<Window> window, const char* name, int32_t statusWindow, float x, float y,
               Build build) {
    // The parent is looked up before anything is registered, so a missing status window leaves no
    // orphan behind.
    YFWindowManager& windows = YFWindowManager::Instance();
    YFGuiWindow* status = windows.FindWindow(statusWindow);
    if (!status)
        return 0;
    // Read before registering, because RegisterWindow gets the unique_ptr itself by reference and
    // may empty it.
    Window* raw = window.get();
    const int32_t id = windows.RegisterWindow(window, name);
    if (id == 0)
        return 0;
    build(*raw);
    status->AddChild(id, x, y);
    return id;
}

// For windows whose Init takes the status window and the unit. The builder may capture by
// reference, since Attach runs it before returning.
template <typename Window>
int32_t AttachUnitWindow(const char* name, int32_t statusWindow, int32_t unit, float x = 0.0f,
                         float y = 0.0f) {
    return Attach(std::make_unique<Window>(), name, statusWindow, x, y,
                  [&](Window& window) { window.Init(statusWindow, unit); });
}

} // namespace

int32_t OpenStatusSubWindow(int32_t statusWindow, YFQmStatusSubWindow which, int32_t unit) {
    switch (which) {
    case YFQmStatusSubWindow::kSecretStone:
        return AttachUnitWindow<YFQmSecretStoneWindow>("status_secret_win", statusWindow, unit, 100.0f,
                                                       25.0f);
    case YFQmStatusSubWindow::kWeapon:
        return AttachUnitWindow<YFQmWeaponEquipWindow>("status_weapon_win", statusWindow, unit);
    case YFQmStatusSubWindow::kArmor:
        return AttachUnitWindow<YFQmArmorEquipWindow>("status_armor_win", statusWindow, unit);
    case YFQmStatusSubWindow::kAccessory:
        return AttachUnitWindow<YFQmAccessoryEquipWindow>("status_accessory_win", statusWindow, unit);
    case YFQmStatusSubWindow::kLearnMagic:
        return AttachUnitWindow<YFQmMagicLearnWindow>("status_learn_magic_win", statusWindow, unit);
    case YFQmStatusSubWindow::kLearnSkill:
        return AttachUnitWindow<YFQmSkillLearnWindow>("status_learn_skill_win", statusWindow, unit);
    case YFQmStatusSubWindow::kItemList:
        return Attach(std::make_unique<YFQmItemListWindow>(), "status_item_list_win", statusWindow, 200.0f,
                      50.0f, [&](YFQmItemListWindow& window) { window.Init(statusWindow); });
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

int32_t OpenSpecialDetailWindow(int32_t statusWindow, int32_t technique, int32_t attribute) {
    return Attach(std::make_unique<YFQmSpecialDetailWindow>(), "status_special_detail_win", statusWindow,
                  75.0f, 150.0f, [&](YFQmSpecialDetailWindow& window) { window.Init(technique, attribute); });
}
