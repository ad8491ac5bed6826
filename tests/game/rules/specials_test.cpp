#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules2_fixture.h"

namespace {

using yf::test::Cell;
using yf::test::ScriptedRolls;
using yf::test::SpellFieldTest;
namespace ev = yf::battle_event;

class SpecialTest : public SpellFieldTest {
protected:
    void SetUp() override {
        SpellFieldTest::SetUp();
        m_field.InitSpecialTable();
    }
    std::vector<int> List(int unit) {
        YFQmSpecialInfo out[20];
        for (YFQmSpecialInfo& entry : out)
            entry.m_number = -1;
        const int count = m_field.ListSpecials(out, unit);
        EXPECT_EQ(out[count].m_number, 0) << "list not ended";
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(out[i].m_number);
        return numbers;
    }
    void SetType(int unit, const char* type) {
        std::memset(U(unit).m_unitType, 0, sizeof(U(unit).m_unitType));
        std::strcpy(U(unit).m_unitType, type);
    }
    // Aims (when the technique has an aim), marks the area at (x, y) and uses it with the rolls.
    void Use(int user, int technique, int x, int y, std::initializer_list<int> rolls) {
        m_field.MarkSpecialArea(user, technique, x, y);
        ScriptedRolls scripted;
        scripted.Add(rolls);
        m_field.UseSpecial(user, technique);
        EXPECT_EQ(scripted.Left(), 0u) << "rolls left over";
    }
};

TEST_F(SpecialTest, TableAndNames) {
    char name[40] = "keep";
    m_field.GetSpecialName(19, name);
    EXPECT_STREQ(name, "-----");
    m_field.GetSpecialName(20, name);
    EXPECT_STREQ(name, "\x89\xCE\x89\x8A\x82\xCC\x91\xA7"); // 火炎の息
    std::strcpy(name, "keep");
    m_field.GetSpecialName(0, name);
    m_field.GetSpecialName(31, name);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(m_field.SpecialTable().Get(19)->m_number, 0);
    EXPECT_EQ(m_field.SpecialTable().Get(17)->m_magRequired, 30);
    EXPECT_EQ(m_field.SpecialTable().Get(31), nullptr);
}

TEST_F(SpecialTest, ListsFollowWhatTheUnitIs) {
    // A light commander: STR 30, AGL 45, DEF 10, MAG 10.
    U(0).m_attribute = 1;
    U(0).m_str = 30;
    U(0).m_agl = 45;
    U(0).m_def = 10;
    U(0).m_mag = 10;
    EXPECT_EQ(List(0), (std::vector<int>{4, 6}));
    U(0).m_agl = 30;
    EXPECT_EQ(List(0), (std::vector<int>{4}));
    // Attribute 0 matches the empty record 0 ("-----", no requirements): it is listed, whatever
    // the stats.
    U(0).m_attribute = 0;
    EXPECT_EQ(List(0), std::vector<int>{0});
    U(0).m_str = U(0).m_agl = U(0).m_def = U(0).m_mag = 0;
    YFQmSpecialInfo listed[20] = {};
    ASSERT_EQ(m_field.ListSpecials(listed, 0), 1);
    EXPECT_STREQ(listed[0].m_name, "-----");
    EXPECT_EQ(listed[0].m_cost, 0);
    // Neither commander nor large.
    EXPECT_TRUE(List(1).empty());
    // Dragons breathe by attribute; "jek" keeps its own technique.
    U(19).m_large = 1;
    const int breaths[][2] = {{2, 20}, {3, 21}, {6, 23}, {4, 22}, {0, 22}};
    for (auto [attribute, technique] : breaths) {
        U(19).m_attribute = static_cast<int16_t>(attribute);
        EXPECT_EQ(List(19), std::vector<int>{technique}) << attribute;
    }
    SetType(19, "jek");
    EXPECT_EQ(List(19), std::vector<int>{29});
    // A player's commander of a typed unit gets the stat list; the enemy's gets the type's one.
    SetType(3, "wic");
    U(3).m_attribute = 2;
    U(3).m_mag = 30;
    EXPECT_EQ(List(3), std::vector<int>{13});
    SetType(18, "wic");
    EXPECT_EQ(List(18), std::vector<int>{24});
    SetType(18, "wicx");
    EXPECT_TRUE(List(18).empty());
    SetType(21, "quz");
    EXPECT_EQ(List(21), std::vector<int>{26});
}

TEST_F(SpecialTest, FifteenHealsAlliesAndHurtsEnemies) {
    U(0).m_mag = 20; // v = 10
    U(0).m_mp = 5;
    Place(0, 10, 10);
    Place(1, 3, 3);
    U(1).m_hp = 25;
    Place(18, 20, 20);
    Place(19, 21, 20);
    U(19).m_alive = 0;
    Use(0, 15, 0, 0, {0, 0, 0}); // one roll for each living unit on the field
    EXPECT_EQ(DrainEvents(),
              (std::vector<Event>{{0, ev::kHpRestored, 0}, {1, ev::kHpRestored, 5}, {18, ev::kDamage, 10}}));
    EXPECT_EQ(U(0).m_mp, 0);
    EXPECT_TRUE(m_field.HasActed(0));
}

TEST_F(SpecialTest, TheAttributeFactorOfTheTarget) {
    U(0).m_str = 12;
    Place(0, 10, 10);
    Place(18, 12, 10);
    Place(19, 13, 10);
    U(18).m_hp = U(19).m_hp = U(18).m_maxHp = U(19).m_maxHp = 100;
    Armor(18, 3, {{8, 6}}); // dark, as technique 2
    Armor(19, 4, {{8, 1}}); // light: opposed
    Use(0, 2, 12, 10, {0, 0, 0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 0}, {19, ev::kDamage, 24}}));
}

