#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules2_fixture.h"

namespace {

using yf::test::Cell;
using yf::test::ScriptedRolls;
using yf::test::SpellFieldTest;
namespace ev = yf::battle_event;

class SpellTest : public SpellFieldTest {};

// Caster 0 (player's commander, MAG 20, fire) at (10, 10) and enemy 18 (MAG 10) two cells east.
class CastTest : public SpellFieldTest {
protected:
    void SetUp() override {
        SpellFieldTest::SetUp();
        U(0).m_mag = 20;
        U(0).m_attribute = 2;
        U(0).m_mp = 5;
        Place(0, 10, 10);
        U(18).m_hp = U(18).m_maxHp = 200;
        Place(18, 12, 10);
    }
};

TEST_F(SpellTest, TableNamesAndAttributes) {
    char name[40];
    std::memset(name, 'x', sizeof(name));
    m_field.GetSpellName(0, name);
    EXPECT_STREQ(name, "-----");
    m_field.GetSpellName(1, name);
    EXPECT_STREQ(name, "\x83\x74\x83\x40\x83\x43\x83\x41"); // ファイア
    std::strcpy(name, "keep");
    m_field.GetSpellName(20, name);
    m_field.GetSpellName(-1, name);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(m_field.GetSpellAttribute(1), 2);
    EXPECT_EQ(m_field.GetSpellAttribute(18), 6);
    EXPECT_EQ(m_field.GetSpellAttribute(20), 0);
    const YFQmMagicInfo* meteor = m_field.MagicTable().Get(19);
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(meteor->m_cost, 19);
    EXPECT_EQ(m_field.MagicTable().Get(20), nullptr);
}

TEST_F(SpellTest, UnitSpellsCopyTheFilledSlotsInOrder) {
    U(0).m_magicCapable = 1;
    const int slots[10] = {3, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(m_field.SetSpellSlots(slots, 0));
    YFQmMagicInfo out[11];
    for (YFQmMagicInfo& entry : out)
        entry.m_number = -5;
    EXPECT_EQ(m_field.GetUnitSpells(out, 0), 2);
    EXPECT_EQ(out[0].m_number, 3);
    EXPECT_EQ(out[0].m_cost, 5);
    EXPECT_EQ(out[1].m_number, 7);
    EXPECT_EQ(out[1].m_effect, 1);
    EXPECT_EQ(out[2].m_number, 0);
    EXPECT_EQ(out[3].m_number, -5);

    // Ten full slots fill exactly ten entries; a slot naming no spell counts as empty.
    const int full[10] = {1, 2, 3, 4, 5, 6, 25, 8, 9, 10};
    m_field.SetSpellSlots(full, 0);
    out[10].m_number = -5;
    EXPECT_EQ(m_field.GetUnitSpells(out, 0), 9);
    EXPECT_EQ(out[6].m_number, 8); // over the 0 that the empty slot wrote
    EXPECT_EQ(out[8].m_number, 10);
    EXPECT_EQ(out[9].m_number, -5);
    EXPECT_EQ(out[10].m_number, -5);

    U(0).m_magicCapable = 0;
    EXPECT_EQ(m_field.GetUnitSpells(out, 0), 0);
    EXPECT_EQ(m_field.GetUnitSpells(out, 36), 0);
    int back[10];
    EXPECT_TRUE(m_field.GetSpellSlots(back, 0));
    EXPECT_EQ(back[6], 25);
    EXPECT_FALSE(m_field.GetSpellSlots(back, 36));
    EXPECT_FALSE(m_field.SetSpellSlots(full, -1));
}

TEST_F(SpellTest, FloodFiltersOccupiedCellsAndStopsAtWalls) {
    Place(0, 10, 10);
    Place(1, 11, 10);  // ally
    Place(18, 9, 10);  // enemy
    Place(19, 10, 11); // enemy, dead
    U(19).m_alive = 0;
    Grid().SetTerrain(10, 9, 2); // wall: nothing beyond it along that way
    auto flood = [&](int filter) {
        m_field.ClearRangeLayers(0);
        m_field.MarkRangeFlood(10, 10, 0, 1, 0, filter);
        std::vector<int> cells;
        for (int x = 8; x <= 12; ++x)
            for (int y = 8; y <= 12; ++y)
                if (m_field.GetRangeMarkOf(0, x, y))
                    cells.push_back(Cell(x, y));
        return cells;
    };
    // Filter 0 spares the living of the caster's side (the caster included).
    EXPECT_EQ(flood(0), (std::vector<int>{Cell(9, 10), Cell(10, 11)}));
    EXPECT_EQ(flood(1), (std::vector<int>{Cell(9, 10), Cell(10, 11), Cell(11, 10)}));
    EXPECT_EQ(flood(2), (std::vector<int>{Cell(10, 10), Cell(10, 11), Cell(11, 10)}));
    EXPECT_EQ(flood(3), (std::vector<int>{Cell(9, 10), Cell(10, 10), Cell(10, 11), Cell(11, 10)}));
    EXPECT_TRUE(flood(4).empty());
    // A charmed caster takes the other side for its own.
    U(0).m_states[YFQmUnitParam::kCharm].m_flag = 1;
    EXPECT_EQ(flood(0), (std::vector<int>{Cell(10, 10), Cell(10, 11), Cell(11, 10)}));
    EXPECT_EQ(flood(2), (std::vector<int>{Cell(9, 10), Cell(10, 11)}));
}

TEST_F(SpellTest, AimRangeOfALargeCasterStartsAtItsCentreWithFourMore) {
    U(18).m_large = 1;
    Place(18, 10, 10);
    m_field.MarkSpellAimRange(18, 1); // range 5, filter 0: its own cells stay unmarked
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 11, 11), 0);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 11, 20), 1); // 9 steps from the centre
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 11, 21), 0);
    EXPECT_EQ(Grid().GetRangeMark(11, 20), 1);
}

