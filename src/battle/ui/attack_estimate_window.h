#pragma once
#include <cstdint>

#include "battle/ui/info_panel.h"

// "attack_estimate_win" (300 x 120), open while the player picks the target of an attack: the
// attacker's attack attribute and, for the unit under the pointer, its defence attribute, notes
// on same or opposed attributes and on guarding, and the forecast damage, hit and critical
// rates. No close button; the target confirmation destroys it.
class YFQmAttackEstimateWindow : public YFQmInfoPanel {
public:
    YFQmAttackEstimateWindow() : YFQmInfoPanel(300.0f, 120.0f, 0x80FFFFFF) {}
    ~YFQmAttackEstimateWindow() override = default;

    // Depth, attacker (-1 for a negative number), flags, hit rectangle, frame and contents.
    void Build(int32_t attacker);
    void BuildContents() override;
    // The estimate for the unit (-1: none under the pointer); nothing when it is the current one.
    void SetTarget(int32_t unit);

    int32_t m_nAttacker = -1;
    int32_t m_nTarget = -1;
    int32_t m_nDamagePart = 0;
    int32_t m_nHitPart = 0;
    int32_t m_nCriticalPart = 0;
    int32_t m_nSparePart = 0;
    int32_t m_nTargetIconPart = 0;
    int32_t m_nTargetSquarePart = 0;
    int32_t m_nTargetAttributePart = 0;
    int32_t m_nAttributeNotePart = 0;
    int32_t m_nGuardNotePart = 0;
};
