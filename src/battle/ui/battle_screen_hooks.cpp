// The battle screen's windows of the battle-windows work, made and driven for the screen (the
// screen flash is the battle actions', in battle/screen_flash_window.cpp).
#include "battle/ui/battle_screen_hooks.h"

#include <string>

#include "battle/battle_screen_state.h"
#include "battle/ui/battle_info_window.h"
#include "battle/ui/commander_status_sub_state.h"
#include "battle/ui/lower_left_menu.h"
#include "battle/ui/radar_window.h"
#include "battle/ui/unit_detail_panel.h"
#include "gui/windows/window_manager.h"

namespace {

// Registers the window under the name, lets build run on it and adds it under the screen: its
// id, or 0 (the window destroyed) when it cannot be registered.
template <typename T, typename Build>
int32_t AddToScreen(YFQmBattleScreenState& screen, std::unique_ptr<T> window, const char* name, float x,
                    float y, Build build) {
    // Taken before the unique_ptr is handed to RegisterWindow, and used only once a non-zero id
    // confirms the registration.
    T* registered = window.get();
    const int32_t id = GetWindowManager().RegisterWindow(window, name);
    if (id == 0)
        return 0;
    // Runs after registration because a build step may need the window's id: the battle info
    // window passes its own id to its buttons as owner. The window joins the screen only when it
    // is fully built.
    build(*registered);
    screen.AddChild(id, x, y);
    return id;
}

// Gives null for id 0, for a window that no longer exists and for one of another type, so the
// functions below do nothing when called with an outdated id.
template <typename T> T* Find(int32_t id) {
    return id == 0 ? nullptr : dynamic_cast<T*>(GetWindowManager().FindWindow(id));
}

} // namespace

int32_t OpenBattleInfoWindow(YFQmBattleScreenState& screen) {
    // The origin is put on the right edge of the 800-wide screen, since the window lays its parts
    // out at negative x.
    return AddToScreen(screen, std::make_unique<YFQmBattleInfoWindow>(), "deco_RU", 800.0f, 0.0f,
                       [](YFQmBattleInfoWindow& w) { w.Build(); });
}

int32_t OpenBattleRadar(YFQmBattleScreenState& screen, YFQmCameraController* camera) {
    // The lambda runs inside AddToScreen, so its capture does not have to outlast this call.
    return AddToScreen(screen, std::make_unique<YFQmRadarWindow>(), "battle_radar", 712.0f, 344.0f,
                       [camera](YFQmRadarWindow& w) { w.Build(camera); });
}

void PaintBattleRadar(int32_t radarId, const std::array<uint8_t, 32 * 32>& cells) {
    YFQmRadarWindow* radar = Find<YFQmRadarWindow>(radarId);
    if (!radar)
        return;
    // Replaces the whole picture: the old cells are cleared, all 32 x 32 are set, and painting
    // comes last so that it sees the complete set. Cell (2, 5) is read from index 2 * 32 + 5 = 69.
    radar->ClearCells();
    // The screen's cells are x-major, the radar's y-major.
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 32; ++y)
            radar->SetCell(x, y, cells[static_cast<size_t>(x * 32 + y)]);
    radar->PaintCells();
}

void TurnBattleRadar(int32_t radarId, float rotation, bool cursorShown, int32_t cellX, int32_t cellY) {
    YFQmRadarWindow* radar = Find<YFQmRadarWindow>(radarId);
    if (!radar)
        return;
    radar->SetRotation(rotation);
    // The cell is passed on only for a visible cursor, so callers that hide it may give any
    // coordinates. It is set before the cursor is shown, which keeps the cursor from appearing at
    // its former cell.
    if (cursorShown)
        radar->SetCursorCell(cellX, cellY);
    radar->SetCursorShown(cursorShown);
}

int32_t OpenLowerLeftMenu(YFQmBattleScreenState& screen) {
    // The menu is given the screen's id, not a pointer to the screen.
    const int32_t target = screen.m_nId;
    return AddToScreen(screen, std::make_unique<YFQmLowerLeftMenuWindow>(), "deco_LD", 0.0f, 600.0f,
                       [target](YFQmLowerLeftMenuWindow& w) { w.Build(target); });
}

void SetLowerLeftMenuButtonShown(int32_t menuId, bool shown) {
    if (YFQmLowerLeftMenuWindow* menu = Find<YFQmLowerLeftMenuWindow>(menuId))
        menu->SetButtonShown(shown);
}

int32_t OpenUnitDetailPanel(YFQmBattleScreenState& screen, int32_t unit) {
    // The unit is set in the build step, so the panel already has its unit when it is added to the
    // screen.
    return AddToScreen(screen, std::make_unique<YFQmUnitDetailPanel>(), "battle_status_compact", 160.0f,
                       100.0f, [unit](YFQmUnitDetailPanel& w) { w.SetUnit(unit); });
}

// The caller owns the returned sub-state; nothing here registers it or keeps a reference to it.
std::unique_ptr<YFQmBattleSubState> CreateCommanderStatusSubState(YFQmBattleScreenState* screen) {
    return std::make_unique<YFQmCommanderStatusSubState>(screen);
}
