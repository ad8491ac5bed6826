#pragma once
#include <cstdint>
#include <map>

#include "gui/windows/picture_window.h"

// One row of the phase list: a group's badge, its commander's face strip and charge bar.
class YFQmPhaseChildWindow : public YFPictureWindow {
public:
    YFQmPhaseChildWindow() = default;
    ~YFQmPhaseChildWindow() override = default;

    void Build(int32_t unit, bool enemy);
    // Living, charge and agility from the battle field and the group the unit leads.
    void Refresh();
    void SetCharge(int32_t value);
    void SetAgility(int32_t value);
    void UpdateChargeBar();

    int32_t m_nCharge = 0;
    int32_t m_nAgility = 10;
    int32_t m_nUnit = -1;
    uint8_t m_bEnemy = 0;
    uint8_t m_bLiving = 1;
    int32_t m_nChargePart = 0;
    int32_t m_nFacePart = 0;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
};

// The turn-order list "battle_phase" in the upper left of the battle screen: one row per group,
// the acting group first, then the others in the order their charge will bring their turns.
class YFQmBattlePhaseWindow : public YFPictureWindow {
public:
    YFQmBattlePhaseWindow() = default;
    ~YFQmBattlePhaseWindow() override = default;

    void Init();
    void AddEntry(int32_t id, bool enemy);
    void SelectEntry(int32_t id);
    void RemoveEntry(int32_t id);
    void RemoveFinishedEntries();
    void LayoutEntries();
    void RebuildFrame();
    YFQmPhaseChildWindow* GetEntry(int32_t id) const;

    std::map<int32_t, int32_t> m_entries; // commander unit -> entry window id
    int32_t m_nBackgroundPart = 0;
    int32_t m_nEdgePart = 0;
    float m_fWidth = 128.0f;
    float m_fHeight = 1.0f;
    int32_t m_nSelected = -1;
};

// A badge cell of "battle_effect.pic" for group number n (15 x 15).
void PhaseBadgeCell(bool enemy, int32_t n, float* x, float* y);
// Whether entry a goes before entry b in the phase list.
bool PhaseOrderBefore(const YFQmPhaseChildWindow& a, const YFQmPhaseChildWindow& b);