TEST_F(SpellTest, LinesStopAtTerrainAndAreaNeedsTheRowOrColumn) {
    Place(0, 10, 10);
    Grid().SetTerrain(10, 13, 1);
    m_field.MarkSpellAimRange(0, 5);
    std::vector<int> aim = MarkedCells();
    EXPECT_EQ(aim.size(), 5u + 5u + 5u + 2u);
    EXPECT_EQ(Grid().GetRangeMark(10, 10), 0);
    EXPECT_EQ(Grid().GetRangeMark(10, 12), 1);
    EXPECT_EQ(Grid().GetRangeMark(10, 13), 0);
    EXPECT_EQ(Grid().GetRangeMark(15, 10), 1);
    EXPECT_EQ(Grid().GetRangeMark(16, 10), 0);

    m_field.MarkSpellArea(0, 5, 12, 11); // off the row and the column
    EXPECT_TRUE(MarkedCells().empty());
    Place(18, 14, 10);
    m_field.MarkSpellArea(0, 5, 12, 10); // the whole line, past the cell aimed at
    EXPECT_EQ(MarkedCells(),
              (std::vector<int>{Cell(11, 10), Cell(12, 10), Cell(13, 10), Cell(14, 10), Cell(15, 10)}));
    EXPECT_EQ(FlaggedUnits(), std::vector<int>{18});

    // A caster on terrain other than 0 gets no line at all.
    Grid().SetTerrain(10, 10, 1);
    m_field.MarkSpellAimRange(0, 5);
    EXPECT_TRUE(MarkedCells().empty());
}

TEST_F(SpellTest, ShapeThreeAreaKeepsTheAimMarks) {
    Place(0, 1, 1);
    Place(1, 1, 3);                                // ally within 3 steps: marked by filter 1
    Place(20, 3, 2);                               // enemy within 3 steps
    Place(21, 5, 5);                               // too far
    m_field.MarkSpellAimRange(0, 6);               // shape 3, range 3
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 1, 1), 0); // the caster's own cell
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 1, 3), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 4, 1), 1);
    m_field.MarkSpellArea(0, 6, 30, 30); // the cell aimed at does not matter
    EXPECT_EQ(FlaggedUnits(), (std::vector<int>{1, 20}));
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 4, 1), 1);
}

