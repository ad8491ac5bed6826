#pragma once
// The windows of the battle screen that live with the battle windows (battle info window, radar,
// lower-left menu, unit detail panel, commander status sub-state) and the screen flash of the
// battle actions, as the battle screen opens and drives them. A window that cannot be made gives
// id 0 and the screen goes on without it.
#include <array>
#include <cstdint>
#include <memory>

class YFQmBattleScreenState;
class YFQmBattleSubState;
class YFQmCameraController;

// "deco_RU" at (800, 0), built: its id, 0 when none.
int32_t OpenBattleInfoWindow(YFQmBattleScreenState& screen);
// "battle_radar" at (712, 344), built with the camera controller: its id, 0 when none.
int32_t OpenBattleRadar(YFQmBattleScreenState& screen, YFQmCameraController* camera);
// Radar cells (x-major, cell (x, y) at x * 32 + y): 0 none, 1..4 units, 5..7 terrain.
void PaintBattleRadar(int32_t radarId, const std::array<uint8_t, 32 * 32>& cells);
// The radar turned to the rotation (radians), its cursor on the cell or hidden.
void TurnBattleRadar(int32_t radarId, float rotation, bool cursorShown, int32_t cellX, int32_t cellY);
// "deco_LD" at (0, 600), built with the screen as target, its button hidden: its id, 0 when none.
int32_t OpenLowerLeftMenu(YFQmBattleScreenState& screen);
void SetLowerLeftMenuButtonShown(int32_t menuId, bool shown);
// "battle_status_compact" for the unit at (160, 100): its id, 0 when none.
int32_t OpenUnitDetailPanel(YFQmBattleScreenState& screen, int32_t unit);
// The commander status sub-state (key 8); null when none.
std::unique_ptr<YFQmBattleSubState> CreateCommanderStatusSubState(YFQmBattleScreenState* screen);
// "battle_flash" at (0, 0): its id, 0 when none.
int32_t OpenScreenFlashWindow(YFQmBattleScreenState& screen);
