// The actions that come with the battle's attack, magic, technique and item work, and the death
// animation: until they exist the player's choice is refused with a box (the unit operation is
// offered again), the computer's choice is skipped, and a death is shown by taking the figure
// down. Each says so in the run log.
#include "app/run_log.h"
#include "battle/battle_state.h"
#include "platform/dialog/message_box.h"

namespace {

std::string RefusePlayer(const char* action, int32_t unit) {
    yf::WriteRunLog(std::string("battle action ") + action + " of unit " + std::to_string(unit) +
                    ": not available yet");
    yf::platform::ShowMessageBox(std::string("YFQmBattleState : ") + action + " is not available yet");
    return "cancel";
}

std::string SkipComputer(const char* action, int32_t unit) {
    yf::WriteRunLog(std::string("battle action ") + action + " of unit " + std::to_string(unit) +
                    ": not available yet");
    return "";
}

} // namespace

std::string YFQmBattleState::RunPlayerAttack(YFQmBattleScreenState*, int32_t unit, bool simultaneous) {
    return RefusePlayer(simultaneous ? "simultaneous attack" : "attack", unit);
}

std::string YFQmBattleState::RunPlayerSpecial(YFQmBattleScreenState*, int32_t unit, int32_t) {
    return RefusePlayer("special technique", unit);
}

std::string YFQmBattleState::RunPlayerMagic(YFQmBattleScreenState*, int32_t unit, int32_t) {
    return RefusePlayer("magic", unit);
}

std::string YFQmBattleState::RunPlayerItem(YFQmBattleScreenState*, int32_t unit, int32_t) {
    return RefusePlayer("item", unit);
}

std::string YFQmBattleState::RunComputerAttack(YFQmBattleScreenState*, int32_t unit) {
    return SkipComputer("attack", unit);
}

std::string YFQmBattleState::RunComputerMagic(YFQmBattleScreenState*, int32_t unit) {
    return SkipComputer("magic", unit);
}

std::string YFQmBattleState::RunComputerSpecial(YFQmBattleScreenState*, int32_t unit) {
    return SkipComputer("special technique", unit);
}

std::string YFQmBattleState::PlayDeathAnimation(YFQmBattleScreenState*, int32_t unit) {
    yf::WriteRunLog("battle death animation of unit " + std::to_string(unit) + ": not available yet");
    return "";
}
