/*
 * Checks how inventory counters, unit condition flags, source names and unit labels are read and
 * changed through a YFQmBattleData. The fixture creates the battle objects and empties the
 * inventory before a test body runs, while two plain tests use a data object that never had them
 * created, to pin down what still works without a battle field. The inventory, condition and
 * source name calls answer 1 on success and -1 on refusal. Outputs are preloaded with unlikely
 * values, so a refused call that still writes, or an accepted one that does not, shows up. The
 * label tests build on the same fixture and add groups supplied through a callback.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"

namespace {

class UnitQueries : public testing::Test {
protected:
    // Creation has to succeed first, because Field() dereferences the battle field pointer; the
    // ASSERT leaves SetUp before that can happen.
    void SetUp() override {
        ASSERT_EQ(m_data.CreateBattleObjects(), 1);
        Field().ClearInventory();
    }

    YFQmBattleField& Field() { return *m_data.BattleField(); }
    // Starts from -777, which no counter here can hold, so a call that reports 1 without writing
    // its output is noticed. EXPECT is used because the ASSERT macros cannot be used in a function
    // that returns a value.
    int32_t Count(int32_t category, int32_t index) {
        int32_t value = -777;
        EXPECT_EQ(GetInventoryCount(m_data, category, index, &value), 1);
        return value;
    }

    YFQmBattleData m_data;
};

TEST(InventoryCategories, CounterCountsAndValidIndices) {
    // The table is shifted by one: entry 0 belongs to category -1 and entry 6 to category 5. Both
    // lie outside the known categories and have no counters.
    const int32_t expected[] = {0, 100, 30, 30, 30, 30, 0};
    for (int32_t category = -1; category <= 5; ++category) {
        SCOPED_TRACE(category);
        const int32_t count = expected[category + 1];
        EXPECT_EQ(GetInventoryCounterCount(category), count);
        EXPECT_FALSE(IsInventoryIndexValid(category, -1));
        EXPECT_EQ(IsInventoryIndexValid(category, 0), count > 0);
        // For a category without counters, count - 1 is -1 and must be refused. For category 0
        // this accepts 99, and the next check refuses 100.
        EXPECT_EQ(IsInventoryIndexValid(category, count - 1), count > 0);
        EXPECT_FALSE(IsInventoryIndexValid(category, count));
    }
}

// Each category reaches its own counter array of the battle field.
TEST_F(UnitQueries, CategoriesMapToTheInventoryArrays) {
    // Each category gets a different amount, so a write that lands in another category's array
    // cannot pass unnoticed. Indices 99 and 29 are the last valid ones of their categories.
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryWeapons, 99, 7), 1);
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryArmours, 4, 6), 1);
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryAccessories, 5, 5), 1);
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryScrolls, 29, 4), 1);
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryConsumables, 3, 3), 1);
    EXPECT_EQ(Field().GetWeaponCount(99), 7);
    EXPECT_EQ(Field().GetArmorCount(4), 6);
    EXPECT_EQ(Field().GetAccessoryCount(5), 5);
    // Scrolls are fetched here as a whole array, so the buffer must hold all 30 counters of that
    // category.
    int scrolls[30];
    Field().GetScrolls(scrolls);
    EXPECT_EQ(scrolls[29], 4);
    EXPECT_EQ(Field().GetConsumableCount(3), 3);

    // The three old entries show that reading replaces the vector's content: the size must become
    // 100, not 103.
    std::vector<int32_t> counters{1, 2, 3};
    ASSERT_EQ(GetInventoryCounts(m_data, kInventoryWeapons, &counters), 1);
    ASSERT_EQ(counters.size(), 100u);
    EXPECT_EQ(counters[99], 7);
    EXPECT_EQ(counters[0], 0);
    // Reading a whole unknown category succeeds with an empty list, unlike single counter access
    // or a whole category write, which answer -1 for it.
    ASSERT_EQ(GetInventoryCounts(m_data, 5, &counters), 1);
    EXPECT_TRUE(counters.empty());
}

TEST_F(UnitQueries, InvalidIndicesGiveMinusOne) {
    // The cases cover the first index past the end of each category, negative indices, and the
    // unknown categories 5 and -1 with an index that would otherwise be fine.
    const struct {
        int32_t category, index;
    } cases[] = {{0, 100}, {1, 30}, {2, 30}, {3, 30}, {4, 30}, {0, -1}, {4, -1}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.index);
        int32_t value = 42;
        EXPECT_EQ(GetInventoryCount(m_data, c.category, c.index, &value), -1);
        EXPECT_EQ(value, 42);
        EXPECT_EQ(SetInventoryCount(m_data, c.category, c.index, 1), -1);
        EXPECT_EQ(AddInventoryCount(m_data, c.category, c.index, 1), -1);
        EXPECT_EQ(RemoveInventoryCount(m_data, c.category, c.index, 1), -1);
    }
}

TEST_F(UnitQueries, SingleCounterSettersKeepZeroToNinetyNine) {
    // Out-of-range amounts are accepted and clamped, not refused: 150 is stored as 99 and -4 as 0,
    // both with result 1.
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryArmours, 2, 150), 1);
    EXPECT_EQ(Count(kInventoryArmours, 2), 99);
    ASSERT_EQ(SetInventoryCount(m_data, kInventoryArmours, 2, -4), 1);
    EXPECT_EQ(Count(kInventoryArmours, 2), 0);

    SetInventoryCount(m_data, kInventoryWeapons, 10, 97);
    // 97 + 5 = 102 is held at 99, and further down 3 - 5 = -2 is held at 0.
    EXPECT_EQ(AddInventoryCount(m_data, kInventoryWeapons, 10, 5), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 10), 99);
    SetInventoryCount(m_data, kInventoryWeapons, 10, 3);
    EXPECT_EQ(RemoveInventoryCount(m_data, kInventoryWeapons, 10, 5), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 10), 0);
    // Extreme amounts clamp instead of wrapping.
    EXPECT_EQ(AddInventoryCount(m_data, kInventoryWeapons, 10, INT_MAX), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 10), 99);
    EXPECT_EQ(RemoveInventoryCount(m_data, kInventoryWeapons, 10, INT_MIN), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 10), 0);
}

// Whole categories are stored unchanged; a damaged stored counter counts as 0 when adding.
TEST_F(UnitQueries, WholeCategoryIsStoredUnchangedAndZeroFilled) {
    // Filling all 30 counters with 5 first makes leftovers visible: after the list of ten is
    // stored, counters 10 to 29 must read 0 and not 5.
    std::vector<int32_t> all(30, 5);
    ASSERT_EQ(SetInventoryCounts(m_data, kInventoryArmours, all), 1);
    const std::vector<int32_t> ten{1, 2, 3, 4, 5, 6, 7, 8, 150, 2000};
    ASSERT_EQ(SetInventoryCounts(m_data, kInventoryArmours, ten), 1);
    std::vector<int32_t> counters;
    ASSERT_EQ(GetInventoryCounts(m_data, kInventoryArmours, &counters), 1);
    std::vector<int32_t> expected = ten;
    expected.resize(30, 0);
    EXPECT_EQ(counters, expected);
    EXPECT_EQ(SetInventoryCounts(m_data, 5, ten), -1);

    // 150 is read as it is; 2000 counts as 0.
    EXPECT_EQ(AddInventoryCount(m_data, kInventoryArmours, 8, -60), 1);
    // 150 - 60 = 90. Clamping the stored value to 99 before adding would have given 39.
    EXPECT_EQ(Count(kInventoryArmours, 8), 90);
    EXPECT_EQ(AddInventoryCount(m_data, kInventoryArmours, 9, 3), 1);
    EXPECT_EQ(Count(kInventoryArmours, 9), 3);
    // A one-entry list sets counter 0 to 1500 and the others to 0. Removal also takes 1500 as 0,
    // so 0 - 1 ends at 0; read as it is, 1499 would have ended at 99.
    SetInventoryCounts(m_data, kInventoryArmours, {1500});
    EXPECT_EQ(RemoveInventoryCount(m_data, kInventoryArmours, 0, 1), 1);
    EXPECT_EQ(Count(kInventoryArmours, 0), 0);
}

TEST_F(UnitQueries, AddConsumableKeepsTheCounterInRange) {
    EXPECT_EQ(AddConsumable(m_data, 30, 1), -1);
    EXPECT_EQ(AddConsumable(m_data, -1, 1), -1);
    SetInventoryCount(m_data, kInventoryConsumables, 0, 10);
    EXPECT_EQ(AddConsumable(m_data, 0, -200), 1);
    EXPECT_EQ(Count(kInventoryConsumables, 0), 0);
    // The whole-category call is needed to get 150 into the counter, since SetInventoryCount would
    // clamp it. AddConsumable then gives 99 - 1 = 98, whereas AddInventoryCount, which starts from
    // the stored 150, would reach 149 and end at 99.
    SetInventoryCounts(m_data, kInventoryConsumables, {0, 150});
    EXPECT_EQ(AddConsumable(m_data, 1, -1), 1); // 150 kept at 99 first
    EXPECT_EQ(Count(kInventoryConsumables, 1), 98);
    EXPECT_EQ(AddConsumable(m_data, 2, 4), 1);
    EXPECT_EQ(Count(kInventoryConsumables, 2), 4);
}

TEST_F(UnitQueries, UnitConditionsReadTheirFlags) {
    YFQmUnitParam record;
    // The record is a copy: changes to it reach the battle field when SetUnitParam writes it back.
    // All flags are cleared first, so just the two set below can answer 1.
    ASSERT_TRUE(Field().GetUnitParam(4, &record));
    std::memset(record.m_states, 0, sizeof(record.m_states));
    record.m_poisoned = 0;
    record.m_lastStand = 0;
    record.m_states[YFQmUnitParam::kSleep].m_flag = 1;
    record.m_states[YFQmUnitParam::kRevival].m_flag = 1;
    ASSERT_TRUE(Field().SetUnitParam(4, record));
    for (int32_t condition = 0; condition < 10; ++condition) {
        SCOPED_TRACE(condition);
        // 7 is neither of the expected answers, so a condition that is accepted but not written
        // fails the comparison.
        uint8_t flag = 7;
        ASSERT_EQ(GetUnitCondition(m_data, 4, condition, &flag), 1);
        EXPECT_EQ(flag, (condition == 2 || condition == 9) ? 1 : 0);
    }
    uint8_t flag = 7;
    EXPECT_EQ(GetUnitCondition(m_data, 4, 10, &flag), -1);
    EXPECT_EQ(GetUnitCondition(m_data, 4, -1, &flag), -1);
    // Unit 36 is already refused here, although the unit info table reaches up to 39.
    EXPECT_EQ(GetUnitCondition(m_data, 36, 0, &flag), -1);
    EXPECT_EQ(flag, 7);
}

TEST(UnitQueriesWithoutField, CountersAndConditionsGiveMinusOne) {
    // CreateBattleObjects is not called, so there is no battle field. Category 0, index 0 and unit
    // 0 are valid otherwise, which leaves the missing field as the reason for each -1.
    YFQmBattleData data;
    std::vector<int32_t> counters{1};
    int32_t value = 5;
    uint8_t flag = 5;
    EXPECT_EQ(GetInventoryCounts(data, 0, &counters), -1);
    EXPECT_EQ(counters, std::vector<int32_t>{1});
    EXPECT_EQ(SetInventoryCounts(data, 0, counters), -1);
    EXPECT_EQ(GetInventoryCount(data, 0, 0, &value), -1);
    EXPECT_EQ(SetInventoryCount(data, 0, 0, 1), -1);
    EXPECT_EQ(AddInventoryCount(data, 0, 0, 1), -1);
    EXPECT_EQ(RemoveInventoryCount(data, 0, 0, 1), -1);
    EXPECT_EQ(AddConsumable(data, 0, 1), -1);
    EXPECT_EQ(GetUnitCondition(data, 0, 0, &flag), -1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(flag, 5);
}

// Only an on-field group leader taken from the params stock has a source name; the unit info
// table alone is read.
TEST(UnitSourceName, OnlyOnFieldLeadersFromTheParamsStock) {
    YFQmBattleData data; // no battle field
    // The pointer leads into the data object itself, so the assignments below are what
    // GetUnitSourceName sees.
    YFQmBattleUnitInfo* info = data.GetUnitInfo(3);
    info->m_onField = 1;
    info->m_leader = 1;
    info->m_sourceKind = YFQmBattleUnitInfo::kFromParamsStock;
    info->m_sourceName = "hero";
    std::string name;
    ASSERT_EQ(GetUnitSourceName(data, 3, &name), 1);
    EXPECT_EQ(name, "hero");

    // Applies one change to the accepted entry, asks for the name and restores the entry, so each
    // case differs from the accepted state in a single property. It yields true when the result is
    // -1 and the output text is untouched.
    const auto refused = [&](auto change) {
        YFQmBattleUnitInfo saved = *info;
        change(*info);
        std::string out = "kept";
        const int32_t result = GetUnitSourceName(data, 3, &out);
        *info = saved;
        return result == -1 && out == "kept";
    };
    EXPECT_TRUE(refused([](YFQmBattleUnitInfo& i) { i.m_onField = 0; }));
    EXPECT_TRUE(refused([](YFQmBattleUnitInfo& i) { i.m_leader = 0; }));
    EXPECT_TRUE(
        refused([](YFQmBattleUnitInfo& i) { i.m_sourceKind = YFQmBattleUnitInfo::kFromSoldierStock; }));
    std::string out;
    EXPECT_EQ(GetUnitSourceName(data, 40, &out), -1);
    EXPECT_EQ(GetUnitSourceName(data, -1, &out), -1);
}

// Groups: the first ally group is led by unit 0 with members 1 and 2; the third enemy group by
// unit 24 with members 25 and 26.
class UnitLabels : public UnitQueries {
protected:
    // The base SetUp comes first because Place writes through the battle field it creates. Group
    // numbers count from 0, so 0 is shown as 1 and 2 as 3. Unit 27 is placed under commander 24
    // but left out of that group's members on purpose, for the "E3-X" case.
    void SetUp() override {
        UnitQueries::SetUp();
        m_groups[0] = {0, {1, 2}};
        m_groups[24] = {2, {25, 26}};
        for (int32_t unit : {0, 1, 2})
            Place(unit, 0, true);
        for (int32_t unit : {24, 25, 26, 27})
            Place(unit, 24, false);
    }

    // Reads the record and writes it back, so its other fields survive. A leader has itself as
    // commander, as units 0 and 24 do. The side is kept in the unit info entry, not in the record.
    void Place(int32_t unit, int32_t commander, bool ally) {
        YFQmUnitParam record;
        ASSERT_TRUE(Field().GetUnitParam(unit, &record));
        record.m_commander = static_cast<int16_t>(commander);
        ASSERT_TRUE(Field().SetUnitParam(unit, record));
        m_data.GetUnitInfo(unit)->m_ally = ally ? 1 : 0;
    }

    // The callback captures the fixture, so it must not outlive the test. For a unit that leads no
    // group it answers false and leaves the output alone.
    yf::UnitGroupFinder Finder() {
        return [this](int32_t leader, yf::UnitGroupRef* group) {
            const auto it = m_groups.find(leader);
            if (it == m_groups.end())
                return false;
            *group = it->second;
            return true;
        };
    }

    std::map<int32_t, yf::UnitGroupRef> m_groups;
};

TEST_F(UnitLabels, CommandersAndMembersOfBothSides) {
    // Unit 2, for example, has commander 0, whose group number 0 gives "A1", and it is the second
    // member, which gives "A1-2". A leader's label has no suffix.
    EXPECT_EQ(GetUnitLabel(m_data, 0, Finder()), "A1");
    EXPECT_EQ(GetUnitLabel(m_data, 1, Finder()), "A1-1");
    EXPECT_EQ(GetUnitLabel(m_data, 2, Finder()), "A1-2");
    EXPECT_EQ(GetUnitLabel(m_data, 24, Finder()), "E3");
    EXPECT_EQ(GetUnitLabel(m_data, 26, Finder()), "E3-2");
    // Not among its group's members.
    EXPECT_EQ(GetUnitLabel(m_data, 27, Finder()), "E3-X");
}

TEST_F(UnitLabels, MissingGroupsInfoAndField) {
    // No group found: number 1.
    EXPECT_EQ(GetUnitLabel(m_data, 24, {}), "E1");
    // Without a group there is no member list to find unit 26 in, hence the X; leader 24 above
    // needs no such position.
    EXPECT_EQ(GetUnitLabel(m_data, 26, {}), "E1-X");
    // No unit info entry beyond 39.
    EXPECT_EQ(GetUnitLabel(m_data, 40, Finder()).front(), 'X');

    // Without a field no commander can be read, so even unit 0 gets the X suffix instead of plain
    // "A1". The side letter still comes from the unit info entry.
    YFQmBattleData noField;
    noField.GetUnitInfo(26)->m_ally = 0;
    EXPECT_EQ(GetUnitLabel(noField, 26, Finder()), "E1-X");
    EXPECT_EQ(GetUnitLabel(noField, 0, Finder()), "A1-X");
}

} // namespace
