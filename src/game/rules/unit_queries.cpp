/*
 * Reads and changes inventory counters and answers questions about units, working through the
 * battle field and the unit info table of the battle data. A single counter is changed by copying
 * its category's whole array out, altering one entry and storing the array back, so the
 * single-counter calls rest on GetInventoryCounts and SetInventoryCounts. The limit of 99 is
 * applied on the single-counter path; storing a whole array takes the values as given. Labels
 * combine the unit info, the battle field and a group finder supplied by the caller.
 */
#include "game/rules/unit_queries.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"

namespace {

constexpr int32_t kMaxCounter = 99;
// A stored counter above this is taken for damage and counts as 0.
constexpr int64_t kCounterSanityLimit = 1000;
constexpr int32_t kCategoryCount = 5;
constexpr int32_t kUnitSlotCount = 36;
constexpr int32_t kCommanderParamKind = 29;

bool ValidCategory(int32_t category) {
    return category >= 0 && category < kCategoryCount;
}

// Takes 64 bits so that a sum of two 32-bit values arrives whole: -3 becomes 0 and 150 becomes 99.
int32_t KeepCounter(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMaxCounter));
}

} // namespace

int32_t GetInventoryCounterCount(int32_t category) {
    if (category == kInventoryWeapons)
        return 100;
    // Size 0 for an unknown category makes IsInventoryIndexValid refuse every index in it.
    return ValidCategory(category) ? 30 : 0;
}

bool IsInventoryIndexValid(int32_t category, int32_t index) {
    return index >= 0 && index < GetInventoryCounterCount(category);
}

int32_t GetInventoryCounts(const YFQmBattleData& data, int32_t category, std::vector<int32_t>* counters) {
    const YFQmBattleField* field = data.BattleField();
    if (!field || !counters)
        return -1;
    counters->clear();
    if (!ValidCategory(category))
        return 1;
    // The field's getters receive a bare pointer and no length, so the vector must have the
    // category's full size before the call.
    counters->resize(static_cast<size_t>(GetInventoryCounterCount(category)));
    int* out = counters->data();
    switch (category) {
    case kInventoryWeapons:
        field->GetWeapons(out);
        break;
    case kInventoryArmours:
        field->GetArmours(out);
        break;
    case kInventoryAccessories:
        field->GetAccessories(out);
        break;
    case kInventoryScrolls:
        field->GetScrolls(out);
        break;
    // Only consumables get here, since ValidCategory has turned away numbers outside 0..4.
    default:
        field->GetConsumables(out);
        break;
    }
    return 1;
}

int32_t SetInventoryCounts(YFQmBattleData& data, int32_t category, const std::vector<int32_t>& counters) {
    YFQmBattleField* field = data.BattleField();
    if (!field || !ValidCategory(category))
        return -1;
    // The setters take no length either, so they get a full-size copy and not the caller's vector.
    // Three weapon counters leave 3..99 at 0; entries beyond the category's size are dropped.
    std::vector<int32_t> whole(static_cast<size_t>(GetInventoryCounterCount(category)), 0);
    std::copy_n(counters.begin(), std::min(counters.size(), whole.size()), whole.begin());
    const int* in = whole.data();
    switch (category) {
    case kInventoryWeapons:
        field->SetWeapons(in);
        break;
    case kInventoryArmours:
        field->SetArmours(in);
        break;
    case kInventoryAccessories:
        field->SetAccessories(in);
        break;
    case kInventoryScrolls:
        field->SetScrolls(in);
        break;
    default:
        field->SetConsumables(in);
        break;
    }
    return 1;
}

int32_t GetInventoryCount(const YFQmBattleData& data, int32_t category, int32_t index, int32_t* value) {
    if (!IsInventoryIndexValid(category, index) || !value)
        return -1;
    std::vector<int32_t> counters;
    // GetInventoryCounts gives 1 with an empty vector for an unknown category; the index check
    // above has ruled that out, so the element exists.
    if (GetInventoryCounts(data, category, &counters) < 1)
        return -1;
    *value = counters[static_cast<size_t>(index)];
    return 1;
}

int32_t SetInventoryCount(YFQmBattleData& data, int32_t category, int32_t index, int32_t value) {
    if (!IsInventoryIndexValid(category, index))
        return -1;
    std::vector<int32_t> counters;
    if (GetInventoryCounts(data, category, &counters) < 1)
        return -1;
    // Only this counter is clamped; its neighbours go back as they were read, even when above 99.
    counters[static_cast<size_t>(index)] = KeepCounter(value);
    return SetInventoryCounts(data, category, counters);
}

