// Attacks: the player's attack commands and the computer's attack, as sequences of blows
// (simultaneous, normal, counter and second attacks), each with its log line, attack animation,
// death animation and banners; the end test after each blow. Also the death animation and the
// end every action shares.
#include <cstdio>

#include "audio/sound_controller.h"
#include "battle/battle_action_steps.h"
#include "battle/battle_message_stock.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "game/rules/battle_field.h"
#include "game/rules/battle_map_grid.h"
#include "platform/text/sjis.h"
#include "runtime/run_log.h"

using yf::platform::Sjis;
namespace act = yf::battle_action;

namespace {

constexpr int32_t kMessages = 100;

// Words that stop the battle flow. "attacked", "cancel" and the empty word are not among them.
bool IsEnd(const std::string& word) {
    return word == "quit" || word == "win" || word == "lose";
}

} // namespace

// Closes an action whose effects are already applied: targets no longer on the field get their
// death animation, then the gain and level messages follow. The caller's word comes back only if
// the end test has none of its own, so a win or loss overrides it.
std::string YFQmBattleState::FinishAction(YFQmBattleScreenState* screen, const std::vector<int32_t>& targets,
                                          const std::string& normal) {
    YFQmBattleField* field = BattleField();
    // A quit in a motion's wait has closed the window, and with it the screen and the figures:
    // the action ends there.
    for (int32_t unit : targets)
        if (field && !field->IsActiveOnField(unit)) {
            if (PlayDeathAnimation(screen, unit) == "quit")
                return "quit";
            // Reported only after the animation has played; a quit during it returns before this
            // call.
            OnUnitDied(unit);
        }
    screen->RefreshStatusWindows(true);
    RefreshAllConditionIcons();
    if (!ShowItemGainMessages(screen) || !ShowLevelUpMessages(screen))
        return "quit";
    ClearMessageStock();
    const std::string end = EndTestWord();
    return end.empty() ? normal : end;
}

std::string YFQmBattleState::PlayAttackAnimation(YFQmBattleScreenState* screen, int32_t actor, int32_t target,
                                                 int32_t damage, bool targetDead, bool critical) {
    act::Freeze(screen);
    // SwitchSubState carries just three numbers, so damage, death and critical are passed through
    // the screen. They must be set before the switch.
    screen->m_nAttackDamage = damage;
    screen->m_bAttackTargetDead = targetDead ? 1 : 0;
    screen->m_bAttackCritical = critical ? 1 : 0;
    screen->SwitchSubState(kSubStateAttackAnim, actor, target, 0);
    return WaitForCommand(screen, kMessages) ? "" : "quit";
}

std::string YFQmBattleState::PlayDeathAnimation(YFQmBattleScreenState* screen, int32_t unit) {
    act::Freeze(screen);
    screen->SwitchSubState(kSubStateDeadAnim, unit, -1, -1);
    return WaitForCommand(screen, kMessages) ? "" : "quit";
}

// One blow from start to finish. The rules settle it first, and the log, animations and messages
// then show a result that is already fixed. It returns the empty word or "quit"; testing for the
// end of the battle is left to the caller.
std::string YFQmBattleState::ExecuteAttack(YFQmBattleScreenState* screen, int32_t attacker, int32_t target,
                                           const std::string& banner) {
    YFQmBattleField* field = BattleField();
    ClearMessageStock();
    int critical = 0;
    const int damage = field->ResolveAttack(attacker, target, &critical);
    char line[200];
    // The converted texts are temporaries that live until the call ends, so their pointers hold. A
    // line longer than the buffer is cut at 199 bytes. Attacker 3 hitting 7 for 12 logs "3→7" and
    // "12dp".
    std::snprintf(line, sizeof(line), Sjis("%s　%d→%d　%dp　クリティカル:%s").c_str(), Sjis(banner).c_str(),
                  attacker, target, damage, Sjis(critical ? "Ｙ" : "Ｎ").c_str());
    act::WriteActionLog(screen, line);
    DrainBattleEvents();
    // Read after ResolveAttack, so it already counts this blow, and the attack animation can be
    // told that the target falls.
    const bool dead = !field->IsActiveOnField(target);
    screen->MarkUnits({target});
    if (PlayAttackAnimation(screen, attacker, target, damage, dead, critical != 0) == "quit")
        return "quit";
    screen->RefreshStatusWindows(true);
    if (dead) {
        if (PlayDeathAnimation(screen, target) == "quit")
            return "quit";
        OnUnitDied(target);
    }
    screen->RefreshStatusWindows(true);
    RefreshAllConditionIcons();
    if (!ShowItemGainMessages(screen) || !ShowLevelUpMessages(screen))
        return "quit";
    ClearMessageStock();
    return "";
}

