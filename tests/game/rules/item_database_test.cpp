/*
 * Checks the item tables that Fill builds, reading them through the getters by category index and
 * field number. Each test fills a fresh database, so no case depends on another. The cases cover
 * the limits of indexes and fields, the empty entry 0, the effects of consumables, the defaults of
 * undefined entries, and the bounds of weapon and jewel values. Exact numbers are used where an
 * entry is fixed, and bounds where the values differ between entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/data/item_database.h"

namespace {

class ItemDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { m_db.Fill(); }
    YFQmItemDatabase m_db;
};

TEST_F(ItemDatabaseTest, OutOfRangeIndexesAndFieldsReadZeroAndCopyNothing) {
    EXPECT_EQ(m_db.GetWeaponField(5, 40), 0);
    EXPECT_EQ(m_db.GetWeaponField(5, -1), 0);
    EXPECT_EQ(m_db.GetWeaponField(100, 2), 0);
    EXPECT_EQ(m_db.GetJewelField(20, 0), 0);
    EXPECT_EQ(m_db.GetArmorField(-1, 3), 0);
    EXPECT_EQ(m_db.GetAccessoryField(30, 2), 0);
    EXPECT_EQ(m_db.GetConsumableField(30, 0), 0);
    EXPECT_EQ(m_db.GetScrollField(30, 25), 0);
    EXPECT_EQ(m_db.GetWeaponKind(100), 0);

    char buffer[32];
    // The fill shows whether a getter wrote: a refused index must leave the buffer as it was,
    // without even a terminator.
    std::memset(buffer, 'x', sizeof(buffer));
    m_db.GetWeaponName(100, buffer);
    m_db.GetArmorBrand(30, buffer);
    m_db.GetJewelName(-1, buffer);
    m_db.GetConsumableName(30, buffer);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(ItemDatabaseTest, EntryZeroIsNoItem) {
    char name[32];
    char brand[32];
    m_db.GetWeaponName(0, name);
    m_db.GetWeaponBrand(0, brand);
    EXPECT_STREQ(name, "\x82\xC8\x82\xB5"); // "なし"
    EXPECT_STREQ(brand, "-----");
    m_db.GetArmorBrand(0, brand);
    EXPECT_STREQ(brand, "-----");
    // A nonzero field here would give an effect to having no item at all.
    for (int field = 0; field < YFQmItemDatabase::kFieldCount; ++field) {
        EXPECT_EQ(m_db.GetWeaponField(0, field), 0) << field;
        EXPECT_EQ(m_db.GetArmorField(0, field), 0) << field;
        EXPECT_EQ(m_db.GetAccessoryField(0, field), 0) << field;
    }
}

TEST_F(ItemDatabaseTest, PotionsAndBooks) {
    struct Potion {
        int heal;
        bool cures[5]; // fields 17..21: poison, fear, sleep, charm, confusion
    };
    // Entry 3 heals and cures everything, entry 7 cures everything without healing, and entries 4
    // to 6 split the ailments. Cures are compared as zero or nonzero, so the sign in the table
    // does not matter.
    const Potion potions[8] = {
        {20, {}},
        {40, {}},
        {80, {}},
        {200, {true, true, true, true, true}},
        {0, {false, true, false, false, true}},
        {0, {false, false, true, true, false}},
        {0, {true, false, false, false, false}},
        {0, {true, true, true, true, true}},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m_db.GetConsumableField(i, 0), potions[i].heal) << i;
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(m_db.GetConsumableField(i, 17 + c) != 0, potions[i].cures[c]) << i << "/" << c;
    }
    // Field 28 numbers the books from 1: entry 8 gives 1 and entry 23 gives 16. The zero at entry
    // 24 marks the end of the run.
    for (int book = 8; book <= 23; ++book)
        EXPECT_EQ(m_db.GetConsumableField(book, 28), book - 7) << book;
    EXPECT_EQ(m_db.GetConsumableField(24, 28), 0);
}

TEST_F(ItemDatabaseTest, PlaceholdersStayWhereNoBuilderWrites) {
    // Weapons 80..99 are not defined: the placeholder weapon, range 1.
    EXPECT_EQ(m_db.GetWeaponField(99, 2), 2);
    EXPECT_EQ(m_db.GetWeaponField(99, 13), 2);
    EXPECT_EQ(m_db.GetWeaponField(99, 14), 120);
    EXPECT_EQ(m_db.GetWeaponField(99, 15), 1);
    EXPECT_EQ(m_db.GetArmorField(29, 3), 2);
    // A melee weapon defined without a range keeps range 1.
    for (int w = 1; w <= 79; ++w) {
        const int kind = m_db.GetWeaponKind(w);
        EXPECT_GE(kind, 1) << w;
        EXPECT_LE(kind, 5) << w;
        // Kind 4 is the ranged kind and must reach at least 2 cells; the other kinds strike at
        // exactly 1.
        if (kind != 4)
            EXPECT_EQ(m_db.GetWeaponField(w, 15), 1) << w;
        else
            EXPECT_GE(m_db.GetWeaponField(w, 15), 2) << w;
        EXPECT_GT(m_db.GetWeaponField(w, 25), 0) << w;
    }
    // Field 30 repeats the scroll's own index in all 30 entries, even in entry 19, whose field 25
    // is 0.
    for (int s = 0; s < 30; ++s)
        EXPECT_EQ(m_db.GetScrollField(s, 30), s);
    EXPECT_GT(m_db.GetScrollField(18, 25), 0);
    EXPECT_EQ(m_db.GetScrollField(19, 25), 0);
}

TEST_F(ItemDatabaseTest, JewelsGrowWithinTheirBounds) {
    // Only entries 0 to 7 are checked, though the table has room for 20 jewels.
    for (int j = 0; j < 8; ++j) {
        const int exp = m_db.GetJewelField(j, 27);
        EXPECT_TRUE(exp == 100 || exp == 200) << j;
        EXPECT_GE(m_db.GetJewelField(j, 0), 3);
        EXPECT_LE(m_db.GetJewelField(j, 0), 10);
        for (int field : {2, 3, 4, 5, 7}) {
            EXPECT_GE(m_db.GetJewelField(j, field), 1);
            EXPECT_LE(m_db.GetJewelField(j, field), 2);
        }
    }
}

TEST_F(ItemDatabaseTest, NamesAreTerminatedWithinTheirField) {
    char name[32];
    for (int w = 0; w < YFQmItemDatabase::kWeaponCount; ++w) {
        // Refilled for each weapon, since the terminator of an earlier name could otherwise hide a
        // missing one. A name may have at most 29 bytes before its terminator.
        std::memset(name, 'x', sizeof(name));
        m_db.GetWeaponName(w, name);
        EXPECT_LT(std::strlen(name), 30u) << w;
        EXPECT_GT(std::strlen(name), 0u) << w;
    }
}

} // namespace
