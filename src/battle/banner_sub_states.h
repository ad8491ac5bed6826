#pragma once
#include <cstdint>

#include "battle/battle_sub_state.h"

// Key 1: the banner "戦闘オープニング" for half a second, then command 0.
class YFQmOpeningSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;

    int32_t m_nBoxId = 0;
};

// Key 2: the banner "フェイズ進行中・・・" while the flow works out the next group's turn; command 0
// after 0.1 s.
class YFQmPhaseSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;

    int32_t m_nBoxId = 0;
};

// Key 3: the prompt "部隊を操作してください。" while the player operates the unit (switch argument a)
// through the windows, which post the commands.
class YFQmUnitOperationSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;

    int32_t m_nBoxId = 0;
    int32_t m_nUnit = -1;
};

// Key 13: waits for one window event (code b) from one window (id a), then command 0.
class YFQmWaitSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t) override {}
    bool OnNotify(const YFWindowEvent& event) override;

    int32_t m_nSender = 0;
    int32_t m_nCode = 0;
};

// A button-less banner box: its window id, 0 when it could not be shown. Centred on the root
// with the box's own insets, or at the rectangle with the insets 16 and 12.
int32_t ShowBannerCentered(const char* utf8Text);
int32_t ShowBannerAt(float x, float y, float width, float height, const char* utf8Text);