TEST_F(CastTest, DamageFollowsTheRollTheSkillAndTheAttributes) {
    struct Case {
        int defence; // enemy armour's attribute
        int skill15; // for a player's commander target
        int roll;
        int damage;
    };
    // S = 2, M = 20 + 2 - 10 = 12: the spell takes hold below 74; D = 20 + 5 + 2 = 27.
    const Case cases[] = {
        {5, 0, 73, 54}, // fire on water: doubled
        {5, 0, 74, 26}, // resisted: halved, then doubled
        {2, 0, 0, 0},   // fire on fire
        {0, 0, 0, 27},  {0, 0, 99, 13},
    };
    for (const Case& c : cases) {
        Armor(18, 3, {{8, c.defence}});
        U(18).m_hp = 200;
        Cast(0, 1, 12, 10, {c.roll});
        EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, c.damage}}))
            << c.defence << " " << c.roll;
        EXPECT_EQ(U(18).m_hp, 200 - c.damage);
    }
    EXPECT_EQ(U(0).m_mp, 0); // five casts of cost 1, without a test of enough MP
    U(0).m_moved = U(0).m_acted = 0;
    Cast(0, 1, 12, 10, {0});
    EXPECT_EQ(U(0).m_mp, -1);
    EXPECT_TRUE(m_field.HasMoved(0) && m_field.HasActed(0));
}

TEST_F(CastTest, AResistedSpellAgainstMagicResistanceIsHalvedTwice) {
    // D = 6 + 5 = 11 (no same-attribute bonus), resisted 5, skill 15 halves again to 2.
    U(0).m_mag = 6;
    U(0).m_attribute = 0;
    U(3).m_side = 1;
    U(3).m_hp = U(3).m_maxHp = 50;
    U(0).m_states[YFQmUnitParam::kCharm].m_flag = 1; // aims at its own side
    m_field.RemoveFromGrid(18);
    U(18).m_onField = 0;
    Place(3, 12, 10);
    Cast(0, 1, 12, 10, {99});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{3, ev::kDamage, 5}}));
    U(3).m_skills[0] = 15;
    Cast(0, 1, 12, 10, {99});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{3, ev::kDamage, 2}}));
}

TEST_F(CastTest, EveryTargetRollsForItself) {
    Place(19, 12, 11);
    U(19).m_hp = U(19).m_maxHp = 200;
    // Spell 2: power 0, area 1 around (12, 10): D = 22; 18 does not resist, 19 does.
    Cast(0, 2, 12, 10, {0, 99});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 22}, {19, ev::kDamage, 11}}));
}

TEST_F(CastTest, HealingIsCappedAndTriesTheExtraAilment) {
    U(1).m_hp = U(1).m_maxHp = 30;
    Place(1, 11, 10);
    Cast(0, 17, 11, 10, {99}); // resisting does not matter to a heal
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kHpRestored, 0}, {1, ev::kPoisoned, 0}}));
    EXPECT_EQ(U(1).m_poisoned, 1);
    EXPECT_EQ(U(1).m_poisonTurns, 3 + 2); // no skill 6: five turns
    U(1).m_hp = 20;
    Cast(0, 17, 11, 10, {0});
    EXPECT_EQ(U(1).m_hp, 30);
    EXPECT_EQ(DrainEvents().front(), (Event{1, ev::kHpRestored, 10}));
}

TEST_F(CastTest, BarrierAndReflectionSkipTheTargetAfterItsRoll) {
    U(1).m_hp = 10;
    U(1).m_maxHp = 30;
    Place(1, 11, 10);
    U(1).m_states[YFQmUnitParam::kBarrier].m_flag = 1;
    Cast(0, 7, 11, 10, {0});
    EXPECT_TRUE(DrainEvents().empty());
    EXPECT_EQ(U(1).m_hp, 10);
    U(1).m_states[YFQmUnitParam::kBarrier].m_flag = 0;
    Accessory(1, 4, {{24, 1}});
    Cast(0, 7, 11, 10, {0});
    EXPECT_TRUE(DrainEvents().empty());
    Accessory(1, 4, {});
    Cast(0, 7, 11, 10, {0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kHpRestored, 20}}));
}