// The blows after the target is chosen. The player's sequence ends with "attacked" where the
// computer's ends with "" (a fallen target or attacker, or the end of the sequence).
std::string YFQmBattleState::StrikeSequence(YFQmBattleScreenState* screen, int32_t unit, int32_t target,
                                            bool simultaneous, bool player) {
    YFQmBattleField* field = BattleField();
    const std::string done = player ? "attacked" : "";
    // Remembers who struck, in order, for the second attacks at the end.
    std::vector<int32_t> attackers;
    // When no simultaneous attack can be collected, the sequence falls through to a single normal
    // attack by the unit.
    if (simultaneous && field->CollectSimultaneousAttackers(unit, target)) {
        const std::string voice = GetUnitTypeAction(GetUnitActionNames(unit), "simattackvoice");
        if (GetUnitActionNames(unit))
            YFSoundController::Instance().PlaySE(0.0f, "se", voice + ".wvc", 100.0f, 0.0f, 0.0f, 1.0f, 1);
        for (;;) {
            int32_t attacker = field->PopSimultaneousAttacker();
            // 40 marks the end of the queue and is replaced by the acting unit, which therefore
            // strikes last. With unit 2, the queue 3, 5, 40 gives the blows of 3, 5 and 2.
            const bool last = attacker == 40;
            if (last)
                attacker = unit;
            attackers.push_back(attacker);
            if (ExecuteAttack(screen, attacker, target, "一斉攻撃") == "quit")
                return "quit";
            if (std::string end = EndTestWord(); !end.empty())
                return end;
            if (!field->IsActiveOnField(target))
                return "attacked";
            if (last)
                break;
        }
    } else {
        attackers.push_back(unit);
        if (ExecuteAttack(screen, unit, target, "通常攻撃") == "quit")
            return "quit";
        if (std::string end = EndTestWord(); !end.empty())
            return end;
    }
    if (!field->IsActiveOnField(target))
        return done;
    // The roles are swapped for this blow. The target answers once, against the acting unit only,
    // however many units attacked it.
    if (field->CanCounterAttack(target, unit)) {
        if (ExecuteAttack(screen, target, unit, "反撃　　") == "quit")
            return "quit";
        if (std::string end = EndTestWord(); !end.empty())
            return end;
        if (!field->IsActiveOnField(unit))
            return done;
    }
    // Reached only with the target and the acting unit still on the field. Attackers strike again
    // in their first order, and those that cannot attack twice are passed over.
    for (int32_t attacker : attackers) {
        if (!field->CanAttackTwice(attacker, target))
            continue;
        if (ExecuteAttack(screen, attacker, target, "２回攻撃") == "quit")
            return "quit";
        if (std::string end = EndTestWord(); !end.empty())
            return end;
        if (!field->IsActiveOnField(target))
            return "attacked";
    }
    return done;
}

std::string YFQmBattleState::RunComputerAttack(YFQmBattleScreenState* screen, int32_t unit) {
    YFQmBattleField* field = BattleField();
    int target = -1;
    if (!field->FindComputerAttackTarget(unit, &target) || target < 0) {
        // Without a target the unit still counts as having acted, so its turn is used up.
        field->MarkActed(unit);
        return EndTestWord();
    }
    if (!WaitCameraSettle(screen))
        return "quit";
    // The computer asks for a simultaneous attack whenever one can be collected; otherwise
    // StrikeSequence makes it a normal one.
    return StrikeSequence(screen, unit, target, true, false);
}

std::string YFQmBattleState::RunPlayerAttack(YFQmBattleScreenState* screen, int32_t unit, bool simultaneous) {
    YFQmBattleField* field = BattleField();
    act::Freeze(screen);
    if (YFQmBattleMapGrid* grid = MapGrid())
        grid->ClearRangeMarks();
    // The order matters: old range marks are cleared, the attack range is marked, and only then
    // does CollectFlagged read the units' flags back from the map grid.
    field->MarkAttackRange(unit);
    const std::vector<int32_t> candidates = act::CollectFlagged();
    if (candidates.empty())
        return act::Notice(*this, screen, "攻撃対象ユニットがありません");
    int32_t target = -1;
    if (std::string word = act::ConfirmUnit(*this, screen, candidates, unit, 0, &target); !word.empty())
        return word;
    // ConfirmUnit hands on the posted number unchecked, so it is tested here before the field
    // rules use it. A unit cannot attack itself.
    if (target < 0 || target > 39 || target == unit) {
        act::BadUnitBox(Sjis("異常なユニットが選ばれました。"));
        return "cancel";
    }
    if (!WaitCameraSettle(screen))
        return "quit";
    const std::string word = StrikeSequence(screen, unit, target, simultaneous, true);
    // Blows have been struck by now, so any word other than an end is reported as "attacked",
    // never as a cancelled choice.
    return IsEnd(word) ? word : "attacked";
}
