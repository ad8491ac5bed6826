/*
 * Checks the battle field's stock counters and the use of consumables from them. The first tests
 * go through AddItem, the block setters and getters, and SerializeInventory, so flat item numbers,
 * category indexes and saved byte offsets are all tied to the same counters. The UseItemTest cases
 * start with two of every consumable, usually redefine a database entry through Potion, call
 * UseItem and compare the queued battle events, the unit fields and the remaining stock.
 * DrainEvents empties the queue, so each comparison sees just the events raised since the previous
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "record_bytes.h"
#include "rules2_fixture.h"

namespace {

using yf::test::Cell;
using yf::test::LoadWith;
using yf::test::SpellFieldTest;
using yf::test::StoreWith;
namespace ev = yf::battle_event;

class InventoryTest : public SpellFieldTest {};

TEST_F(InventoryTest, AddItemFollowsTheItemNumbersAndStopsAt99) {
    struct Case {
        int number;
        int (YFQmBattleField::*count)(int) const;
        int index;
    };
    // Each index is the item number less the base of its category: 56 - 10 = 46 for weapons, 75 -
    // 60 = 15 for armour, 127 - 120 = 7 for jewels. Consumables come in two runs: 5 maps straight
    // to 5, while 105 maps to 105 - 92 = 13.
    const Case cases[] = {
        {5, &YFQmBattleField::GetConsumableCount, 5}, {105, &YFQmBattleField::GetConsumableCount, 13},
        {10, &YFQmBattleField::GetWeaponCount, 0},    {56, &YFQmBattleField::GetWeaponCount, 46},
        {75, &YFQmBattleField::GetArmorCount, 15},    {80, &YFQmBattleField::GetAccessoryCount, 0},
        {127, &YFQmBattleField::GetJewelCount, 7},
    };
    for (const Case& c : cases) {
        m_field.AddItem(c.number);
        EXPECT_EQ((m_field.*c.count)(c.index), 1) << c.number;
    }
    // The offsets follow the block sizes: 30 consumables, 100 weapons, 30 armours, 30 accessories,
    // 20 jewels and 30 scrolls make 240. The getters write whole blocks, so a changed size means
    // moving every later offset.
    const auto snapshot = [&] {
        std::vector<int> all(240);
        m_field.GetConsumables(&all[0]);
        m_field.GetWeapons(&all[30]);
        m_field.GetArmours(&all[130]);
        m_field.GetAccessories(&all[160]);
        m_field.GetJewels(&all[190]);
        m_field.GetScrolls(&all[210]);
        return all;
    };
    const std::vector<int> before = snapshot();
    // These numbers lie below zero, in the gaps between the categories or just past the last
    // accepted jewel, and must leave every counter alone.
    for (int number : {-1, 8, 9, 57, 59, 76, 98, 116, 128})
        m_field.AddItem(number);
    EXPECT_EQ(snapshot(), before);

    // At 99 and beyond (as a save may hold a counter), one more ends at 99; below 0 it counts up.
    for (const auto& [held, after] : {std::pair{99, 99}, {135, 99}, {2147483647, 99}, {-5, -4}}) {
        int consumables[30] = {};
        consumables[5] = held;
        // The block setter plants the starting value, since AddItem cannot carry a counter past
        // 99. With 2147483647 held, adding before limiting would overflow, so the limit has to be
        // tested first.
        m_field.SetConsumables(consumables);
        m_field.AddItem(5);
        EXPECT_EQ(m_field.GetConsumableCount(5), after) << held;
    }
}

// GetItemName returns the category along with the name: 5 for a jewel, 4 for a consumable, 2 for
// armour, 0 for none. The expected names come from the database by index, so the mapping is
// checked without fixing the wording.
TEST_F(InventoryTest, ItemNamesAndCategories) {
    char name[32];
    char expected[32];
    EXPECT_EQ(m_field.GetItemName(120, name), 5);
    Items().GetJewelName(0, expected);
    EXPECT_STREQ(name, expected);
    EXPECT_EQ(m_field.GetItemName(105, name), 4);
    Items().GetConsumableName(13, expected);
    EXPECT_STREQ(name, expected);
    EXPECT_EQ(m_field.GetItemName(61, name), 2);
    Items().GetArmorName(1, expected);
    EXPECT_STREQ(name, expected);
    for (int number : {9, -1, 128, 57}) {
        EXPECT_EQ(m_field.GetItemName(number, name), 0);
        // A refused number still overwrites the buffer, so the name of the previous item does not
        // linger in it.
        EXPECT_STREQ(name, "Error");
    }
}

TEST_F(InventoryTest, BlocksCopyWholeCategoriesAndClearEmptiesAll) {
    std::vector<int> in(100);
    std::iota(in.begin(), in.end(), 1);
    m_field.SetWeapons(in.data());
    m_field.SetScrolls(in.data());
    m_field.SetJewels(in.data());
    m_field.SetJewelExp(19, 7);
    // The -1 fill tells untouched elements from copied ones: the scrolls later fill 0..29 with
    // 1..30, and element 30 must still hold -1.
    std::vector<int> out(100, -1);
    m_field.GetWeapons(out.data());
    EXPECT_EQ(out, in);
    std::fill(out.begin(), out.end(), -1);
    m_field.GetScrolls(out.data());
    EXPECT_EQ(out[29], 30);
    EXPECT_EQ(out[30], -1); // nothing past the block
    EXPECT_EQ(m_field.GetJewelCount(19), 20);
    EXPECT_EQ(m_field.GetJewelExp(19), 7);
    EXPECT_EQ(m_field.GetJewelExp(20), 0);
    m_field.ClearInventory();
    m_field.GetWeapons(out.data());
    EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0), 0);
    // Jewel 19 held a count of 20 and 7 experience, so clearing has to reach both arrays.
    EXPECT_EQ(m_field.GetJewelCount(19) + m_field.GetJewelExp(19), 0);
}

std::vector<uint8_t> Store(YFQmBattleField& field) {
    return StoreWith([&](YFBinaryArchive& archive) { return field.SerializeInventory(archive); });
}

// An exception from loading passes through this helper, so it also serves the failure cases under
// EXPECT_THROW; the result is compared with 1 only when loading returns.
void Load(YFQmBattleField& field, const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(LoadWith(bytes, [&](YFBinaryArchive& archive) { return field.SerializeInventory(archive); }),
              1);
}

TEST_F(InventoryTest, TheRecordRoundTripsAndADamagedOneChangesNothing) {
    std::vector<int> values(110);
    std::iota(values.begin(), values.end(), 1);
    m_field.SetConsumables(values.data());
    // Starting one value later makes weapon 0 a 2 where consumable 0 is a 1, so the two blocks can
    // be told apart in the record.
    m_field.SetWeapons(values.data() + 1);
    m_field.SetArmours(values.data() + 2);
    m_field.SetJewels(values.data() + 3);
    m_field.SetAccessories(values.data() + 4);
    m_field.SetScrolls(values.data() + 5);
    m_field.SetJewelExp(0, 1234);
    const std::vector<uint8_t> stored = Store(m_field);
    // A 4-byte length, the 7 tag letters, then 4 bytes for each of 240 counters and 20 jewel
    // experience values: 4 * 260 = 1040.
    ASSERT_EQ(stored.size(), 4u + 7u + 1040u);
    EXPECT_EQ(std::memcmp(stored.data(), "\x07\x00\x00\x00QMEQUIP", 11), 0);
    // Consumable 0, then weapon 0 after the 120 bytes of consumables, jewel experience last.
    EXPECT_EQ(stored[11], 1);
    EXPECT_EQ(stored[11 + 120], 2);
    // Experience starts after 240 counters of 4 bytes, 960 in all, low byte first: 210 + 4 * 256 =
    // 1234.
    EXPECT_EQ(stored[11 + 960] + stored[11 + 961] * 256, 1234);

    YFQmBattleField other;
    Load(other, stored);
    EXPECT_EQ(Store(other), stored);

    YFQmBattleField damaged;
    // This single consumable must outlive both failed loads. The stored record holds 4 at index 3
    // and 1 at index 0, so a value copied in before the failure would show.
    damaged.AddItem(3);
    std::vector<uint8_t> wrongTag = stored;
    wrongTag[10] = 'X';
    EXPECT_THROW(Load(damaged, wrongTag), YFFileException);
    // Only the last jewel's experience is cut off, so every counter is still present in the
    // record; none may reach the field unless the whole record can be read.
    const std::vector<uint8_t> shortRecord(stored.begin(), stored.end() - 4);
    EXPECT_THROW(Load(damaged, shortRecord), YFFileException);
    EXPECT_EQ(damaged.GetConsumableCount(3), 1);
    EXPECT_EQ(damaged.GetConsumableCount(0), 0);
    EXPECT_EQ(damaged.GetWeaponCount(0), 0);
}

// User 0 at (10, 10) with a stock of consumables.
class UseItemTest : public SpellFieldTest {
protected:
    void SetUp() override {
        SpellFieldTest::SetUp();
        Place(0, 10, 10);
        Place(1, 10, 11);
        int stock[30];
        std::fill(std::begin(stock), std::end(stock), 2);
        m_field.SetConsumables(stock);
    }
    // Clears the whole entry first, so that no effect of the database's own consumable leaks into
    // the test. Field 0 is the healing, 17 to 21 the cures.
    void Potion(int index, std::initializer_list<std::pair<int, int>> fields) {
        for (int f = 0; f < YFQmItemDatabase::kFieldCount; ++f)
            Items().SetField(YFQmItemDatabase::kConsumable, index, f, 0);
        for (auto [f, v] : fields)
            Items().SetField(YFQmItemDatabase::kConsumable, index, f, v);
    }
};

TEST_F(UseItemTest, TargetsAreTheUsersCellAndNeighboursWithoutEnemies) {
    // Of the user's cell and its four neighbours, (11, 10) is lost to the enemy and (9, 10) to
    // terrain 2, which leaves three. The user is a valid target itself.
    Place(18, 11, 10);
    Grid().SetTerrain(9, 10, 2);
    m_field.MarkItemTargets(0);
    EXPECT_EQ(MarkedCells(), (std::vector<int>{Cell(10, 9), Cell(10, 10), Cell(10, 11)}));
    EXPECT_EQ(FlaggedUnits(), (std::vector<int>{0, 1}));
}

TEST_F(UseItemTest, HealingIsCappedAndUsesOneFromTheStock) {
    Potion(0, {{0, 20}});
    // 22 + 20 would be 42; the cap at 30 leaves 8, and the event carries this real gain.
    U(1).m_hp = 22;
    m_field.UseItem(0, 0, 1);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kHpRestored, 8}}));
    EXPECT_EQ(U(1).m_hp, 30);
    EXPECT_EQ(m_field.GetConsumableCount(0), 1);
    EXPECT_TRUE(m_field.HasActed(0) && m_field.HasMoved(0));
}

TEST_F(UseItemTest, CuresAreQueuedEvenWithoutTheAilment) {
    Potion(6, {{17, -1}});
    m_field.UseItem(0, 6, 1);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kPoisonWoreOff, 6}}));
    // A nonzero field cures whatever its sign. Each cure queues its own event in field order, with
    // the consumable index 4 as its value, though the target is only asleep.
    Potion(4, {{18, -1}, {19, 1}, {20, -1}, {21, -1}});
    U(1).m_states[YFQmUnitParam::kSleep] = {1, 0, 3};
    m_field.UseItem(0, 4, 1);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kFearWoreOff, 4},
                                                 {1, ev::kWokeUp, 4},
                                                 {1, ev::kCharmWoreOff, 4},
                                                 {1, ev::kConfusionWoreOff, 4}}));
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kSleep].m_flag, 0);
}

TEST_F(UseItemTest, TheElixirHealsAndCuresAll) {
    U(1).m_hp = 1;
    U(1).m_poisoned = 1;
    U(1).m_poisonTurns = 4;
    U(1).m_states[YFQmUnitParam::kCharm] = {1, 0, 2};
    U(1).m_states[YFQmUnitParam::kBarrier] = {1, 0, 2};
    m_field.UseItem(0, 3, 1); // the content's elixir heals 200
    // Here the cures are folded into one kHealthy event, whose value is the 29 points healed and
    // not the consumable index. The barrier is no ailment and stays.
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kHpRestored, 29}, {1, ev::kHealthy, 29}}));
    EXPECT_EQ(U(1).m_poisoned + U(1).m_poisonTurns + U(1).m_states[YFQmUnitParam::kCharm].m_turns, 0);
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kBarrier].m_flag, 1);
}

TEST_F(UseItemTest, NothingHappensWithoutStockOrALivingTarget) {
    Potion(0, {{0, 20}});
    U(1).m_hp = 10;
    const auto nothing = [&](int user, int consumable, int target) {
        // Reset before each attempt, so that flags left by one call cannot decide the next.
        U(0).m_acted = U(0).m_moved = 0;
        int before[30], after[30];
        m_field.GetConsumables(before);
        m_field.UseItem(user, consumable, target);
        m_field.GetConsumables(after);
        EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
        EXPECT_FALSE(m_field.HasActed(0));
        EXPECT_TRUE(DrainEvents().empty());
    };
    // Bad consumable indexes come first, then a user slot past the units, then target 40, the
    // number the grid gives for an empty cell.
    nothing(0, 30, 1);
    nothing(0, -1, 1);
    nothing(36, 0, 1);
    nothing(0, 0, 40);
    U(1).m_onField = 0;
    nothing(0, 0, 1);
    U(1).m_onField = 1;
    U(1).m_alive = 0;
    nothing(0, 0, 1);
    U(1).m_alive = 1;
    int empty[30] = {};
    m_field.SetConsumables(empty);
    nothing(0, 0, 1);
    // One successful use would have raised this to 30, so the check covers all the refused calls
    // at once.
    EXPECT_EQ(U(1).m_hp, 10);
}

} // namespace
