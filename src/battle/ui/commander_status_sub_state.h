#pragma once
#include <cstdint>

#include "battle/battle_sub_state.h"

// Sub-state 8 of the battle screen: the full status screen of one commander over the status
// background, with the battle scene hidden and the camera "camera_etc"; the status window's return
// brings the battle view back and posts command 0, which ends the turn loop's wait. Every failure
// to show it posts command 0 too, so the wait never hangs.
class YFQmCommanderStatusSubState : public YFQmBattleSubState {
public:
    explicit YFQmCommanderStatusSubState(YFQmBattleScreenState* owner) : YFQmBattleSubState(owner) {}
    ~YFQmCommanderStatusSubState() override = default;

    // The unit and the acting commander are the screen's first two switch arguments.
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    bool OnNotify(const YFWindowEvent& event) override;

    int32_t m_nStatusWindowId = 0;
};
