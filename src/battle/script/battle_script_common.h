#pragma once
// What the battle script functions share: the battle state, the error box and argument checks,
// the argument readers and the unit-list table.
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

#include "runtime/script_args.h"

class YFQmBattleField;
class YFQmBattleState;

namespace yf::battle_script {

constexpr int S = kScriptArgString;
constexpr int N = kScriptArgNumber;

YFQmBattleState& State();

// The box "Script Err at " + alias + " : " + reason; the script goes on.
void Fail(const char* alias, const std::string& reason);
// The argument check with its box: true when the arguments fit.
bool ArgsFit(lua_State* L, const int* kinds, const char* alias);
// The battle field, or null after the box "null battle control".
YFQmBattleField* FieldOrFail(const char* alias);

inline std::string Text(lua_State* L, int index) {
    return yf::ScriptString(L, index);
}
inline int32_t Int(lua_State* L, int index) {
    return yf::ScriptInt(L, index);
}
// A reason with one value put in: Reason("param<%s> load error", file).
std::string Reason(const char* format, const std::string& value);
std::string Reason(const char* format, int32_t value);

// A new table with "size" and the units under the keys 0 .. size - 1.
int PushUnitList(lua_State* L, const std::vector<int32_t>& units);

// The units a target word names ("enemy", "enemy_commander", "enemy_soldier", "char:N")
// appended to *units: false for another word or without battle field.
bool ResolveScriptTargets(const std::string& word, std::vector<int32_t>* units);
// value + amount, or value changed by amount percent; cut toward zero and held in lowest..highest.
int32_t AdjustParamValue(int32_t value, float amount, bool percent, int32_t lowest, int32_t highest);
// Changes parameter kind 0..7 (HP, STR, DEF, MAG, AGL, MOV, COM-LV, drop rate) of the units:
// the empty text, or the reason of the first unit that failed (those before it keep the change).
std::string ChangeUnitParams(const std::vector<int32_t>& units, int32_t kind, float amount, bool percent);

// While the battle screen is current: its marks emptied and every stat and indicator window
// redrawn; the stat window filed under the unit refreshed.
void RefreshBattleScreenWindows();
void RefreshStatWindowOf(int32_t unit);

// The functions, in their registration order.
int InitStage(lua_State* L);
int Arrange(lua_State* L);
int Begin(lua_State* L);
int OneTurn(lua_State* L);
int End(lua_State* L);
int AddSoldierInfo(lua_State* L);
int AddSoldierToStock(lua_State* L);
int LoadAllyCommander(lua_State* L);
int ClearParam(lua_State* L);
int JoinAllyCommander(lua_State* L);
int JoinEnemy(lua_State* L);
int LoadAllEnemy(lua_State* L);
int JoinAllyUnit(lua_State* L);
int WriteBackParams(lua_State* L);
int SetWeaponInfo(lua_State* L);
int AddItem(lua_State* L);
int AddEquipment(lua_State* L);
int GetActionNum(lua_State* L);
int GetPosXY(lua_State* L);
int Get3DPosXY(lua_State* L);
int GetHP(lua_State* L);
int SetHP(lua_State* L);
int GetMP(lua_State* L);
int SetMP(lua_State* L);
int ChangeParamEx(lua_State* L);
int AddMagicEx(lua_State* L);
int SetAcceptableWeaponTypes(lua_State* L);
int SetAcceptableArmorTypes(lua_State* L);
int SetClassName(lua_State* L);
int SetFaceTexture(lua_State* L);
int SetProfileTexture(lua_State* L);
int GetAliveFriendCharNos(lua_State* L);
int GetAliveEnemyCharNos(lua_State* L);
int SetCharCondition(lua_State* L);
int UpdateCharCondition(lua_State* L);
int SetVictoryCondition(lua_State* L);
int SetKeymanList(lua_State* L);
int ShowWindows(lua_State* L);
int HideWindows(lua_State* L);
int SetWaitTurnNum(lua_State* L);
int AwardWait(lua_State* L);
int GetWeapon3DObjNameOfAllyCommander(lua_State* L);

} // namespace yf::battle_script
