#include "battle/battle_state.h"

#include "io/debug_log.h"

YFQmBattleState& YFQmBattleState::Instance() {
    static YFQmBattleState state;
    return state;
}

int32_t YFQmBattleState::CreateBattleObjects() {
    // None of the battle module's objects exists in this build yet; start-up goes on without them.
    DebugLog(
        "YFQmBattleState::CreateBattleObjects: skipped battle field, map grid, item database, unit types, "
        "spells and techniques (not in this build)\n");
    return 1;
}
