// The windows of the battle screen: heads-up windows made at the battle start, one stat window
// per ally group, indicator windows per unit, the compact status, the phase list and the radar's
// cells, with the marked units and area marks they share.
#include <cmath>

#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/battle_screen_hooks.h"
#include "battle/ui/indicator_window.h"
#include "battle/ui/phase_window.h"
#include "battle/ui/stat_window.h"
#include "engine/root/engine.h"
#include "gui/windows/window_manager.h"
#include "world/map/landscape.h"

namespace {

// An id of 0 stands for "no window" and is not looked up. The dynamic_cast turns a window that is
// gone and a window of another type alike into nullptr, so callers need a single check.
template <typename T> T* FindAs(int32_t id) {
    return id == 0 ? nullptr : dynamic_cast<T*>(GetWindowManager().FindWindow(id));
}

} // namespace

void YFQmBattleScreenState::CreateHudWindows() {
    YFWindowManager& windows = GetWindowManager();
    m_nFlashWindowId = OpenScreenFlashWindow(*this);
    auto ownedPhase = std::make_unique<YFQmBattlePhaseWindow>();
    YFQmBattlePhaseWindow* phase = ownedPhase.get();
    const int32_t phaseId = windows.RegisterWindow(ownedPhase, "battle_phase");
    // A failed registration leaves m_nPhaseWindowId as it was and does not stop the other windows
    // from being made.
    if (phaseId != 0) {
        phase->Init();
        AddChild(phaseId, 8.0f, 8.0f);
        m_nPhaseWindowId = phaseId;
    }
    m_nInfoWindowId = OpenBattleInfoWindow(*this);
    m_nRadarId = OpenBattleRadar(*this, this);
    m_nLowerLeftMenuId = OpenLowerLeftMenu(*this);
    SetLowerLeftMenuButtonShown(m_nLowerLeftMenuId, false);
    m_fSwitchTime = windows.m_fGuiTime;
}

int32_t YFQmBattleScreenState::CreateStatWindow(int32_t leader, int32_t member1, int32_t member2, float x,
                                                float y) {
    // A leader gets another window only once the earlier one is gone from the window manager; the
    // new id then replaces the stale map entry. A duplicate and a failed registration both return
    // -1.
    if (FindStatWindow(leader) != 0)
        return -1;
    auto ownedWindow = std::make_unique<YFQmStatWindow>();
    YFQmStatWindow* window = ownedWindow.get();
    const int32_t id = GetWindowManager().RegisterWindow(ownedWindow, "stat_window");
    if (id == 0)
        return -1;
    window->SetUnit(leader, member1, member2);
    window->Build(true);
    // Takes the stored setting that SetWindowMenusEnabled writes, because that call reaches only
    // the windows existing at the time.
    window->SetMenuEnabled(m_bWindowMenus != 0);
    AddChild(id, x, y);
    m_statWindows[leader] = id;
    return 1;
}

int32_t YFQmBattleScreenState::FindStatWindow(int32_t leader) const {
    const auto it = m_statWindows.find(leader);
    // The || groups before the ?:, so an unknown leader and an id whose window is gone both give
    // 0. The end() test must stay first, as it keeps it->second from being read through an end
    // iterator.
    return it == m_statWindows.end() || !GetWindowManager().FindWindow(it->second) ? 0 : it->second;
}

YFQmStatWindow* YFQmBattleScreenState::GetStatWindow(int32_t leader) const {
    return FindAs<YFQmStatWindow>(FindStatWindow(leader));
}

void YFQmBattleScreenState::CreateIndicatorWindow(int32_t unit) {
    if (GetIndicatorWindow(unit))
        return;
    // Drops an id whose window no longer exists, so that a failed registration below leaves no
    // dead entry behind.
    m_indicatorWindows.erase(unit);
    auto ownedWindow = std::make_unique<YFQmIndicatorWindow>();
    YFQmIndicatorWindow* window = ownedWindow.get();
    const int32_t id = GetWindowManager().RegisterWindow(ownedWindow, "indicator_window");
    if (id == 0)
        return;
    window->SetUnit(unit, true);
    window->SetMenuEnabled(false);
    // The window starts hidden and with its menu off; ShowIndicator turns both on when the unit's
    // indicator is wanted.
    window->m_nFlags &= ~WF_SHOWN;
    AddChild(id, 0.0f, 0.0f);
    m_indicatorWindows[unit] = id;
}

