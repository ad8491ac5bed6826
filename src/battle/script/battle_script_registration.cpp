// The battle block of script functions and what its functions share.
#include <cstdio>

#include "battle/battle_state.h"
#include "battle/script/battle_script_common.h"
#include "battle/script/battle_script_functions.h"

namespace yf::battle_script {

// Hands out the one battle state by reference, so every script function works on the same instance
// and a change made by one call is seen by the next.
YFQmBattleState& State() {
    return YFQmBattleState::Instance();
}

// Only shows the box: control returns to the caller, which has to leave by itself after a failed
// check.
void Fail(const char* alias, const std::string& reason) {
    yf::ShowScriptError(alias, reason);
}

// kinds holds one S or N per expected argument and must end with 0, as the arrays of the callers
// do. A function without arguments passes {0}.
bool ArgsFit(lua_State* L, const int* kinds, const char* alias) {
    return yf::ScriptArgumentsFit(L, kinds, alias);
}

// The box is already shown when null comes back, so a caller only has to test the pointer and
// return, without a second Fail.
YFQmBattleField* FieldOrFail(const char* alias) {
    YFQmBattleField* field = State().BattleField();
    if (!field)
        Fail(alias, "null battle control");
    return field;
}

// Puts the value in as plain text instead of running a printf format, so a percent sign inside a
// file name stays as it is. Only the first %s is replaced; a format without one comes back
// unchanged.
std::string Reason(const char* format, const std::string& value) {
    std::string text(format);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

// The number form looks for %d, not %s: Reason("bad argument type (%d)", 3) gives "bad argument
// type (3)".
std::string Reason(const char* format, int32_t value) {
    std::string text(format);
    const size_t at = text.find("%d");
    return at == std::string::npos ? text : text.replace(at, 2, std::to_string(value));
}

// Units {5, 18} become size = 2, [0] = 5, [1] = 18. An empty list still gives a table, with size
// 0. Lua's own sequences start at 1, so scripts have to count from 0 up to size - 1 instead of
// relying on ipairs.
int PushUnitList(lua_State* L, const std::vector<int32_t>& units) {
    lua_newtable(L);
    lua_pushstring(L, "size");
    lua_pushnumber(L, static_cast<lua_Number>(units.size()));
    // With the key and value pushed, the table lies at -3; settable pops both, which leaves the
    // table on top again for the next pair.
    lua_settable(L, -3);
    for (size_t i = 0; i < units.size(); ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_pushnumber(L, units[i]);
        lua_settable(L, -3);
    }
    // One Lua result, the table, so a script function can return this call's value directly.
    return 1;
}

} // namespace yf::battle_script

void RegisterScriptBattleFunctions(lua_State* L) {
    using namespace yf::battle_script;
    // The left names are the globals that scripts call, so renaming one breaks the scripts using
    // it. The error boxes show other names, such as btl_join_enemy for yfBattleJoinEnemy. The
    // table has no closing null entry, which the loop below doesn't need but luaL_setfuncs would.
    static const luaL_Reg kFunctions[] = {
        {"yfBattleInitStage", InitStage},
        {"yfBattleArrange", Arrange},
        {"yfBattleBegin", Begin},
        {"yfBattleOneTurn", OneTurn},
        {"yfBattleEnd", End},
        {"yfBattleAddSoldierInfo", AddSoldierInfo},
        {"yfBattleAddSoldierToStock", AddSoldierToStock},
        {"yfBattleLoadAllyCommander", LoadAllyCommander},
        {"yfBattleClearParam", ClearParam},
        {"yfBattleJoinAllyCommander", JoinAllyCommander},
        {"yfBattleJoinEnemy", JoinEnemy},
        {"yfBattleLoadAllEnemy", LoadAllEnemy},
        {"yfBattleJoinAllyUnit", JoinAllyUnit},
        {"yfBattleWriteBackParamsToParamsStock", WriteBackParams},
        {"yfBattleSetWeaponInfo", SetWeaponInfo},
        {"yfBattleAddItem", AddItem},
        {"yfBattleAddEquipment", AddEquipment},
        {"yfBattleGetActionNum", GetActionNum},
        {"yfBattleGetPosXY", GetPosXY},
        {"yfBattleGet3DPosXY", Get3DPosXY},
        {"yfBattleGetHP", GetHP},
        {"yfBattleSetHP", SetHP},
        {"yfBattleGetMP", GetMP},
        {"yfBattleSetMP", SetMP},
        {"yfBattleChangeParamEx", ChangeParamEx},
        {"yfBattleAddMagicEx", AddMagicEx},
        {"yfBattleSetAcceptableWeaponTypesToAllyCommander", SetAcceptableWeaponTypes},
        {"yfBattleSetAcceptableArmorTypesToAllyCommander", SetAcceptableArmorTypes},
        {"yfBattleSetClassNameToAllyCommander", SetClassName},
        {"yfBattleSetFaceTextureToAllyCommander", SetFaceTexture},
        {"yfBattleSetProfileTextureToAllyCommander", SetProfileTexture},
        {"yfBattleGetAliveFriendCharNos", GetAliveFriendCharNos},
        {"yfBattleGetAliveEnemyCharNos", GetAliveEnemyCharNos},
        {"yfBattleSetCharCondition", SetCharCondition},
        {"yfBattleUpdateCharCondition", UpdateCharCondition},
        {"yfBattleSetVictoryCondition", SetVictoryCondition},
        {"yfBattleSetKeymanList", SetKeymanList},
        {"yfBattleShowWindows", ShowWindows},
        {"yfBattleHideWindows", HideWindows},
        {"yfBattleSetWaitTurnNum", SetWaitTurnNum},
        {"yfBattleAwardWait", AwardWait},
        {"yfBattleGetWeapon3DObjNameOfAllyCommander", GetWeapon3DObjNameOfAllyCommander},
    };
    for (const luaL_Reg& entry : kFunctions)
        lua_register(L, entry.name, entry.func);
}
