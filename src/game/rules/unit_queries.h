#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class YFQmBattleData;

// The inventory counters by category, a unit's state flags, a commander's params-stock name and
// the short label of a unit, as the shop, status and battle screens and the battle script use
// them. The battle state gives them as its own operations over its battle data.

// Inventory categories, each one counter array of the battle field's inventory.
enum YFQmInventoryCategory : int32_t {
    kInventoryWeapons = 0,     // 100 counters
    kInventoryArmours = 1,     // 30
    kInventoryAccessories = 2, // 30
    kInventoryScrolls = 3,     // 30
    kInventoryConsumables = 4, // 30, skill books among them
};

// 100 for category 0, 30 for 1..4, 0 for any other.
int32_t GetInventoryCounterCount(int32_t category);
// True when 0 <= index < GetInventoryCounterCount(category).
bool IsInventoryIndexValid(int32_t category, int32_t index);

// Every operation that reads or writes counters or flags gives -1 and changes nothing without a
// battle field.

// Replaces *counters with a copy of the category's counters in item-number order; 1. A category
// outside 0..4 leaves the vector empty and gives 1.
int32_t GetInventoryCounts(const YFQmBattleData& data, int32_t category, std::vector<int32_t>* counters);
// Counter i takes counters[i] unchanged while i is below the vector's size, 0 after it; 1, or -1
// for a category outside 0..4.
int32_t SetInventoryCounts(YFQmBattleData& data, int32_t category, const std::vector<int32_t>& counters);
// One counter: 1, or -1 for an invalid index (*value untouched).
int32_t GetInventoryCount(const YFQmBattleData& data, int32_t category, int32_t index, int32_t* value);
// Stores the value kept in 0..99: 1, or -1 for an invalid index.
int32_t SetInventoryCount(YFQmBattleData& data, int32_t category, int32_t index, int32_t value);
// The counter (a stored value outside 0..1000 counts as 0) plus the amount, kept in 0..99: 1 or -1.
int32_t AddInventoryCount(YFQmBattleData& data, int32_t category, int32_t index, int32_t amount);
// The counter minus the amount, a result outside 0..1000 becoming 0, kept in 0..99: 1 or -1.
int32_t RemoveInventoryCount(YFQmBattleData& data, int32_t category, int32_t index, int32_t amount);
// Consumable 0..29: its counter kept in 0..99 plus the amount (may be negative), kept in 0..99:
// 1, or -1 for another index.
int32_t AddConsumable(YFQmBattleData& data, int32_t index, int32_t amount);

// The flag of a condition of unit slot 0..35: 0 poisoned, 1 confusion, 2 sleep, 3 charm, 4 fear,
// 5 regeneration, 6 barrier, 7 last stand, 8 status immunity, 9 revival. 1 with *flag 0 or 1;
// -1 for another condition or unit.
int32_t GetUnitCondition(const YFQmBattleData& data, int32_t unit, int32_t condition, uint8_t* flag);

// The params-stock name of unit info entry 0..39 when it is on the field, leads its group and
// came from the params stock: 1; -1 otherwise. Reads only the unit info table.
int32_t GetUnitSourceName(const YFQmBattleData& data, int32_t index, std::string* name);

namespace yf {

// What a unit label needs of the group a unit leads.
struct UnitGroupRef {
    int32_t number = 0;            // position in its side's group list, from 0
    int32_t members[2] = {-1, -1}; // the two member units, -1 for none
};
// Finds the group the unit leads (the battle state's unit groups): true with *group filled.
using UnitGroupFinder = std::function<bool(int32_t leader, UnitGroupRef* group)>;

} // namespace yf

// The label by which battle messages name a unit: "A1" for the commander of the first ally
// group, "E3-2" for the second member of the third enemy group. 'X' stands for a side whose unit
// info cannot be read or a member not found in its group; the number is 1 when no group is
// found. Needs no battle field: without one a subordinate is labelled with number 1 and 'X'.
std::string GetUnitLabel(const YFQmBattleData& data, int32_t unit, const yf::UnitGroupFinder& findGroup);