TEST_F(SpecialTest, DrainAndRolledTechniques) {
    U(0).m_str = 20; // technique 1: v = 12
    U(0).m_hp = 20;
    Place(0, 10, 10);
    Place(18, 11, 10);
    U(18).m_hp = U(18).m_maxHp = 100;
    Use(0, 1, 11, 10, {99, 99});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 12}, {0, ev::kHpRestored, 10}}));
    // Technique 3: damage, then poison and fear each below 20.
    Use(0, 3, 0, 0, {0, 0, 19, 20});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 20}, {18, ev::kPoisoned, 0}}));
    EXPECT_EQ(U(18).m_poisonTurns, 5);
    // Technique 10 misses from 70 on and still queues a damage of 0.
    Use(0, 10, 11, 10, {0, 0, 70});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 0}}));
    Use(0, 10, 11, 10, {0, 0, 69, 29});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 30}, {18, ev::kFrightened, 0}}));
    // An immune target takes no ailment, the rolls are drawn all the same.
    U(18).m_states[YFQmUnitParam::kStatusImmunity].m_turns = 3;
    U(18).m_poisoned = 0;
    Use(0, 3, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 20}}));
    EXPECT_EQ(U(18).m_poisoned, 0);
}

TEST_F(SpecialTest, AnAilmentLandsOnATargetItsDamageHasJustKilled) {
    // The targets are chosen alive; the damage kills them and the ailments follow all the same.
    U(0).m_str = 50;
    Place(0, 10, 10);
    Place(18, 11, 10);
    Place(19, 10, 12);
    U(18).m_hp = 10;
    U(19).m_hp = 5;
    // Technique 25: damage 60, sleep below 50. Rolls: the hold rolls of 0 and 18, the drop, the
    // sleep, the hold roll of 19.
    Use(0, 25, 11, 10, {0, 0, 99, 0, 0});
    EXPECT_EQ(DrainEvents(),
              (std::vector<Event>{{18, ev::kDamage, 60}, {18, ev::kDied, 0}, {18, ev::kFellAsleep, 0}}));
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kSleep].m_turns, 5);
    // Technique 3: damage STR, then poison and fear below 20 (18 is gone: no hold roll for it).
    Use(0, 3, 0, 0, {0, 0, 99, 0, 0});
    EXPECT_EQ(
        DrainEvents(),
        (std::vector<Event>{
            {19, ev::kDamage, 50}, {19, ev::kDied, 0}, {19, ev::kPoisoned, 0}, {19, ev::kFrightened, 0}}));
    EXPECT_EQ(U(19).m_poisonTurns, 5);
    // Their side's next turn passes over the dead: no poison damage, nothing wears off, nobody
    // rises.
    m_field.TickStatusCounters(18);
    EXPECT_TRUE(DrainEvents().empty());
    for (int t : {18, 19}) {
        EXPECT_FALSE(m_field.IsAlive(t)) << t;
        EXPECT_EQ(U(t).m_hp, 0) << t;
    }
    EXPECT_EQ(U(19).m_poisonTurns, 5);
}