YFQmIndicatorWindow* YFQmBattleScreenState::GetIndicatorWindow(int32_t unit) const {
    const auto it = m_indicatorWindows.find(unit);
    return it == m_indicatorWindows.end() ? nullptr : FindAs<YFQmIndicatorWindow>(it->second);
}

void YFQmBattleScreenState::ShowIndicator(int32_t unit) {
    YFQmIndicatorWindow* window = GetIndicatorWindow(unit);
    if (!window)
        return;
    window->SetShown();
    window->Redraw();
    window->BringToFront();
    // Auto-hide stays off for this window until RestartIndicatorTimers switches it back on for the
    // whole map. The menu is enabled before it is opened, since CreateIndicatorWindow leaves it
    // disabled.
    window->SetAutoHide(false);
    window->SetMenuEnabled(true);
    window->OpenMenuIfClosed();
}

void YFQmBattleScreenState::RestartIndicatorTimers() {
    for (const auto& [unit, id] : m_indicatorWindows)
        if (auto* window = FindAs<YFQmIndicatorWindow>(id))
            window->SetAutoHide(true);
}

void YFQmBattleScreenState::SetWindowMenusEnabled(bool enabled) {
    // Remembered for stat windows made later. Indicator windows made later ignore it and start
    // with the menu off.
    m_bWindowMenus = enabled ? 1 : 0;
    for (const auto& [unit, id] : m_indicatorWindows)
        if (auto* window = FindAs<YFQmIndicatorWindow>(id))
            window->SetMenuEnabled(enabled);
    SetStatMenusEnabled(enabled);
}

// Leaves m_bWindowMenus alone, so a stat window made afterwards still follows the stored setting
// and not this call.
void YFQmBattleScreenState::SetStatMenusEnabled(bool enabled) {
    for (const auto& [leader, id] : m_statWindows)
        if (auto* window = FindAs<YFQmStatWindow>(id))
            window->SetMenuEnabled(enabled);
}

void YFQmBattleScreenState::RefreshStatusWindows(bool clearMarks) {
    // Marks go before the redraw, the same order as in UnfreezeStatWindows.
    if (clearMarks)
        m_markedUnits.clear();
    for (const auto& [unit, id] : m_indicatorWindows)
        if (auto* window = FindAs<YFQmIndicatorWindow>(id))
            window->DrawHpText();
    for (const auto& [leader, id] : m_statWindows)
        if (auto* window = FindAs<YFQmStatWindow>(id))
            window->Refresh();
}

void YFQmBattleScreenState::MarkUnits(const std::vector<int32_t>& units) {
    m_markedUnits.insert(units.begin(), units.end());
}

void YFQmBattleScreenState::UnfreezeStatWindows(const std::vector<int32_t>& units) {
    for (int32_t unit : units) {
        // Only units that were marked are redrawn, and a unit listed twice is handled once,
        // because its first erase removes the mark.
        if (m_markedUnits.erase(unit) == 0)
            continue;
        if (YFQmIndicatorWindow* indicator = GetIndicatorWindow(unit))
            indicator->DrawHpText();
        // Stat windows are keyed by the group's leader, so a unit that is not such a key has only
        // its indicator redrawn.
        if (YFQmStatWindow* stat = GetStatWindow(unit))
            stat->Refresh();
    }
}

void YFQmBattleScreenState::SetAreaMark(int32_t x, int32_t y, uint8_t value) {
    // The map is 32 by 32 and stored with x as the major index: cell (2, 5) is element 2 * 32 + 5
    // = 69. Without this check, (0, 32) would land on cell (1, 0).
    if (x < 0 || x > 31 || y < 0 || y > 31)
        return;
    m_areaMarks[static_cast<size_t>(x * 32 + y)] = value;
}

