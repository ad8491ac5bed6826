/*
 * Checks two lookup tables: the one that gives each unit type its picture and animation names by
 * action, and the one that holds an object name for each weapon number. The first fixture builds
 * the standard types before each test, and further types can be registered after them. The weapon
 * table is also tested together with a battle field, where a unit slot leads to a weapon number
 * and that number to a name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/data/unit_type_table.h"
#include "game/data/weapon_info.h"
#include "game/rules/battle_field.h"

namespace {

class UnitTypeTableTest : public ::testing::Test {
protected:
    void SetUp() override { m_table.BuildUnitTypeTable(); }
    // An unknown type gives a null entry from FindByName. It is passed on as it is, and the action
    // lookup answers it with an empty string.
    std::string Action(const char* type, const char* action) {
        return GetUnitTypeAction(m_table.FindByName(type), action);
    }
    YFQmUnitTypeTable m_table;
};

TEST_F(UnitTypeTableTest, SeventeenTypesWithIdsInTableOrder) {
    EXPECT_EQ(m_table.GetCount(), 17);
    EXPECT_EQ(m_table.FindIdByName("tam"), 1);
    EXPECT_EQ(m_table.FindIdByName("wic"), 10);
    EXPECT_EQ(m_table.FindIdByName("dra1"), 17);
    EXPECT_EQ(m_table.FindByName("default"), nullptr);
    // Ids start at 1, not 0. All standard types hold the same twelve actions, even where an
    // action's text is empty.
    for (int id = 1; id <= 17; ++id)
        ASSERT_EQ(m_table.FindById(id)->size(), 12u) << "id " << id;
}

// The usual name is the type, a colon and the action. The cases here pin down the exceptions:
// "item" becomes etc, "special" becomes castmagic, gim borrows the dead animation of tam, and gun1
// uses its shot for both "attack" and "gun".
TEST_F(UnitTypeTableTest, NamingRuleAndItsDepartures) {
    EXPECT_EQ(Action("tam", "face"), "tam_sface.pic");
    EXPECT_EQ(Action("tam", "fight"), "tam:fight");
    EXPECT_EQ(Action("tam", "item"), "tam:etc");
    EXPECT_EQ(Action("tam", "special"), "tam:castmagic");
    EXPECT_EQ(Action("kor", "attack"), "kor:castmagic");
    EXPECT_EQ(Action("kor", "run"), "");
    EXPECT_EQ(Action("gim", "dead"), "tam:dead");
    EXPECT_EQ(Action("gun1", "attack"), "gun1:shot");
    EXPECT_EQ(Action("gun1", "gun"), "gun1:shot");
    EXPECT_EQ(Action("gun2", "face"), "icon:gunner");
    EXPECT_EQ(Action("dra1", "face"), "icon:dragon");
    EXPECT_EQ(Action("dra1", "run"), "");
    EXPECT_EQ(Action("knight2", "run"), "knight2:run");
    for (const char* type : {"tam", "kor", "nel", "dun", "paw", "hob", "gim", "sod", "mok", "wic"})
        EXPECT_EQ(Action(type, "gun"), "") << type;
}

TEST_F(UnitTypeTableTest, ScriptTypesFollowAndUnknownTypesFindNothing) {
    auto* looks = new YFQmUnitTypeActions;
    SetUnitTypeAction(looks, "walk", "x:walk");
    // Setting the same action again overwrites the first text.
    SetUnitTypeAction(looks, "walk", "x:walk2");
    EXPECT_EQ(m_table.Register(looks, "boss"), 18);
    EXPECT_EQ(Action("boss", "walk"), "x:walk2");
    EXPECT_EQ(Action("boss", "face"), "");
    EXPECT_EQ(Action("nobody", "walk"), "");
    // Building again registers nothing twice.
    m_table.BuildUnitTypeTable();
    EXPECT_EQ(m_table.GetCount(), 18);
}

// Valid numbers run from 0 to 99. An unset entry has number 0 and an empty name, and setting it
// also stores its own index as the number. A number outside the range gives a null pointer on
// reading and -1 on setting.
TEST(WeaponInfoTableTest, HundredEmptyEntriesAndRangeChecks) {
    YFQmWeaponInfoTable table;
    ASSERT_EQ(table.GetCount(), 100);
    EXPECT_EQ(table.GetWeaponInfo(57)->m_number, 0);
    EXPECT_EQ(table.GetWeaponInfo(57)->m_objectName, "");
    EXPECT_EQ(table.GetWeaponInfo(100), nullptr);
    EXPECT_EQ(table.GetWeaponInfo(-1), nullptr);
    EXPECT_EQ(table.SetWeaponInfo(99, "sword_b", "x"), 1);
    EXPECT_EQ(table.GetWeaponInfo(99)->m_number, 99);
    EXPECT_EQ(table.SetWeaponInfo(100, "sword_b", "x"), -1);
    table.Reset();
    EXPECT_EQ(table.GetWeaponInfo(99)->m_objectName, "");
}

// The call fails only when the slot, the weapon number or the field is unusable, and then it
// leaves the name alone. A weapon in range without an entry is a success with an empty name, so it
// does overwrite the output.
TEST(WeaponInfoTableTest, UnitWeaponObjectName) {
    YFQmWeaponInfoTable table;
    YFQmBattleField field;
    table.SetWeaponInfo(12, "katana_a", "");
    field.Unit(4)->m_weapon = 12;
    std::string name = "x";
    EXPECT_EQ(table.GetUnitWeaponObjectName(&field, 4, &name), 1);
    EXPECT_EQ(name, "katana_a");
    field.Unit(4)->m_weapon = 3; // nothing set: an empty name
    EXPECT_EQ(table.GetUnitWeaponObjectName(&field, 4, &name), 1);
    EXPECT_EQ(name, "");
    field.Unit(4)->m_weapon = 100;
    name = "kept";
    EXPECT_EQ(table.GetUnitWeaponObjectName(&field, 4, &name), -1);
    EXPECT_EQ(table.GetUnitWeaponObjectName(&field, 36, &name), -1);
    EXPECT_EQ(table.GetUnitWeaponObjectName(nullptr, 4, &name), -1);
    EXPECT_EQ(name, "kept");
}

} // namespace
