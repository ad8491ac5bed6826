/*
 * Checks the per-unit records of a battle field: single values read and written by kind number,
 * whole records copied in and out, answers worked out from equipment and state, and the byte form
 * of the full set of 36. Most tests write a record directly through U() and read it back through
 * the field's methods, or the reverse, so each side checks the other. The set tests store one
 * field to bytes and load those bytes into another field, then compare raw memory, so a change to
 * the record's layout or size shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "field_fixture.h"
#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "record_bytes.h"

namespace {

using yf::test::FieldTest;
using yf::test::LoadWith;
using yf::test::StoreWith;

using UnitParamTest = FieldTest;

TEST_F(UnitParamTest, SetParamClampsThenCapsAndReturnsTheStoredValue) {
    struct Case {
        int kind, value, stored;
    };
    // Two limits apply in turn: first 0..999 for any kind, then the kind's own cap. Kind 1 takes
    // 1200 to 999 and then to 500, kind 5 lifts -3 to 0, and kind 28 keeps the full 999. Kind 3
    // stops at 5 although kind 4 has just been set to 999.
    const Case cases[] = {
        {1, 1200, 500}, {4, 1200, 999}, {5, -3, 0},  {3, 9, 5},    {17, 25, 20},
        {19, 31, 30},   {68, 9, 5},     {7, 81, 80}, {60, 45, 45}, {28, 999, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_field.SetParam(4, c.kind, c.value), c.stored) << c.kind;
        EXPECT_EQ(m_field.GetParam(4, c.kind), c.stored) << c.kind;
    }
    // An unlisted kind stores nothing and answers the clamped value; reading it gives -1.
    YFQmUnitParam before;
    // The whole record is copied before and after, so a stray write to any field would show, not
    // just one to the field read back.
    m_field.GetUnitParam(4, &before);
    EXPECT_EQ(m_field.SetParam(4, 6, 10), 10);
    EXPECT_EQ(m_field.SetParam(4, 69, 1200), 999);
    YFQmUnitParam after;
    m_field.GetUnitParam(4, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    EXPECT_EQ(m_field.GetParam(4, 6), -1);
    EXPECT_EQ(m_field.GetParam(4, 0), -1);
}

TEST_F(UnitParamTest, StartCellKindsAlsoMoveTheUnit) {
    // Kinds 24 and 25 write the start cell and the current cell together; kind 26 below moves only
    // the current x, so m_startX stays 10 while m_x becomes 20.
    m_field.SetParam(2, 24, 10);
    m_field.SetParam(2, 25, 12);
    EXPECT_EQ(U(2).m_startX, 10);
    EXPECT_EQ(U(2).m_x, 10);
    EXPECT_EQ(U(2).m_y, 12);
    m_field.SetParam(2, 26, 20);
    EXPECT_EQ(U(2).m_startX, 10);
    EXPECT_EQ(U(2).m_x, 20);
}

TEST_F(UnitParamTest, FlagKinds) {
    U(7).m_states[YFQmUnitParam::kSleep].m_flag = 1;
    U(7).m_alive = 0;
    EXPECT_TRUE(m_field.GetParamFlag(7, 46));
    EXPECT_FALSE(m_field.GetParamFlag(7, 32));
    EXPECT_FALSE(m_field.GetParamFlag(7, 45));
    // Unlike GetParam, which gives -1 for an unlisted kind, the flag query answers true, so a
    // caller cannot tell such a kind from a flag that is set.
    for (int unlisted : {34, 35, 37, 40, 41, 43, 44, 29, 53, 0})
        EXPECT_TRUE(m_field.GetParamFlag(7, unlisted)) << unlisted;
}

// The parameter access takes any slot number: a wrong one must not reach past the 36 records.
TEST_F(UnitParamTest, OutOfRangeSlotsTouchNothing) {
    // -1 and 36 lie just outside the valid slots 0..35 on either side.
    for (int slot : {-1, 36, 40}) {
        EXPECT_EQ(m_field.GetParam(slot, 1), -1);
        // The answer is 999, not kind 1's cap of 500: with a wrong slot only the general clamp is
        // applied.
        EXPECT_EQ(m_field.SetParam(slot, 1, 1200), 999);
        EXPECT_FALSE(m_field.GetParamFlag(slot, 32));
        EXPECT_FALSE(m_field.HasMoved(slot));
        EXPECT_FALSE(m_field.IsAlly(slot));
        EXPECT_EQ(m_field.GetActionCount(slot), 0);
        YFQmUnitParam record{};
        EXPECT_FALSE(m_field.GetUnitParam(slot, &record));
        EXPECT_FALSE(m_field.SetUnitParam(slot, record));
        m_field.Defend(slot);
        m_field.MarkMovedAndActed(slot);
    }
}

TEST_F(UnitParamTest, SetUnitParamKeepsTheCells) {
    U(5).m_startX = 3;
    U(5).m_startY = 4;
    U(5).m_x = 6;
    U(5).m_y = 7;
    YFQmUnitParam record{};
    std::strcpy(record.m_name, "abc");
    // 20 differs from all four cell values set above, so a single cell copied from the record
    // would be noticed.
    record.m_startX = record.m_startY = record.m_x = record.m_y = 20;
    record.m_str = 33;
    ASSERT_TRUE(m_field.SetUnitParam(5, record));
    EXPECT_EQ(U(5).m_str, 33);
    EXPECT_EQ(U(5).m_startX, 3);
    EXPECT_EQ(U(5).m_startY, 4);
    EXPECT_EQ(U(5).m_x, 6);
    EXPECT_EQ(U(5).m_y, 7);
    char name[20];
    m_field.GetUnitName(5, name);
    EXPECT_STREQ(name, "abc");
    // A name that fills its whole field is cut before the field ends.
    std::memset(U(5).m_name, 'n', sizeof(U(5).m_name));
    // The name field holds 20 bytes, so a full one yields 19 characters and the terminator; a
    // caller's buffer of 20 is enough, as with name above.
    char longName[32];
    m_field.GetUnitName(5, longName);
    EXPECT_EQ(std::strlen(longName), 19u);
}

TEST_F(UnitParamTest, WaitTurnsAndKeyUnits) {
    // Slot 0 keeps no wait count: it still reads 0 after being given 5, while slot 3 accepts 100.
    m_field.SetWaitTurns(0, 5);
    m_field.SetWaitTurns(3, 101);
    m_field.SetWaitTurns(3, -1);
    EXPECT_EQ(m_field.GetWaitTurns(0), 0);
    EXPECT_EQ(m_field.GetWaitTurns(3), 0);
    m_field.SetWaitTurns(3, 100);
    EXPECT_EQ(m_field.GetWaitTurns(3), 100);
    m_field.SetKeyman(2, 40);
    EXPECT_EQ(m_field.GetKeyman(2), -1);
    m_field.SetKeyman(2, 20);
    EXPECT_EQ(m_field.GetKeyman(2), 20);
    // Indexes 6 and -1 must not spill into the neighbouring entries, which still read -1, the
    // value of an entry with no key unit.
    m_field.SetKeyman(6, 3);
    m_field.SetKeyman(-1, 3);
    for (int slot : {0, 1, 3, 4, 5})
        EXPECT_EQ(m_field.GetKeyman(slot), -1);
}

TEST_F(UnitParamTest, EquipmentPropertiesAndAilmentImmunity) {
    EXPECT_TRUE(m_field.HasEquipmentProperty(1, 17)); // nothing worn: an ailment can take hold
    // Property 11 is false with nothing worn, whereas 17 and 18 work the other way round: they
    // stay true until something worn blocks them.
    EXPECT_FALSE(m_field.HasEquipmentProperty(1, 11));
    Armor(1, 5, {{17, -1}, {23, 1}});
    EXPECT_FALSE(m_field.HasEquipmentProperty(1, 17));
    EXPECT_TRUE(m_field.HasEquipmentProperty(1, 18));
    EXPECT_TRUE(m_field.HasEquipmentProperty(1, 23));
    Accessory(1, 4, {{12, 1}});
    // Nothing worn lists 18; the accessory's property 12 is what blocks it, and the same property
    // makes unit 1 immune below.
    EXPECT_FALSE(m_field.HasEquipmentProperty(1, 18));
    EXPECT_TRUE(m_field.HasEquipmentProperty(1, 12));
    EXPECT_FALSE(m_field.HasEquipmentProperty(1, 13));
    EXPECT_FALSE(m_field.HasEquipmentProperty(36, 12));

    EXPECT_TRUE(m_field.IsAilmentImmune(1));
    EXPECT_FALSE(m_field.IsAilmentImmune(2));
    // Immunity can also come from a state with turns left, without equipment, but it ends once the
    // unit is no longer alive.
    U(2).m_states[YFQmUnitParam::kStatusImmunity].m_turns = 2;
    EXPECT_TRUE(m_field.IsAilmentImmune(2));
    U(2).m_alive = 0;
    EXPECT_FALSE(m_field.IsAilmentImmune(2));
    // A weapon's property counts as well as an accessory's, and its value need not be 1.
    Weapon(3, 7, {{12, 3}});
    EXPECT_TRUE(m_field.IsAilmentImmune(3));
}

// Storing and loading go through the same SerializeUnitSet; the archive handed in decides the
// direction.
std::vector<uint8_t> StoreSet(YFQmBattleField& field) {
    return StoreWith([&](YFBinaryArchive& archive) { return field.SerializeUnitSet(archive); });
}

// Gives 1 when the whole set was read; a wrong tag or an early end comes out as a YFFileException
// instead of a return value.
int32_t LoadSet(YFQmBattleField& field, const std::vector<uint8_t>& bytes) {
    return LoadWith(bytes, [&](YFBinaryArchive& archive) { return field.SerializeUnitSet(archive); });
}

// A record whose every byte differs from slot to slot (its codes anywhere in or beyond their
// tables).
void FillPattern(YFQmUnitParam& u, int i) {
    auto* bytes = reinterpret_cast<uint8_t*>(&u);
    // Slots are 7 apart and 35 * 7 = 245 is below 256, so no two slots hold the same value at the
    // same offset, and records loaded in the wrong order cannot pass.
    for (size_t b = 0; b < sizeof(YFQmUnitParam); ++b)
        bytes[b] = static_cast<uint8_t>(i * 7 + b);
}

TEST_F(UnitParamTest, UnitSetRoundTripsEveryByte) {
    for (int i = 0; i < YFQmBattleField::kUnitCount; ++i)
        FillPattern(U(i), i);
    const std::vector<uint8_t> stored = StoreSet(m_field);
    // A 4-byte length, the 7 letters of the tag, then the records back to back with no count or
    // padding: 11 + 8136 = 8147 bytes.
    ASSERT_EQ(stored.size(), 4u + 7u + 36u * 226u);
    EXPECT_EQ(std::memcmp(stored.data(), "\x07\x00\x00\x00QMPARAM", 11), 0);
    // Offset 277 skips the 11 bytes of the tag and slot 0's 226, landing on byte 40 of slot 1,
    // which FillPattern set to 47.
    EXPECT_EQ(stored[11 + 226 + 40], 1 * 7 + 40); // slot 1's max HP low byte

    YFQmBattleField other;
    LoadSet(other, stored);
    for (int i = 0; i < YFQmBattleField::kUnitCount; ++i)
        EXPECT_EQ(std::memcmp(other.Unit(i), &U(i), sizeof(YFQmUnitParam)), 0) << i;
}

// A set with a wrong tag changes no record; one cut short keeps the records read before the
// damage; any record loads as it was stored, codes at and beyond the ends of their tables and
// values beyond the setters' caps included.
TEST_F(UnitParamTest, ADamagedUnitSetFailsWithWhatItReadAndAnyRecordLoadsAsStored) {
    std::vector<uint8_t> stored = StoreSet(m_field);
    YFQmBattleField other;
    other.FillTestUnits();
    // These HP values, 1000 to 1035, are written past the setter and its cap of 500, so the old
    // records stay distinguishable from the stored ones.
    for (int i = 0; i < 36; ++i)
        other.Unit(i)->m_hp = static_cast<int16_t>(1000 + i);
    YFQmUnitParam before[36];
    // Copying all 36 from Unit(0) relies on the records lying side by side in one array.
    std::memcpy(before, other.Unit(0), sizeof(before));

    std::vector<uint8_t> wrongTag = stored;
    // Only the last letter changes; the length in front stays right, so it is the comparison of
    // the text that must fail.
    wrongTag[4 + 6] = 'X'; // "QMPARAX"
    EXPECT_THROW(LoadSet(other, wrongTag), YFFileException);
    EXPECT_EQ(std::memcmp(before, other.Unit(0), sizeof(before)), 0);
    // Dropping 100 bytes leaves 126 of the last record's 226. Loading writes straight into the
    // field, so slots 0..34 are already replaced when the exception comes.
    std::vector<uint8_t> shortSet(stored.begin(), stored.end() - 100);
    EXPECT_THROW(LoadSet(other, shortSet), YFFileException);
    // The last record is cut short: it holds the bytes read before the end, its old ones after.
    constexpr size_t read = sizeof(YFQmUnitParam) - 100;
    EXPECT_EQ(std::memcmp(m_field.Unit(0), other.Unit(0), 35 * sizeof(YFQmUnitParam) + read), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&before[35]) + read,
                          reinterpret_cast<const uint8_t*>(other.Unit(35)) + read, 100),
              0);

    const struct {
        const char* label;
        // A plain function pointer, so the lambdas in the table may not capture anything.
        void (*change)(YFQmUnitParam&);
    } records[] = {
        {"weapon 100", [](YFQmUnitParam& u) { u.m_weapon = 100; }},
        {"armour -1", [](YFQmUnitParam& u) { u.m_armor = -1; }},
        {"accessory 150", [](YFQmUnitParam& u) { u.m_accessory = 150; }},
        {"secret stone 20", [](YFQmUnitParam& u) { u.m_jewel = 20; }},
        {"spell 32767", [](YFQmUnitParam& u) { u.m_spells[9] = 32767; }},
        {"skill 17", [](YFQmUnitParam& u) { u.m_skills[4] = 17; }},
        {"attribute -32768", [](YFQmUnitParam& u) { u.m_attribute = -32768; }},
        {"class 5", [](YFQmUnitParam& u) { u.m_class = 5; }},
        {"weapon kind 6", [](YFQmUnitParam& u) { u.m_weaponKind = 6; }},
        {"STR 120, max HP 900, MP -3", [](YFQmUnitParam& u) { u.m_str = 120, u.m_maxHp = 900, u.m_mp = -3; }},
    };
    for (const auto& record : records) {
        SCOPED_TRACE(record.label);
        // A fresh source for each entry keeps the changes from adding up, while other is reused
        // and must be fully overwritten each time.
        YFQmBattleField source;
        source.FillTestUnits();
        record.change(*source.Unit(35));
        EXPECT_EQ(LoadSet(other, StoreSet(source)), 1);
        EXPECT_EQ(std::memcmp(source.Unit(0), other.Unit(0), 36 * sizeof(YFQmUnitParam)), 0);
    }
}

TEST_F(UnitParamTest, TestUnitsCanFightAtOnce) {
    m_field.FillTestUnits();
    for (int i = 0; i < YFQmBattleField::kUnitCount; ++i) {
        const YFQmUnitParam& u = U(i);
        EXPECT_STREQ(u.m_unitType, "sol1");
        EXPECT_GE(u.m_str, 12);
        EXPECT_LE(u.m_str, 19);
        EXPECT_GE(u.m_mov, 2);
        EXPECT_LE(u.m_mov, 5);
        EXPECT_EQ(u.m_str, u.m_baseStr);
        // Both sides stand in columns 7 to 24: slot 17 gets 24, slot 18 starts again at 7 and slot
        // 35 ends at 24.
        EXPECT_EQ(u.m_x, i < 18 ? i + 7 : i - 11);
        EXPECT_EQ(u.m_y, i < 18 ? 3 : 28);
        EXPECT_EQ(u.m_side, i < 18 ? 1 : 0);
        EXPECT_EQ(u.m_lastStand, i % 3 == 0 ? 1 : 0);
        // Each side aims at the first unit of the other, slot 18 or slot 0.
        EXPECT_EQ(u.m_targetUnit, i < 18 ? 18 : 0);
        EXPECT_EQ(u.m_options[19], 1);
        EXPECT_EQ(u.m_poisonDamage, 3);
    }
    char name[20];
    m_field.GetUnitName(5, name);
    // The name is Shift-JIS and ends with the slot number; the L is the second byte of the first
    // character, not a letter of its own.
    EXPECT_STREQ(name, "\x94L\x8E\xA8 5\x8D\x86"); // "猫耳 5号"
    EXPECT_EQ(m_field.GetConsumableCount(0), 0);
}

} // namespace
