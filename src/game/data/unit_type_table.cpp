/*
 * Builds the maps that tell which animation or picture a unit type uses for an action word, and
 * registers the built-in types. BuildUnitTypeTable walks a constant table, derives a type's twelve
 * names from its short name unless the row overrides them, writes them through SetUnitTypeActions
 * and hands the finished map to the registry. GetUnitTypeAction is the reading side and answers
 * with an empty string when there is nothing to play. Setters and getter accept a null map.
 */
#include "game/data/unit_type_table.h"

#include <memory>
#include <new>

void SetUnitTypeAction(YFQmUnitTypeActions* map, const std::string& action, const std::string& name) {
    if (map)
        (*map)[action] = name;
}

void SetUnitTypeActions(YFQmUnitTypeActions* map, const std::string& face, const std::string& fight,
                        const std::string& walk, const std::string& run, const std::string& attack,
                        const std::string& gun, const std::string& guard, const std::string& item,
                        const std::string& magic, const std::string& special, const std::string& damage,
                        const std::string& dead) {
    SetUnitTypeAction(map, "face", face);
    SetUnitTypeAction(map, "fight", fight);
    SetUnitTypeAction(map, "walk", walk);
    SetUnitTypeAction(map, "run", run);
    SetUnitTypeAction(map, "attack", attack);
    SetUnitTypeAction(map, "gun", gun);
    SetUnitTypeAction(map, "guard", guard);
    SetUnitTypeAction(map, "item", item);
    SetUnitTypeAction(map, "magic", magic);
    SetUnitTypeAction(map, "special", special);
    SetUnitTypeAction(map, "damage", damage);
    SetUnitTypeAction(map, "dead", dead);
}

std::string GetUnitTypeAction(const YFQmUnitTypeActions* map, const std::string& action) {
    if (!map)
        return {};
    // find leaves the map as it is, while operator[] would insert a missing word and cannot run on
    // a const map. An empty result does not tell an absent word from one stored empty, such as
    // "gun" for "tam".
    auto it = map->find(action);
    return it == map->end() ? std::string() : it->second;
}

namespace {

// A built-in type: its name, face, and the actions that depart from the naming rule.
struct BuiltInType {
    const char* name;
    const char* face; // null: name + "_sface.pic"
    bool noRun;
    const char* attack; // null: the rule
    const char* gun;    // null: empty
    const char* dead;   // null: the rule
};

// The row order fixes the ids, so a row inserted in the middle shifts the ids after it.
// kBuiltInCount must match the number of rows: spare elements would have a null name.
const BuiltInType kBuiltInTypes[YFQmUnitTypeTable::kBuiltInCount] = {
    {"tam", nullptr, false, nullptr, nullptr, nullptr},
    {"kor", nullptr, true, "kor:castmagic", nullptr, nullptr},
    {"nel", nullptr, false, nullptr, nullptr, nullptr},
    {"dun", nullptr, false, nullptr, nullptr, nullptr},
    {"paw", nullptr, true, nullptr, nullptr, nullptr},
    {"hob", nullptr, true, nullptr, nullptr, nullptr},
    {"gim", nullptr, false, nullptr, nullptr, "tam:dead"},
    {"sod", nullptr, false, nullptr, nullptr, nullptr},
    {"mok", nullptr, true, nullptr, nullptr, nullptr},
    {"wic", nullptr, false, nullptr, nullptr, nullptr},
    {"sol1", "icon:soldier", false, nullptr, nullptr, nullptr},
    {"sol2", "icon:soldier", false, nullptr, nullptr, nullptr},
    {"gun1", "icon:gunner", false, "gun1:shot", "gun1:shot", nullptr},
    {"gun2", "icon:gunner", false, "gun2:shot", "gun2:shot", nullptr},
    {"knight1", "icon:knight", false, nullptr, nullptr, nullptr},
    {"knight2", "icon:knight", false, nullptr, nullptr, nullptr},
    {"dra1", "icon:dragon", true, nullptr, nullptr, nullptr},
};

} // namespace

void YFQmUnitTypeTable::BuildUnitTypeTable() {
    // A map that cannot be made ends the building quietly; the types made before it stay.
    try {
        for (const BuiltInType& type : kBuiltInTypes) {
            const std::string c = type.name;
            auto map = std::make_unique<YFQmUnitTypeActions>();
            // For example "hob" gets "hob_sface.pic", "hob:walk" and an empty "run", while "gun1"
            // plays "gun1:shot" for both attack and gun. Item uses the "etc" animation; magic and
            // special share "castmagic".
            SetUnitTypeActions(map.get(), type.face ? type.face : c + "_sface.pic", c + ":fight", c + ":walk",
                               type.noRun ? "" : c + ":run", type.attack ? type.attack : c + ":attack",
                               type.gun ? type.gun : "", c + ":guard", c + ":etc", c + ":castmagic",
                               c + ":castmagic", c + ":damage", type.dead ? type.dead : c + ":dead");
            // On 0 the map was not taken, so the unique_ptr keeps it and frees it at the end of
            // the pass.
            if (Register(map.get(), c) != 0)
                map.release(); // the registry owns it now
        }
    } catch (const std::bad_alloc&) {
    }
}
