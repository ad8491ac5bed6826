#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "gui/windows/picture_window.h"

// "status_soldier_win": a soldier of the shown commander's group in the upper right of the
// status window: icon, name, HP as text and gauge, MP as pips, and the icons of its conditions.
class YFQmSoldierPanelWindow : public YFPictureWindow {
public:
    YFQmSoldierPanelWindow() = default;
    ~YFQmSoldierPanelWindow() override = default;

    // Ignores every event.
    bool OnNotify(const YFWindowEvent&) override { return true; }

    void Init(int32_t unit);
    // HP and MP parts when the values changed, then the conditions.
    void Refresh();
    void RefreshConditions();

    std::vector<std::pair<int32_t, int32_t>> m_conditionIcons; // condition, part
    int32_t m_nHpFillPart = 0;
    int32_t m_nHpRestPart = 0;
    int32_t m_nHpTextPart = 0;
    int32_t m_nMpPart = 0;
    int32_t m_nUnit = -1;
    int32_t m_nShownHp = -1;
    int32_t m_nShownMaxHp = -1;
    int32_t m_nShownMp = -1;
    int32_t m_nShownMaxMp = -1;
};

// The 16 x 16 cell of "sys_hen_win.pic" of condition 0..8: 1, or -1 for another condition.
int32_t ConditionIconCell(int32_t condition, int32_t* u, int32_t* v);
