// The battle screen's windows of the battle-windows work: the lower-left menu is there; each
// window not built yet says so once in the run log and opens nothing, and its work replaces the
// body here.
#include "battle/ui/battle_screen_hooks.h"

#include <set>
#include <string>

#include "app/run_log.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_sub_state.h"
#include "battle/ui/lower_left_menu.h"
#include "gui/window_manager.h"

namespace {

void NotYet(const char* what) {
    static std::set<std::string> said;
    if (said.insert(what).second)
        yf::WriteRunLog(std::string("battle screen: ") + what + " not available yet");
}

} // namespace

int32_t OpenBattleInfoWindow(YFQmBattleScreenState&) {
    NotYet("battle info window deco_RU");
    return 0;
}

int32_t OpenBattleRadar(YFQmBattleScreenState&, YFQmCameraController*) {
    NotYet("radar battle_radar");
    return 0;
}

void PaintBattleRadar(int32_t, const std::array<uint8_t, 32 * 32>&) {}

void TurnBattleRadar(int32_t, float, bool, int32_t, int32_t) {}

int32_t OpenLowerLeftMenu(YFQmBattleScreenState& screen) {
    YFWindowManager& windows = GetWindowManager();
    auto* menu = new YFQmLowerLeftMenuWindow();
    const int32_t id = windows.RegisterWindow(menu, "deco_LD");
    if (id == 0) {
        delete menu;
        return 0;
    }
    menu->Build(screen.m_nId);
    screen.AddChild(id, 0.0f, 600.0f);
    return id;
}

void SetLowerLeftMenuButtonShown(int32_t menuId, bool shown) {
    if (auto* menu = dynamic_cast<YFQmLowerLeftMenuWindow*>(GetWindowManager().FindWindow(menuId)))
        menu->SetButtonShown(shown);
}

int32_t OpenUnitDetailPanel(YFQmBattleScreenState&, int32_t) {
    NotYet("unit detail panel battle_status_compact");
    return 0;
}

std::unique_ptr<YFQmBattleSubState> CreateCommanderStatusSubState(YFQmBattleScreenState*) {
    NotYet("commander status");
    return nullptr;
}

int32_t OpenScreenFlashWindow(YFQmBattleScreenState&) {
    NotYet("screen flash battle_flash");
    return 0;
}
