#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_message_stock.h"
#include "battle/battle_sub_state.h"

// The sub-states that play the battle's animations through event scripts of the folder "ev":
// attack (key 10), magic and techniques (11), items (12), a unit's death (14). Begin hands the
// action's outcome to the script as named parameters and runs it; Update calls its
// "battleanimfunc_update" by the engine's motion clock for the time it asked for
// ("timing_all_end"), shows the action's status-change banners one second each, then posts
// command 0; End calls "battleanimfunc_end" and releases the animations the script loaded.
class YFQmAnimSubState : public YFQmBattleSubState {
public:
    enum Kind { kAttack, kMagic, kItem, kDead };

    YFQmAnimSubState(YFQmBattleScreenState* owner, Kind kind) : YFQmBattleSubState(owner), m_kind(kind) {}
    ~YFQmAnimSubState() override;

    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;

    // The script each kind runs for the outcome.
    static std::string AttackScript(const std::string& weaponType);
    static std::string MagicScript(int32_t id, bool special);
    // The death particle text handed to the scripts as "particle_dead".
    static const std::string& DeathParticleText();
    // Whether the handle a script passed is a sub-state whose script part is still running.
    static bool IsLiveHandle(const void* handle);
    // The script part's span, from Begin to End: only then do the script functions honour the
    // sub-state as their handle.
    void BeginScriptPart();
    void EndScriptPart();
    // Runs m_strScript with the sub-state as its argument and reads its "timing_all_end" (3 when
    // absent, at most 30); a failed run (or a full script nesting) marks the script failed.
    void RunAnimScript();

    Kind m_kind;
    uint8_t m_bScriptFailed = 0;
    float m_fPrevMotionTime = 0.0f;
    float m_fStartTime = 0.0f;
    float m_fScriptedTime = 0.0f;
    float m_fBannerCount = 0.0f;
    int32_t m_nShownBanner = -1;
    int32_t m_nBannerWindow = 0;
    int32_t m_nTarget = -1;
    uint8_t m_bCritical = 0;
    uint8_t m_bDead = 0;
    uint8_t m_bSpecial = 0;
    int32_t m_nDamage = 0;
    int32_t m_nMagicId = 0;
    int32_t m_nItemNo = 0;
    int32_t m_nDeadUnit = -1;
    std::string m_strScript; // the script Begin ran
    std::vector<int32_t> m_actors;
    std::vector<int32_t> m_targets;
    std::vector<YFQmBattleMessage> m_banners;

private:
    void ClearFields();
    void FillOutcome();
    void ShowBanner(int32_t index);
    void DestroyBanner();
    bool m_bLive = false;
};