TEST_F(CastTest, AilmentSpellsNeedTheRollNoImmunityAndTheItemsLeave) {
    // Light against a fire caster: no same-attribute bonus, M = 10, hold below 70.
    Cast(0, 13, 12, 10, {69}); // charm
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kCharmed, 0}}));
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kCharm].m_flag, 1);
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kCharm].m_turns, 5);
    U(18).m_states[YFQmUnitParam::kCharm] = {};
    Cast(0, 13, 12, 10, {70});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kResisted, 0}}));
    Armor(18, 3, {{20, -1}}); // the armour forbids charm
    Cast(0, 13, 12, 10, {0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kResisted, 0}}));
    Armor(18, 3, {});
    U(18).m_states[YFQmUnitParam::kStatusImmunity].m_turns = 2;
    Cast(0, 13, 12, 10, {0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kResisted, 0}}));
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kCharm].m_flag, 0);
}

TEST_F(CastTest, ThirdOfMaxHpAndExtraAilments) {
    Cast(0, 16, 12, 10, {69}); // 200 / 3 + 1
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 67}}));
    Cast(0, 16, 12, 10, {70});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kResisted, 0}}));
    // Spell 4 (wind, fear after the damage): D = 20 + 5 = 25.
    Cast(0, 4, 12, 10, {0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 25}, {18, ev::kFrightened, 0}}));
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kFear].m_turns, 5);
    // Resisted: no fear and no event for it.
    U(18).m_states[YFQmUnitParam::kFear] = {};
    Cast(0, 4, 12, 10, {99});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 12}}));
    // A target the damage kills takes no fear.
    U(18).m_hp = 5;
    Cast(0, 4, 12, 10, {0, 99}); // the second roll is the drop chance
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 25}, {18, ev::kDied, 0}}));
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kFear].m_flag, 0);
}

TEST_F(CastTest, CureImmunityAndBarrier) {
    Place(1, 11, 10);
    YFQmUnitParam& t = U(1);
    t.m_poisoned = 1;
    t.m_poisonTurns = 2;
    for (int s :
         {YFQmUnitParam::kFear, YFQmUnitParam::kConfusion, YFQmUnitParam::kCharm, YFQmUnitParam::kSleep})
        t.m_states[s] = {1, 0, 4};
    t.m_states[YFQmUnitParam::kRegeneration] = {1, 0, 4};
    Cast(0, 10, 11, 10, {0});
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kHealthy, 0}}));
    EXPECT_EQ(t.m_poisoned + t.m_poisonTurns, 0);
    for (int s :
         {YFQmUnitParam::kFear, YFQmUnitParam::kConfusion, YFQmUnitParam::kCharm, YFQmUnitParam::kSleep})
        EXPECT_EQ(t.m_states[s].m_flag + t.m_states[s].m_turns, 0) << s;
    EXPECT_EQ(t.m_states[YFQmUnitParam::kRegeneration].m_turns, 4);
    Cast(0, 12, 11, 10, {0});
    EXPECT_EQ(t.m_states[YFQmUnitParam::kStatusImmunity].m_turns, 5);
    EXPECT_EQ(t.m_states[YFQmUnitParam::kStatusImmunity].m_flag, 0);
    Cast(0, 14, 11, 10, {0});
    EXPECT_EQ(t.m_states[YFQmUnitParam::kBarrier].m_flag, 1);
    EXPECT_EQ(t.m_states[YFQmUnitParam::kBarrier].m_turns, 5);
    EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(CastTest, OutOfRangeArgumentsDoNothing) {
    m_field.CastSpell(0, 20);
    m_field.CastSpell(36, 1);
    m_field.MarkSpellAimRange(0, -1);
    m_field.MarkSpellArea(40, 1, 12, 10);
    EXPECT_EQ(U(0).m_mp, 5);
    EXPECT_TRUE(MarkedCells().empty());
}

} // namespace