int32_t AddInventoryCount(YFQmBattleData& data, int32_t category, int32_t index, int32_t amount) {
    int32_t stored = 0;
    if (GetInventoryCount(data, category, index, &stored) < 1)
        return -1;
    // The sanity limit is tested on the stored value, before adding: 1500 plus 2 gives 2, while
    // 500 plus 2 gives 502 and is kept as 99.
    const int64_t current = (stored < 0 || stored > kCounterSanityLimit) ? 0 : stored;
    // Summed wide so that any amount ends clamped instead of wrapping.
    return SetInventoryCount(data, category, index, KeepCounter(current + amount));
}

int32_t RemoveInventoryCount(YFQmBattleData& data, int32_t category, int32_t index, int32_t amount) {
    int32_t stored = 0;
    if (GetInventoryCount(data, category, index, &stored) < 1)
        return -1;
    // Here the limit is tested on the result: 3 minus 5 gives 0, 1500 minus 100 is 1400 and gives
    // 0, but 1500 minus 600 is 900 and is kept as 99. A negative amount adds.
    int64_t left = static_cast<int64_t>(stored) - amount;
    if (left < 0 || left > kCounterSanityLimit)
        left = 0;
    return SetInventoryCount(data, category, index, KeepCounter(left));
}

int32_t AddConsumable(YFQmBattleData& data, int32_t index, int32_t amount) {
    int32_t stored = 0;
    if (GetInventoryCount(data, kInventoryConsumables, index, &stored) < 1)
        return -1;
    // Clamps the stored value where AddInventoryCount would discard it: 1500 with amount -1
    // becomes 99 and then 98, not 0.
    return SetInventoryCount(data, kInventoryConsumables, index,
                             KeepCounter(static_cast<int64_t>(KeepCounter(stored)) + amount));
}

// The numbers in kFlagKinds must be ones that FlagByte lists, because GetParamFlag answers true
// for others. Condition 3 picks kind 47, the charm flag.
int32_t GetUnitCondition(const YFQmBattleData& data, int32_t unit, int32_t condition, uint8_t* flag) {
    // The flag kind of each condition in the unit record.
    constexpr int kFlagKinds[] = {42, 48, 46, 47, 45, 51, 52, 38, 49, 39};
    const YFQmBattleField* field = data.BattleField();
    if (!field || !flag || condition < 0 || condition >= static_cast<int32_t>(std::size(kFlagKinds)) ||
        unit < 0 || unit >= kUnitSlotCount)
        return -1;
    *flag = field->GetParamFlag(unit, kFlagKinds[condition]) ? 1 : 0;
    return 1;
}

int32_t GetUnitSourceName(const YFQmBattleData& data, int32_t index, std::string* name) {
    YFQmBattleUnitInfo info;
    if (!name || data.CopyUnitInfo(index, &info) < 1)
        return -1;
    // The name is written only after these tests, so the caller's string survives a -1.
    if (!info.m_onField || !info.m_leader || info.m_sourceKind != YFQmBattleUnitInfo::kFromParamsStock)
        return -1;
    *name = info.m_sourceName;
    return 1;
}

std::string GetUnitLabel(const YFQmBattleData& data, int32_t unit, const yf::UnitGroupFinder& findGroup) {
    char letter = 'X';
    char position = 'X';
    int32_t number = 0;
    YFQmBattleUnitInfo info;
    if (data.CopyUnitInfo(unit, &info) > 0)
        letter = info.m_ally ? 'A' : 'E';
    // An empty finder counts as no group found; calling an empty std::function would throw.
    const auto find = [&](int32_t leader, yf::UnitGroupRef* group) {
        return findGroup && findGroup(leader, group);
    };

    const YFQmBattleField* field = data.BattleField();
    char label[32];
    if (field && field->IsCommander(unit)) {
        yf::UnitGroupRef group;
        if (find(unit, &group))
            number = group.number;
        std::snprintf(label, sizeof(label), "%c%d", letter, number + 1);
        return label;
    }
    if (field) {
        // GetParam gives -1 for a missing unit, and the finder is then asked for leader -1.
        const int32_t commander = field->GetParam(unit, kCommanderParamKind);
        yf::UnitGroupRef group;
        if (find(commander, &group)) {
            number = group.number;
            // Members {7, 8} and unit 8 give place 1 and so '2'. The group's number is taken
            // before the search, so a unit missing from the members still shows it, with 'X' as
            // its place.
            for (int32_t place = 0; place < 2; ++place) {
                if (group.members[place] == unit) {
                    position = static_cast<char>('1' + place);
                    break;
                }
            }
        }
    }
    std::snprintf(label, sizeof(label), "%c%d-%c", letter, number + 1, position);
    return label;
}
