// The stage set-up: soldier types and stock, commanders and their groups, enemies and further
// units from parameter files, write-back, weapon infos, items and equipment, and per commander
// the acceptable kinds, class, face and profile.
#include <algorithm>
#include <cstring>

#include "battle/battle_state.h"
#include "battle/script/battle_script_common.h"
#include "game/data/game_enums.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"

namespace yf::battle_script {
namespace {

// One script word and the number it stands for. FindWord reports an unknown word as -1, so no
// table may use a negative value.
struct KindWord {
    const char* word;
    int32_t value;
};

constexpr KindWord kWeaponKinds[] = {{"sword", kWeaponKindSword},
                                     {"katana", kWeaponKindKatana},
                                     {"axe", kWeaponKindAxe},
                                     {"gun", kWeaponKindGun},
                                     {"rod", kWeaponKindRod}};
constexpr KindWord kArmorKinds[] = {{"heavy", kArmorKindHeavy}, {"light", kArmorKindLight}};
// The words yfBattleAddEquipment takes as its first argument, each mapped to the inventory
// category whose counter is raised.
constexpr KindWord kCategories[] = {{"weapon", kInventoryWeapons},
                                    {"armor", kInventoryArmours},
                                    {"accessory", kInventoryAccessories},
                                    {"scroll", kInventoryScrolls},
                                    {"item", kInventoryConsumables}};

// Count is deduced from the array, so a table can grow without a length to keep in step. The match
// is exact and case-sensitive: "Sword" isn't found and gives -1.
template <size_t Count> int32_t FindWord(const KindWord (&words)[Count], const std::string& word) {
    for (const KindWord& entry : words)
        if (word == entry.word)
            return entry.value;
    return -1;
}

// Element i of a kind list: true with its value when 0 <= i < size.
bool GetIntElement(const std::vector<YFArchiveInt>& list, int32_t index, int32_t* value) {
    // The sign is tested before the cast to size_t, where a negative index would turn into a huge
    // one. On false, *value is left as it was.
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return false;
    *value = list[static_cast<size_t>(index)].m_value;
    return true;
}

// Walks up from 0 until GetIntElement refuses the index, which is what ends the loop; an empty
// list therefore gives false at once.
bool ListHolds(const std::vector<YFArchiveInt>& list, int32_t value) {
    int32_t element = 0;
    for (int32_t i = 0; GetIntElement(list, i, &element); ++i)
        if (element == value)
            return true;
    return false;
}

// A parameter file's record read into an all-zero record: false after the box.
bool LoadRecord(const std::string& file, YFQmUnitParam* record, const char* alias) {
    // Zeroed first so that no field keeps leftover stack bytes if the load leaves it unwritten.
    // This needs YFQmUnitParam to stay a plain record: a member such as std::string would be
    // broken by memset.
    std::memset(record, 0, sizeof(YFQmUnitParam));
    if (State().LoadUnitParamFile(file, record) > 0)
        return true;
    Fail(alias, Reason("param<%s> load error", file));
    return false;
}

// yfBattleJoinEnemy and yfBattleJoinAllyUnit: the slot test, then the record placed as a unit
// of the script.
int JoinUnit(lua_State* L, const char* alias, bool enemy) {
    // Shared by both callers; alias only changes the name in the boxes, enemy only the slot test.
    static const int kinds[] = {S, N, 0};
    if (!ArgsFit(L, kinds, alias))
        return 0;
    const std::string file = Text(L, 1);
    const int32_t slot = Int(L, 2);
    // Enemies need slot 18 or higher, ally units 20 or lower: 17 is refused for an enemy and 21
    // for an ally, while 18 to 20 pass both tests. The test comes before the file is read, so a
    // refused slot costs no load.
    if (enemy ? slot < 18 : slot > 20) {
        Fail(alias, "file<" + file + "> target charno<" + std::to_string(slot) + "> error");
        return 0;
    }
    YFQmUnitParam record;
    if (!LoadRecord(file, &record, alias))
        return 0;
    // The file has loaded by now, so this box says "set error" to tell a refused placement from
    // LoadRecord's "load error".
    if (State().PlaceUnit(slot, &record, YFQmBattleUnitInfo::kPlacedByScript, "") <= 0)
        Fail(alias, Reason("param<%s> set error", file));
    // No Lua result on success or failure: the script can't tell them apart, only the box shows
    // it.
    return 0;
}

// Replaces a commander's whole list of weapon or armour kinds. The arguments are the commander's
// name and then any number of words, so the fixed kind arrays of ArgsFit can't describe them and
// the checks are made by hand.
template <size_t Count>
int SetAcceptableKinds(lua_State* L, const char* alias, const KindWord (&words)[Count], bool weapons) {
    const int count = lua_gettop(L);
    if (count < 1) {
        Fail(alias, "bad argument number");
        return 0;
    }
    if (!lua_isstring(L, 1)) {
        Fail(alias, "bad argument type (1)");
        return 0;
    }
    const std::string name = Text(L, 1);
    // The commander must already be in the parameter stock under this name, which is where
    // yfBattleLoadAllyCommander stores it.
    YFQmParamsStockEntry* entry = State().ParamsStock().Find(name);
    if (!entry) {
        Fail(alias, Reason("get param<%s> error", name));
        return 0;
    }
    std::vector<YFArchiveInt>& list = weapons ? entry->m_weaponKinds : entry->m_armorKinds;
    // list refers to the entry's own vector, so this takes effect at once: a name without words
    // leaves the list empty, and a bad word further on leaves just the kinds read before it.
    list.clear();
    for (int i = 2; i <= count; ++i) {
        // lua_isstring also accepts numbers, so a number passes here and is then refused as an
        // unknown word. The box gives the Lua position, where 1 is the name and 2 the first word.
        if (!lua_isstring(L, i)) {
            Fail(alias, Reason("bad argument type (%d)", i));
            return 0;
        }
        const std::string word = Text(L, i);
        const int32_t value = FindWord(words, word);
        if (value < 0) {
            Fail(alias, Reason(weapons ? "bad weapon type <%s>" : "bad armor type <%s>", word));
            return 0;
        }
        // Keeps each kind once, in the order of first mention: "sword", "axe", "sword" stores
        // sword and axe.
        if (!ListHolds(list, value))
            list.emplace_back(value);
    }
    return 0;
}

// yfBattleSetClassNameToAllyCommander and the face and profile texture functions.
int SetCommanderText(lua_State* L, const char* alias, std::string YFQmParamsStockEntry::*member) {
    static const int kinds[] = {S, S, 0};
    if (!ArgsFit(L, kinds, alias))
        return 0;
    const std::string name = Text(L, 1);
    YFQmParamsStockEntry* entry = State().ParamsStock().Find(name);
    if (!entry) {
        Fail(alias, Reason("get param<%s> error", name));
        return 0;
    }
    // Any text: a picture is read through the game folder's paths, which no name leads out of.
    entry->*member = Text(L, 2);
    return 0;
}

} // namespace

// Collects the nine arguments in script order, five texts and then the icon's position and size,
// and hands them over as one record. This defines a soldier type; it adds none to the stock.
int AddSoldierInfo(lua_State* L) {
    static const int kinds[] = {S, S, S, S, S, N, N, N, N, 0};
    if (!ArgsFit(L, kinds, "btl_add_soldier_info"))
        return 0;
    YFQmSoldierInfo info;
    info.m_soldierId = Text(L, 1);
    info.m_parameterFile = Text(L, 2);
    info.m_displayName = Text(L, 3);
    info.m_secondText = Text(L, 4);
    info.m_thirdText = Text(L, 5);
    info.m_iconX = Int(L, 6);
    info.m_iconY = Int(L, 7);
    info.m_iconWidth = Int(L, 8);
    info.m_iconHeight = Int(L, 9);
    State().AddSoldierInfo(info);
    return 0;
}

// Adds one soldier of a type for each call. The stock must exist and the id must be defined, so a
// script calls yfBattleAddSoldierInfo for the id first.
int AddSoldierToStock(lua_State* L) {
    constexpr const char* kAlias = "btl_add_soldier_to_stock";
    static const int kinds[] = {S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    YFQmSoldierStock* stock = State().SoldierStock();
    if (!stock) {
        Fail(kAlias, "null soldier stock");
        return 0;
    }
    const std::string id = Text(L, 1);
    if (!State().FindSoldierInfo(id)) {
        Fail(kAlias, Reason("soldier id <%s> is not defined.", id));
        return 0;
    }
    stock->Add(id);
    return 0;
}

// Reads the file into a local record and files it under the given name. It puts nobody on the
// field: yfBattleJoinAllyCommander does that later by the same name.
int LoadAllyCommander(lua_State* L) {
    constexpr const char* kAlias = "btl_load_ally";
    static const int kinds[] = {S, S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const std::string name = Text(L, 1), file = Text(L, 2);
    YFQmUnitParam record;
    if (!LoadRecord(file, &record, kAlias))
        return 0;
    // The box names the file, not the commander's name, although the entry is stored under the
    // latter.
    if (State().StoreParamsStockEntry(name, &record) <= 0)
        Fail(kAlias, Reason("param<%s> set error", file));
    return 0;
}

// Takes a unit slot number, not a commander's name; a result of 0 or less from ClearUnit brings up
// the box.
int ClearParam(lua_State* L) {
    constexpr const char* kAlias = "btl_clear_param";
    static const int kinds[] = {N, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const int32_t slot = Int(L, 1);
    if (State().ClearUnit(slot) <= 0)
        Fail(kAlias, Reason("param<%d> load error", slot));
    return 0;
}

int JoinAllyCommander(lua_State* L) {
    constexpr const char* kAlias = "btl_join_ally_cmndr";
    static const int kinds[] = {S, N, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const std::string name = Text(L, 1);
    const int32_t slot = Int(L, 2);
    // Commanders stand only on multiples of 3 from 0 to 18, the first place of each group of
    // three. Slot 6 passes; 7 fails on the remainder, and 19 and 20 fail on it too despite being
    // within the range.
    if (slot < 0 || slot > 20 || slot % 3 != 0) {
        Fail(kAlias, "status<" + name + "> target charno<" + std::to_string(slot) + "> error");
        return 0;
    }
    YFQmBattleState& state = State();
    // Soldier use and the terrain are read from the state at this moment, so the stage settings
    // have to be in place before a commander joins.
    if (state.JoinAllyCommander(name, slot, state.UsesSoldiers(), state.GetTerrain() == kTerrainIndoor,
                                true) <= 0)
        Fail(kAlias, Reason("copy status<%s> error", name));
    return 0;
}

int JoinEnemy(lua_State* L) {
    return JoinUnit(L, "btl_join_enemy", true);
}

int JoinAllyUnit(lua_State* L) {
    return JoinUnit(L, "btl_join_ally_unit", false);
}

// Takes no slot, unlike yfBattleJoinEnemy: one file is handed to the state, which does the
// placing, and a single box covers any failure.
int LoadAllEnemy(lua_State* L) {
    constexpr const char* kAlias = "btl_load_all_enemy";
    static const int kinds[] = {S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const std::string file = Text(L, 1);
    if (State().LoadAllEnemies(file) <= 0)
        Fail(kAlias, Reason("param<%s> load error", file));
    return 0;
}

// Takes no arguments, which the lone 0 in kinds expresses.
int WriteBackParams(lua_State* L) {
    constexpr const char* kAlias = "btl_write_back_params";
    static const int kinds[] = {0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    if (State().WriteBackParams() <= 0)
        Fail(kAlias, "write back params error");
    return 0;
}

int SetWeaponInfo(lua_State* L) {
    constexpr const char* kAlias = "btl_set_weapon_info";
    static const int kinds[] = {N, S, S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const int32_t number = Int(L, 1);
    if (State().SetWeaponInfo(number, Text(L, 2), Text(L, 3)) <= 0)
        Fail(kAlias, Reason("weapon no : %d", number));
    return 0;
}

// Needs no category word, since consumables have their own call; the box repeats number and count
// so the failing script line can be found.
int AddItem(lua_State* L) {
    constexpr const char* kAlias = "btl_add_item";
    static const int kinds[] = {N, N, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const int32_t number = Int(L, 1), amount = Int(L, 2);
    if (AddConsumable(State(), number, amount) <= 0)
        Fail(kAlias, "item no : " + std::to_string(number) + " count : " + std::to_string(amount));
    return 0;
}

int AddEquipment(lua_State* L) {
    constexpr const char* kAlias = "btl_add_item";
    static const int kinds[] = {S, N, N, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    const std::string word = Text(L, 1);
    const int32_t number = Int(L, 2), amount = Int(L, 3);
    // The word is turned into its category before the inventory is touched, so an unknown word
    // changes no counter.
    const int32_t category = FindWord(kCategories, word);
    if (category < 0) {
        Fail(kAlias, Reason("bad category : %s", word));
        return 0;
    }
    if (AddInventoryCount(State(), category, number, amount) <= 0)
        Fail(kAlias, "add category : " + word + " no : " + std::to_string(number) +
                         " count : " + std::to_string(amount));
    return 0;
}

// The word table and the flag have to match: true writes the weapon list, false the armour list,
// and nothing else ties kWeaponKinds to the former.
int SetAcceptableWeaponTypes(lua_State* L) {
    return SetAcceptableKinds(L, "btl_set_acceptable_weapon_types", kWeaponKinds, true);
}

int SetAcceptableArmorTypes(lua_State* L) {
    return SetAcceptableKinds(L, "btl_set_acceptable_armor_types", kArmorKinds, false);
}

// The member pointer picks the text to overwrite; the commander has to be in the parameter stock
// already, or the box appears and nothing changes.
int SetClassName(lua_State* L) {
    return SetCommanderText(L, "btl_set_class", &YFQmParamsStockEntry::m_className);
}

int SetFaceTexture(lua_State* L) {
    return SetCommanderText(L, "btl_set_face", &YFQmParamsStockEntry::m_faceTexture);
}

int SetProfileTexture(lua_State* L) {
    return SetCommanderText(L, "btl_set_profile", &YFQmParamsStockEntry::m_profileTexture);
}

} // namespace yf::battle_script
