#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/battle_camera.h"
#include "battle/battle_sub_state.h"
#include "gui/windows/state_window.h"

class YFQmBattlePhaseWindow;
class YFQmIndicatorWindow;
class YFQmStatWindow;

// Keys of the sub-state table.
enum YFQmBattleSubStateKey : int32_t {
    kSubStateNone = 0,
    kSubStateOpening = 1,
    kSubStatePhase = 2,
    kSubStateUnitOperation = 3,
    kSubStatePositionSelect = 4,
    kSubStateTargetSelect = 5,
    kSubStateMoveAction = 6,
    kSubStateCommanderStatus = 8,
    kSubStateTargetConfirm = 9,
    kSubStateAttackAnim = 10,
    kSubStateMagicAnim = 11,
    kSubStateItemAnim = 12,
    kSubStateWait = 13,
    kSubStateDeadAnim = 14,
};

// Window events the battle screen receives from its windows.
enum YFQmBattleScreenEvent : int32_t {
    kEventEndGroupAction = 1011,
    kEventSystemMenuOpen = 1013,
    kEventSystemMenuClose = 1014,
    kEventTitle = 1015,
    kEventSpecialChosen = 1016,
    kEventSpellChosen = 1017,
    kEventItemChosen = 1018,
    kEventVerifyMenu = 1019,
    kEventStatusClosed = 1023,
};

// The full-screen state window "battle_state" of a running battle: the meeting point of the
// battle flow, which switches the active sub-state and waits for a command, and the windows,
// mouse and keyboard, which reach it through window events and pointer calls. While a command is
// pending the screen is frozen. It owns the sub-states, the battle's camera controller, and the
// window ids, marked units and area marks of its heads-up windows. Main thread only.
class YFQmBattleScreenState : public YFStateWindow, public YFQmBattleCamera {
public:
    YFQmBattleScreenState();
    ~YFQmBattleScreenState() override;

    // ---- Window operations ----
    void Update(float time) override;
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    bool OnPointerMove(float x, float y, int32_t keyState) override;
    bool OnNotify(const YFWindowEvent& event) override;

    // ---- Flow and screen ----
    // Ends the active sub-state, clears the posted command and begins the new one (0: none).
    void SwitchSubState(int32_t key, int32_t a, int32_t b, int32_t c);
    void PostCommand(int32_t code, int32_t a, int32_t b, int32_t c);
    YFQmBattleSubState* GetSubState(int32_t key) const;
    YFQmBattleSubState* GetActiveSubState() const { return GetSubState(m_nActiveKey); }
    // Puts a sub-state under a key (the table is built by the constructor; later issues and
    // tests may replace entries).
    void SetSubState(int32_t key, std::unique_ptr<YFQmBattleSubState> subState);

    // ---- Windows of the screen (battle_screen_windows.cpp) ----
    void CreateHudWindows();
    int32_t CreateStatWindow(int32_t leader, int32_t member1, int32_t member2, float x, float y);
    int32_t FindStatWindow(int32_t leader) const;
    YFQmStatWindow* GetStatWindow(int32_t leader) const;
    void CreateIndicatorWindow(int32_t unit);
    YFQmIndicatorWindow* GetIndicatorWindow(int32_t unit) const;
    void ShowIndicator(int32_t unit);
    void RestartIndicatorTimers();
    void SetWindowMenusEnabled(bool enabled);
    void SetStatMenusEnabled(bool enabled);
    void RefreshStatusWindows(bool clearMarks);
    void MarkUnits(const std::vector<int32_t>& units);
    void UnfreezeStatWindows(const std::vector<int32_t>& units);
    bool IsMarked(int32_t unit) const { return m_markedUnits.count(unit) != 0; }
    void SetAreaMark(int32_t x, int32_t y, uint8_t value);
    void OpenCompactStatus(int32_t unit);
    void CloseCompactStatus();
    YFQmBattlePhaseWindow* GetPhaseWindow() const;
    void UpdatePhaseWindow(int32_t unit);
    YFGuiWindow* GetRadarWindow() const;
    void UpdateRadar();
    YFGuiWindow* GetFlashWindow() const;
    void SetHelpTarget(int32_t unit);
    // Shows or hides the lower-left menu's button.
    void SetLowerLeftButtonShown(bool shown);

    // Called after every switch with the new key; the headless test functions watch the flow
    // through it. Empty in the game.
    static std::function<void(YFQmBattleScreenState&, int32_t)>& SwitchObserver();

    // ---- Members read and written by the flow, the sub-states and the windows ----
    std::map<int32_t, int32_t> m_statWindows;      // group leader -> window id
    std::map<int32_t, int32_t> m_indicatorWindows; // unit -> window id
    int32_t m_nLoggedIndicatorUnit = -1;           // the last pointed figure in the run log
    std::map<int32_t, std::unique_ptr<YFQmBattleSubState>> m_subStates;
    int32_t m_nAttackDamage = 0;
    uint8_t m_bAttackTargetDead = 0;
    uint8_t m_bAttackCritical = 0;
    std::vector<int32_t> m_movePath; // step directions 2, 4, 6, 8
    std::vector<int32_t> m_candidates;
    std::vector<int32_t> m_effectTargets;
    int32_t m_nEffectCellX = 0;
    int32_t m_nEffectCellY = 0;
    int32_t m_nActiveKey = 0;
    float m_fSwitchTime = 0.0f;
    uint8_t m_bCommandPending = 0;
    int32_t m_switchArgs[3] = {-1, -1, -1};
    int32_t m_nCommandCode = 0;
    int32_t m_commandArgs[3] = {-1, -1, -1};
    int32_t m_nFlashWindowId = 0;
    int32_t m_nCompactStatusId = 0;
    int32_t m_nPhaseWindowId = 0;
    int32_t m_nInfoWindowId = 0;
    int32_t m_nLowerLeftMenuId = 0;
    int32_t m_nRadarId = 0;
    uint8_t m_bWindowMenus = 0;
    int32_t m_nHelpTarget = -1;
    int32_t m_nActingCommander = -1;
    std::array<uint8_t, 32 * 32> m_areaMarks{};
    std::set<int32_t> m_markedUnits;
    int32_t m_nEffectNumber = 0;
    int32_t m_nEffectDamage = 0;
    uint8_t m_bEffectTargetDead = 0;
    uint8_t m_bEffectIsSpecial = 0;
    int32_t m_nLogWindowId = 0; // the battle text log; none is opened, so the lines go to the run log

protected:
    bool IsCameraShown() const override { return IsShown(); }
    void OnCameraMoved() override { RestartIndicatorTimers(); }
    void OnCameraAdvanced() override;

private:
    void EdgeScroll();
    // Drops indicator entries whose window is gone.
    void DropDeadIndicators();
};