void YFQmBattleScreenState::OpenCompactStatus(int32_t unit) {
    // Closing first keeps a single panel open; otherwise the old panel's id would be overwritten
    // and CloseCompactStatus could no longer reach it.
    CloseCompactStatus();
    m_nCompactStatusId = OpenUnitDetailPanel(*this, unit);
}

void YFQmBattleScreenState::CloseCompactStatus() {
    if (m_nCompactStatusId != 0)
        GetWindowManager().DestroyWindow(m_nCompactStatusId);
    m_nCompactStatusId = 0;
}

YFQmBattlePhaseWindow* YFQmBattleScreenState::GetPhaseWindow() const {
    return FindAs<YFQmBattlePhaseWindow>(m_nPhaseWindowId);
}

void YFQmBattleScreenState::UpdatePhaseWindow(int32_t unit) {
    if (YFQmBattlePhaseWindow* phase = GetPhaseWindow()) {
        phase->SelectEntry(unit);
        phase->RemoveFinishedEntries();
    }
}

YFGuiWindow* YFQmBattleScreenState::GetRadarWindow() const {
    return m_nRadarId == 0 ? nullptr : GetWindowManager().FindWindow(m_nRadarId);
}

YFGuiWindow* YFQmBattleScreenState::GetFlashWindow() const {
    return m_nFlashWindowId == 0 ? nullptr : GetWindowManager().FindWindow(m_nFlashWindowId);
}

void YFQmBattleScreenState::UpdateRadar() {
    if (!GetRadarWindow())
        return;
    std::array<uint8_t, 32 * 32> cells{};
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const auto& terrain = state.GetTerrainMap();
    // Terrain kinds 1 to 3 become 5 to 7, clear of the values 1 to 4 used for units below. Other
    // kinds stay 0.
    for (size_t i = 0; i < cells.size() && i < terrain.size(); ++i)
        if (terrain[i] >= 1 && terrain[i] <= 3)
            cells[i] = static_cast<uint8_t>(terrain[i] + 4);
    std::vector<int32_t> units;
    state.ListGroupedUnits(&units);
    for (int32_t unit : units) {
        YFQmBattleUnitInfo info;
        if (state.CopyUnitInfo(unit, &info) != 1 || !info.m_alive)
            continue;
        // 1 is an ally, 2 an ally leader, 3 an enemy and 4 an enemy leader. Units are painted
        // after the terrain and replace it; where two overlap, the higher unit number wins, as the
        // list is in ascending order.
        const uint8_t kind = info.m_ally ? (info.m_leader ? 2 : 1) : (info.m_leader ? 4 : 3);
        for (int32_t i = 0; i < info.m_footprint; ++i)
            for (int32_t j = 0; j < info.m_footprint; ++j) {
                // The unit's cell is the lowest corner of its footprint. A footprint of 3 at x =
                // 30 covers 30 to 32, and the range test drops 32.
                const int32_t x = info.m_cellX + i, y = info.m_cellY + j;
                if (x >= 0 && x < 32 && y >= 0 && y < 32)
                    cells[static_cast<size_t>(x * 32 + y)] = kind;
            }
    }
    PaintBattleRadar(m_nRadarId, cells);
}

void YFQmBattleScreenState::OnCameraAdvanced() {
    if (!GetRadarWindow())
        return;
    int32_t i = 0, j = 0;
    const YF3DEngine* engine = Get3DEngine();
    // The && order keeps GetCellAt from running without an engine or a landscape; the radar is
    // then still turned, with inside false and cell (0, 0). The yaw passed on is a quarter turn
    // ahead of the camera's.
    const bool inside = engine && engine->m_pLandscape && YFLandscape::GetCellAt(GetTarget(), &i, &j);
    TurnBattleRadar(m_nRadarId, m_fYaw + 1.570795f, inside, i, j);
}

void YFQmBattleScreenState::SetHelpTarget(int32_t unit) {
    if (m_nHelpTarget != unit)
        m_nHelpTarget = unit;
}

void YFQmBattleScreenState::SetLowerLeftButtonShown(bool shown) {
    SetLowerLeftMenuButtonShown(m_nLowerLeftMenuId, shown);
}