TEST_F(SpecialTest, OnlyCommandersAndLargeUnitsUseTechniques) {
    Place(1, 10, 10);
    Place(18, 11, 10);
    U(1).m_mp = 5;
    m_field.MarkSpecialAimRange(1, 2);
    EXPECT_TRUE(MarkedCells().empty());
    m_field.UseSpecial(1, 2);
    EXPECT_EQ(U(1).m_mp, 5);
    m_field.UseSpecial(0, 31);
    m_field.UseSpecial(0, 0);
    EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(SpecialTest, LinesOfTechniqueEleven) {
    Place(0, 15, 10);
    Grid().SetTerrain(8, 10, 1); // x - 7
    m_field.MarkSpecialAimRange(0, 11);
    // The aim leaves the cell out and goes on; 8 cells each way inside the grid.
    EXPECT_EQ(Grid().GetRangeMark(8, 10), 0);
    EXPECT_EQ(Grid().GetRangeMark(7, 10), 1);
    EXPECT_EQ(Grid().GetRangeMark(23, 10), 1);
    EXPECT_EQ(Grid().GetRangeMark(24, 10), 0);
    EXPECT_EQ(Grid().GetRangeMark(15, 2), 1);
    EXPECT_EQ(Grid().GetRangeMark(15, 10), 0);
    EXPECT_EQ(MarkedCells().size(), 8u + 7u + 8u + 8u);
    // The area toward x - 6 stops before that cell.
    m_field.MarkSpecialArea(0, 11, 9, 10);
    EXPECT_EQ(MarkedCells(), (std::vector<int>{Cell(9, 10), Cell(10, 10), Cell(11, 10), Cell(12, 10),
                                               Cell(13, 10), Cell(14, 10)}));
    m_field.MarkSpecialArea(0, 11, 9, 11);
    EXPECT_TRUE(MarkedCells().empty());
}

TEST_F(SpecialTest, BreathBandsAroundALargeBody) {
    U(18).m_large = 1;
    U(18).m_attribute = 2;
    Place(18, 10, 10);
    Grid().SetTerrain(8, 11, 2); // blocks the middle row of the band toward smaller x
    m_field.MarkSpecialAimRange(18, 20);
    EXPECT_EQ(MarkedCells().size(), 4u * 12u - 3u);
    EXPECT_EQ(Grid().GetRangeMark(9, 11), 1);
    EXPECT_EQ(Grid().GetRangeMark(7, 11), 0);
    EXPECT_EQ(Grid().GetRangeMark(16, 12), 1);
    EXPECT_EQ(Grid().GetRangeMark(17, 12), 0);

    Place(0, 6, 10);
    Place(1, 11, 14);
    m_field.MarkSpecialArea(18, 20, 5, 12); // tx < x: the band toward smaller x
    EXPECT_EQ(FlaggedUnits(), std::vector<int>{0});
    EXPECT_EQ(MarkedCells().size(), 12u - 3u);
    m_field.MarkSpecialArea(18, 20, 11, 20); // ty > y + 2
    EXPECT_EQ(FlaggedUnits(), std::vector<int>{1});
    // Inside the body's rows and columns: no area, nobody hit.
    m_field.MarkSpecialArea(18, 20, 11, 11);
    EXPECT_TRUE(MarkedCells().empty());
    EXPECT_TRUE(FlaggedUnits().empty());
    Use(18, 20, 11, 11, {0, 0, 0});
    EXPECT_TRUE(DrainEvents().empty());

    // The thin lines of technique 21 run from the middle of the body.
    m_field.MarkSpecialAimRange(18, 21);
    EXPECT_EQ(Grid().GetRangeMark(11, 9), 1);
    EXPECT_EQ(Grid().GetRangeMark(11, 19), 1);
    EXPECT_EQ(Grid().GetRangeMark(11, 20), 0);
    EXPECT_EQ(Grid().GetRangeMark(9, 11), 1);
    EXPECT_EQ(Grid().GetRangeMark(8, 11), 0); // the wall
    EXPECT_EQ(MarkedCells().size(), 7u + 7u + 1u + 7u);
}

} // namespace
