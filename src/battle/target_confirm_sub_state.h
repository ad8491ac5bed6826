#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "battle/battle_sub_state.h"

// Key 9: the target of an action among the candidates the action stored in the screen. Pointing
// modes (0 attack, 1 spell, 3 technique, 6 item) let the player point at one candidate within 80
// pixels and click it; group modes (2, 4, 5) confirm every candidate with any left click; the
// choice blinks for 0.75 s and command 13 (unit, or -1 for a group) follows. The right button
// posts 14. Mode 7 only tells that there is no target and posts 0 after 2 s or a left click.
class YFQmTargetConfirmSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;
    bool OnPointer(float x, float y, int32_t button, int32_t extra) override;

    // Banner text (UTF-8) and rectangle of a mode.
    struct Banner {
        const char* text;
        float x, y, width, height;
    };
    static Banner BannerOf(int32_t mode);
    static bool IsGroupMode(int32_t mode) { return mode == 2 || mode == 4 || mode == 5; }

    int32_t m_nMode = 0;
    std::array<uint8_t, 32 * 32> m_areaMask{};
    std::vector<int32_t> m_candidates;
    int32_t m_nActor = -1;
    int32_t m_nCurrentTarget = -1;
    uint8_t m_bConfirmed = 0;
    float m_fConfirmTime = 0.0f;
    int32_t m_nBannerId = 0;
    int32_t m_nEstimateId = 0;

private:
    // The pick at the pointer: moves the marks and the current target; false when no candidate
    // could be projected.
    bool PickAtPointer(bool updateEstimate);
    void Mark(int32_t unit, int32_t kind);
    void Confirm();
};

// The attack estimate window of the battle windows under the screen at (300, 64) for the
// attacker: its id, 0 when none; and the target it shows (-1 none).
int32_t OpenAttackEstimate(YFQmBattleScreenState& screen, int32_t attacker);
void SetAttackEstimateTarget(int32_t windowId, int32_t unit);
