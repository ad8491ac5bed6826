#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/object_registry.h"

// One unit type's action map: for each action word ("face", "fight", "walk", "run", "attack",
// "gun", "guard", "item", "magic", "special", "damage", "dead") the animation of the type's model
// that plays it, or for "face" the small face picture ("icon:..." for soldier types). An empty
// name means the type has nothing for that action.
using YFQmUnitTypeActions = std::map<std::string, std::string>;

// Sets one action, adding it when absent.
void SetUnitTypeAction(YFQmUnitTypeActions* map, const std::string& action, const std::string& name);
// Sets the twelve actions in their order.
void SetUnitTypeActions(YFQmUnitTypeActions* map, const std::string& face, const std::string& fight,
                        const std::string& walk, const std::string& run, const std::string& attack,
                        const std::string& gun, const std::string& guard, const std::string& item,
                        const std::string& magic, const std::string& special, const std::string& damage,
                        const std::string& dead);
// The name stored for the word; empty when absent or without a map.
std::string GetUnitTypeAction(const YFQmUnitTypeActions* map, const std::string& action);

// The unit types by name (the unit-type field of a unit record), ids counted from 1 in
// registration order. The battle script may register further types after the built-in ones.
class YFQmUnitTypeTable : public YFObjectRegistry<YFQmUnitTypeActions> {
public:
    static constexpr int32_t kBuiltInCount = 17;

    // Registers the seventeen built-in types, "tam" (id 1) to "dra1" (id 17). Names already
    // registered are skipped.
    void BuildUnitTypeTable();
};
