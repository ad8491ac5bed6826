// Placeholders of the battle screen's windows that are not built yet: each says so once in the
// run log and opens nothing. The windows' own work replaces these bodies.
#include "battle/ui/battle_screen_hooks.h"

#include <set>
#include <string>

#include "app/run_log.h"
#include "battle/battle_sub_state.h"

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

int32_t OpenLowerLeftMenu(YFQmBattleScreenState&) {
    NotYet("lower-left menu deco_LD");
    return 0;
}

void SetLowerLeftMenuButtonShown(int32_t, bool) {}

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
