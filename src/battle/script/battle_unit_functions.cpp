// Reading and changing the units during and after a battle: action counts, cells, HP and MP,
// the living units of each side, conditions, the victory condition and its key units, wait
// turns and the weapon model of an ally commander.
#include "battle/battle_character_set.h"
#include "battle/battle_state.h"
#include "battle/script/battle_script_common.h"
#include "game/rules/battle_field.h"

namespace yf::battle_script {
namespace {

// Numbers that pick a value in the field's GetParam and SetParam. kFlagAlive and kFlagOnField go
// to GetParamFlag instead, so the two groups must not be mixed.
constexpr int kParamHp = 1;
constexpr int kParamMp = 3;
constexpr int kParamCellX = 26;
constexpr int kParamCellY = 27;
constexpr int kFlagAlive = 32;
constexpr int kFlagOnField = 33;

// The battle field and a unit 0..35, or false after the box: a unit outside the field's slots
// is refused, where the field would have no record to answer with.
bool FieldAndUnit(lua_State* L, const char* alias, YFQmBattleField** field, int32_t* unit) {
    *field = FieldOrFail(alias);
    if (!*field)
        return false;
    *unit = Int(L, 1);
    if (YFQmBattleField::ValidUnit(*unit))
        return true;
    Fail(alias, Reason("bad charno = %d", *unit));
    return false;
}

// Shared body of the HP and MP getters. One number is pushed on every path, 0 when the arguments,
// the field or the unit are refused, so the script can count on a single result.
int GetParamOf(lua_State* L, const char* alias, int kind) {
    static const int kinds[] = {N, 0};
    YFQmBattleField* field = nullptr;
    int32_t unit = 0;
    int32_t value = 0;
    if (ArgsFit(L, kinds, alias) && FieldAndUnit(L, alias, &field, &unit))
        value = field->GetParam(unit, kind);
    lua_pushnumber(L, value);
    return 1;
}

// Shared body of the HP and MP setters. The number pushed is the one the script asked for, not one
// read back from the field; a refused call pushes 0 and changes nothing.
int SetParamOf(lua_State* L, const char* alias, int kind) {
    static const int kinds[] = {N, N, 0};
    YFQmBattleField* field = nullptr;
    int32_t unit = 0;
    if (!ArgsFit(L, kinds, alias) || !FieldAndUnit(L, alias, &field, &unit)) {
        lua_pushnumber(L, 0);
        return 1;
    }
    const int32_t value = Int(L, 2);
    field->SetParam(unit, kind, value);
    lua_pushnumber(L, value);
    // Comes after SetParam, so the new value is already in the field when the windows refresh.
    RefreshBattleScreenWindows();
    return 1;
}

// Collects the units of one side in ascending order, taking a unit only if it is both on the field
// and alive. Refused arguments or a missing field leave the loop unentered, and the script
// receives an empty list.
int AliveCharNos(lua_State* L, const char* alias, bool allies) {
    static const int kinds[] = {0};
    std::vector<int32_t> units;
    YFQmBattleField* field = ArgsFit(L, kinds, alias) ? FieldOrFail(alias) : nullptr;
    for (int32_t unit = 0; field && unit < YFQmBattleField::kUnitCount; ++unit)
        if (field->GetParamFlag(unit, kFlagOnField) && field->GetParamFlag(unit, kFlagAlive) &&
            field->IsAlly(unit) == allies)
            units.push_back(unit);
    return PushUnitList(L, units);
}

// The flag and turns of a condition word in a record; null for another word.
struct ConditionRef {
    // Both pointers lead into the record handed to FindCondition: they hold only while that record
    // lives, and a write through them changes that record, not the field.
    uint8_t* flag;
    int16_t* turns;
};

// Poison has its own pair of fields in the record, while the other four conditions are entries of
// m_states picked by index. For an unknown word the result is false and out stays as it was.
bool FindCondition(YFQmUnitParam& record, const std::string& word, ConditionRef* out) {
    if (word == "poison") {
        *out = {&record.m_poisoned, &record.m_poisonTurns};
        return true;
    }
    struct Named {
        const char* word;
        int state;
    };
    static const Named kStates[] = {{"confusion", YFQmUnitParam::kConfusion},
                                    {"sleep", YFQmUnitParam::kSleep},
                                    {"afraid", YFQmUnitParam::kFear},
                                    {"charm", YFQmUnitParam::kCharm}};
    for (const Named& named : kStates) {
        if (word == named.word) {
            YFQmUnitState& state = record.m_states[named.state];
            *out = {&state.m_flag, &state.m_turns};
            return true;
        }
    }
    return false;
}

// The icons of the unit's figure follow its conditions: false after the box.
bool RefreshConditionIcons(const char* alias, int32_t unit) {
    // A missing character set is reported in the same way as a refresh that does not answer 1.
    YFQmBattleCharacterSet* characters = State().Characters();
    if (characters && characters->RefreshConditionIcons(unit) == 1)
        return true;
    Fail(alias, "failed to set 3d char-condition effect");
    return false;
}

} // namespace

int GetActionNum(lua_State* L) {
    constexpr const char* kAlias = "btl_get_action_num";
    static const int kinds[] = {N, 0};
    int32_t count = 0;
    if (ArgsFit(L, kinds, kAlias))
        if (const YFQmBattleField* field = FieldOrFail(kAlias))
            count = field->GetActionCount(Int(L, 1));
    lua_pushnumber(L, count);
    return 1;
}

// Two numbers are pushed on every path. After a refused call they are 0 and 0, which is also a
// cell of the grid, so the script cannot tell the two apart by the result.
int GetPosXY(lua_State* L) {
    constexpr const char* kAlias = "btl_get_xy";
    static const int kinds[] = {N, 0};
    YFQmBattleField* field = nullptr;
    int32_t unit = 0, x = 0, y = 0;
    if (ArgsFit(L, kinds, kAlias) && FieldAndUnit(L, kAlias, &field, &unit)) {
        x = field->GetParam(unit, kParamCellX);
        y = field->GetParam(unit, kParamCellY);
    }
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int Get3DPosXY(lua_State* L) {
    constexpr const char* kAlias = "btl_get_3d_xy";
    static const int kinds[] = {N, 0};
    int32_t x = 0, y = 0;
    if (ArgsFit(L, kinds, kAlias) && State().GetUnitCenterCell(Int(L, 1), &x, &y) != 1) {
        Fail(kAlias, "failed to get 3d char pos");
        // Cleared again so that nothing the failed call may have written reaches the script.
        x = y = 0;
    }
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int GetHP(lua_State* L) {
    return GetParamOf(L, "btl_get_hp", kParamHp);
}

int SetHP(lua_State* L) {
    return SetParamOf(L, "btl_set_hp", kParamHp);
}

int GetMP(lua_State* L) {
    return GetParamOf(L, "btl_get_mp", kParamMp);
}

int SetMP(lua_State* L) {
    return SetParamOf(L, "btl_set_mp", kParamMp);
}

int GetAliveFriendCharNos(lua_State* L) {
    return AliveCharNos(L, "btl_get_alive_friend_charnos", true);
}

int GetAliveEnemyCharNos(lua_State* L) {
    return AliveCharNos(L, "btl_get_alive_enemy_charnos", false);
}

// Works on a copy: the unit's record is read, one condition in it is changed, and the whole record
// is written back. An unknown word returns before the write, so the field keeps its old record.
int SetCharCondition(lua_State* L) {
    constexpr const char* kAlias = "btl_set_char_cond";
    static const int kinds[] = {N, S, N, 0};
    YFQmBattleField* field = nullptr;
    int32_t unit = 0;
    if (!ArgsFit(L, kinds, kAlias) || !FieldAndUnit(L, kAlias, &field, &unit))
        return 0;
    YFQmUnitParam record;
    field->GetUnitParam(unit, &record);
    const std::string word = Text(L, 2);
    ConditionRef condition{};
    if (!FindCondition(record, word, &condition)) {
        Fail(kAlias, Reason("bad condition type = %s", word));
        return 0;
    }
    // The flag follows from the turns: 3 gives flag 1 with 3 turns, while 0 gives flag 0 with 0
    // turns and so ends the condition. A negative number also clears the flag.
    const int32_t turns = Int(L, 3);
    *condition.flag = turns > 0 ? 1 : 0;
    *condition.turns = static_cast<int16_t>(turns);
    // Must precede the two refreshes, which are given only the unit number and not the changed
    // record. The stat window is refreshed even if the icons fail.
    field->SetUnitParam(unit, record);
    RefreshConditionIcons(kAlias, unit);
    RefreshStatWindowOf(unit);
    return 0;
}

int UpdateCharCondition(lua_State* L) {
    constexpr const char* kAlias = "btl_update_char_cond";
    static const int kinds[] = {N, 0};
    YFQmBattleField* field = nullptr;
    int32_t unit = 0;
    if (ArgsFit(L, kinds, kAlias) && FieldAndUnit(L, kAlias, &field, &unit))
        RefreshConditionIcons(kAlias, unit);
    return 0;
}

// Gives the rule to the field and its wording to the battle state. Both are set only once the word
// is recognised, so a bad word leaves the former pair in place.
int SetVictoryCondition(lua_State* L) {
    constexpr const char* kAlias = "btl_set_victory_cond";
    static const int kinds[] = {S, S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    YFQmBattleField* field = FieldOrFail(kAlias);
    if (!field)
        return 0;
    // The position in this list is the number the field receives, for example 1 for "keyman" and 3
    // for "runaway2", so the order must stay.
    static const char* const kTypes[] = {"all", "keyman", "runaway1", "runaway2"};
    const std::string word = Text(L, 1);
    for (int32_t type = 0; type < 4; ++type) {
        if (word == kTypes[type]) {
            field->SetVictoryCondition(type);
            State().SetVictoryConditionText(Text(L, 2));
            return 0;
        }
    }
    Fail(kAlias, Reason("bad clear type = %s", word));
    return 0;
}

// Takes a variable number of arguments, hence no ArgsFit. Slots are written one by one while
// checking: a bad argument stops the loop, leaving the earlier slots changed and the later ones as
// they were.
int SetKeymanList(lua_State* L) {
    constexpr const char* kAlias = "btl_set_keyman_list";
    YFQmBattleField* field = FieldOrFail(kAlias);
    if (!field)
        return 0;
    const int count = lua_gettop(L);
    for (int slot = 0; slot < YFQmBattleField::kKeyUnitCount; ++slot) {
        // A slot without an argument is set to -1, so a shorter list also empties what a longer
        // one had filled. Arguments beyond kKeyUnitCount are not looked at.
        int32_t unit = -1;
        if (slot + 1 <= count) {
            if (!lua_isnumber(L, slot + 1)) {
                Fail(kAlias, Reason("bad argument(%d) type", slot + 1));
                return 0;
            }
            unit = Int(L, slot + 1);
            // This range is wider than the 0..35 that FieldAndUnit accepts.
            if (unit < 0 || unit > 39) {
                Fail(kAlias, Reason("bad char no : %d", unit));
                return 0;
            }
        }
        field->SetKeyman(slot, unit);
    }
    return 0;
}

int SetWaitTurnNum(lua_State* L) {
    constexpr const char* kAlias = "btl_set_wait_turn_num";
    static const int kinds[] = {N, N, 0};
    YFQmBattleField* field = nullptr;
    int32_t unit = 0;
    if (ArgsFit(L, kinds, kAlias) && FieldAndUnit(L, kAlias, &field, &unit))
        field->SetWaitTurns(unit, Int(L, 2));
    return 0;
}

// Goes from the commander's name to its stock entry, from there to the weapon number and on to the
// weapon's object name. Only an unknown commander raises the box; weapon 0 or a weapon without
// info quietly gives an empty string.
int GetWeapon3DObjNameOfAllyCommander(lua_State* L) {
    constexpr const char* kAlias = "btl_get_weapon_of_ally_commander";
    static const int kinds[] = {S, 0};
    std::string object;
    if (ArgsFit(L, kinds, kAlias)) {
        const std::string name = Text(L, 1);
        const YFQmParamsStockEntry* entry = State().ParamsStock().Find(name);
        if (!entry) {
            Fail(kAlias, Reason("commander<%s> not found", name));
        } else if (const int32_t weapon = entry->m_record.m_weapon; weapon != 0) {
            if (const YFQmWeaponInfo* info = State().GetWeaponInfo(weapon))
                object = info->m_objectName;
        }
    }
    lua_pushlstring(L, object.data(), object.size());
    return 1;
}

} // namespace yf::battle_script
