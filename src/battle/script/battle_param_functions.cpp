// Parameter changes and added spells for groups of units named by a target word.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>

#include "battle/battle_state.h"
#include "battle/script/battle_script_common.h"
#include "game/rules/battle_field.h"

namespace yf::battle_script {
namespace {

constexpr int kFlagAlive = 32;
constexpr int kFlagOnField = 33;
// The highest number still accepted, not a count.
constexpr int32_t kMaxSpellNumber = 19;

// One changeable parameter: the field kind it reads and writes, its bounds and its error text.
struct ParamKind {
    const char* word;
    int fieldKind;
    int32_t lowest;
    int32_t highest;
    // Printf-style text that takes the unit number; null for the drop rate, whose branch never
    // reports a read error.
    const char* readError;
};

// The index of "droprate" in the table below. ChangeUnitParams also tests the indexes 0 (hp) and 6
// (comlv) directly, so reordering or inserting rows means changing those numbers too.
constexpr int kDropRate = 7;
const ParamKind kParamKinds[] = {
    {"hp", 2, 1, 2000, "error getting HP. charno:%d"},
    {"str", 5, 1, 100, "error getting STR. charno:%d"},
    {"def", 7, 1, 100, "error getting DEF. charno:%d"},
    {"mag", 13, 1, 100, "error getting MAG. charno:%d"},
    {"agl", 11, 1, 100, "error getting AGL. charno:%d"},
    {"mov", 17, 1, 30, "error getting MOV. charno:%d"},
    {"comlv", 19, 0, 100, "error getting COMLV. charno:%d"},
    {"droprate", 0, 0, 100, nullptr},
};

// The comparison is case-sensitive, so the caller lowers the word first. "maxhp" is a second word
// for row 0, "hp".
int32_t KindFromWord(const std::string& word) {
    if (word == "maxhp")
        return 0;
    for (int32_t kind = 0; kind < static_cast<int32_t>(std::size(kParamKinds)); ++kind)
        if (word == kParamKinds[kind].word)
            return kind;
    return -1;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// True means the word was understood, even if no unit matched; this lets callers tell a bad target
// from an empty one. Units are appended and the list is not cleared first. The enemy words skip
// units that are off the field, not alive or allied, while "char:" applies none of these tests.
bool ResolveScriptTargets(const std::string& word, std::vector<int32_t>* units) {
    const YFQmBattleField* field = State().BattleField();
    if (!field)
        return false;
    if (word == "enemy" || word == "enemy_commander" || word == "enemy_soldier") {
        for (int32_t unit = 0; unit < YFQmBattleField::kUnitCount; ++unit) {
            if (!field->GetParamFlag(unit, kFlagOnField) || !field->GetParamFlag(unit, kFlagAlive) ||
                field->IsAlly(unit))
                continue;
            if ((word == "enemy_commander" && !field->IsCommander(unit)) ||
                (word == "enemy_soldier" && field->IsCommander(unit)))
                continue;
            units->push_back(unit);
        }
        return true;
    }
    if (word.size() > 5 && word.compare(0, 5, "char:") == 0 &&
        std::isdigit(static_cast<unsigned char>(word[5]))) {
        // Digits beyond any slot number stop counting: the number is refused all the same.
        int32_t number = 0;
        // The cap holds number * 10 + 9 to 10000009 at most, well inside the int range. Reading
        // stops at the first character that is not a digit, so "char:12abc" names unit 12.
        for (size_t i = 5; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i)
            number = std::min(number * 10 + (word[i] - '0'), 1000000);
        if (YFQmBattleField::ValidUnit(number))
            units->push_back(number);
        return true;
    }
    return false;
}

// The amount is a change, not a new value. With bounds 1 to 100, 45 at 50 percent gives 67.5 and
// is cut to 67, 80 at 50 percent gives 120 and is held to 100, and 50 with a plain -60 gives -10
// and is raised to 1.
int32_t AdjustParamValue(int32_t value, float amount, bool percent, int32_t lowest, int32_t highest) {
    const float changed =
        percent ? static_cast<float>(value) * (1.0f + amount * 0.01f) : static_cast<float>(value) + amount;
    // Cut toward zero; beyond the int range (or NaN) the bounds below decide.
    int32_t result = 0;
    // Converting a NaN or an out-of-range float to an integer is undefined, so these cases are
    // sorted out before the cast. 2147483520 is the largest float below 2 to the power 31.
    if (std::isnan(changed))
        result = lowest;
    else if (changed >= 2147483520.0f)
        result = std::numeric_limits<int32_t>::max();
    else if (changed <= -2147483520.0f)
        result = std::numeric_limits<int32_t>::min();
    else
        result = static_cast<int32_t>(changed);
    if (result <= lowest)
        result = lowest;
    if (result >= highest)
        result = highest;
    return result;
}

// Returns an empty string on success, else the error text. It stops at the first unit whose value
// cannot be read, and units handled before that one keep their changes.
std::string ChangeUnitParams(const std::vector<int32_t>& units, int32_t kind, float amount, bool percent) {
    YFQmBattleField* field = State().BattleField();
    if (!field || kind < 0 || kind >= static_cast<int32_t>(std::size(kParamKinds)))
        return "null battle control";
    const ParamKind& param = kParamKinds[kind];
    for (int32_t unit : units) {
        if (kind == kDropRate) {
            YFQmUnitParam record;
            // The drop chance sits in the unit's record, so this kind reads and writes the whole
            // record. A unit with no chance is passed over; otherwise the lower bound and a plain
            // amount could give it one.
            if (!field->GetUnitParam(unit, &record) || record.m_dropChance <= 0)
                continue;
            record.m_dropChance = static_cast<int16_t>(
                AdjustParamValue(record.m_dropChance, amount, percent, param.lowest, param.highest));
            field->SetUnitParam(unit, record);
            continue;
        }
        const int32_t value = field->GetParam(unit, param.fieldKind);
        // A command level of 0 is valid, so for kind 6 only a negative value is an error; for the
        // other kinds 0 is an error too.
        if (kind == 6 ? value < 0 : value <= 0)
            return Reason(param.readError, unit);
        const int32_t changed = AdjustParamValue(value, amount, percent, param.lowest, param.highest);
        field->SetParam(unit, param.fieldKind, changed);
        if (kind == 0)
            field->SetParam(unit, 1, changed); // HP follows the new maximum
    }
    return std::string();
}

int ChangeParamEx(lua_State* L) {
    constexpr const char* kAlias = "btl_change_param_ex";
    static const int kinds[] = {S, S, N, S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    std::string target = Text(L, 1);
    const std::string kindWord = Lower(Text(L, 2));
    const float amount = yf::ScriptFloat(L, 3);
    const std::string unitWord = Text(L, 4);
    const int32_t kind = KindFromWord(kindWord);
    if (kind < 0) {
        Fail(kAlias, Reason("bad param type: %s", kindWord));
        return 0;
    }
    // Movement and command level belong to commanders.
    if ((kindWord == "mov" || kindWord == "comlv") && target == "enemy")
        target = "enemy_commander";
    std::vector<int32_t> units;
    if (!ResolveScriptTargets(target, &units)) {
        Fail(kAlias, Reason("bad target: %s", target));
        return 0;
    }
    if (units.empty()) {
        Fail(kAlias, "no target chars");
        return 0;
    }
    // "%" makes the amount a percentage and an empty word a plain addition; other words are
    // refused before a unit is touched.
    if (unitWord != "%" && !unitWord.empty()) {
        Fail(kAlias, Reason("bad unit: %s", unitWord));
        return 0;
    }
    const std::string failure = ChangeUnitParams(units, kind, amount, unitWord == "%");
    if (!failure.empty())
        Fail(kAlias, "failed to change param : " + failure);
    // Done after a failure too, since units ahead of the failing one may already have new HP.
    if (kind == 0)
        RefreshBattleScreenWindows();
    return 0;
}

int AddMagicEx(lua_State* L) {
    constexpr const char* kAlias = "btl_add_magic_ex";
    static const int kinds[] = {S, N, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const std::string target = Text(L, 1);
    const int32_t spell = Int(L, 2);
    if (spell < 0 || spell > kMaxSpellNumber) {
        Fail(kAlias, Reason("bad magic no: %d", spell));
        return 0;
    }
    std::vector<int32_t> units;
    if (!ResolveScriptTargets(target, &units)) {
        Fail(kAlias, Reason("bad target: %s", target));
        return 0;
    }
    if (units.empty()) {
        Fail(kAlias, "no target chars");
        return 0;
    }
    // Needs no null test: ResolveScriptTargets answers true only when there is a field.
    YFQmBattleField* field = State().BattleField();
    for (int32_t unit : units) {
        YFQmUnitParam record;
        if (!field->GetUnitParam(unit, &record))
            continue;
        // Set even if no spell is stored below, because the spell is known already or the slots
        // are full.
        record.m_magicCapable = 1;
        // 0 marks an empty slot, so spell 0 is never added.
        bool known = false;
        // The whole list is searched before a slot is filled, as the spell may stand behind an
        // empty slot. Slots 3, 0, 5 become 3, 7, 5 for spell 7 but stay as they are for spell 5.
        for (int16_t slot : record.m_spells)
            known = known || slot == spell;
        for (int16_t& slot : record.m_spells) {
            if (known)
                break;
            if (slot == 0) {
                slot = static_cast<int16_t>(spell);
                break;
            }
        }
        field->SetUnitParam(unit, record);
    }
    return 0;
}

} // namespace yf::battle_script
