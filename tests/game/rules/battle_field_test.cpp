/*
 * Checks the turn cycle of a battle by writing unit fields directly, calling m_field and reading
 * back fields and events. NextActingCommander picks a commander by charge, TickStatusCounters
 * starts that group's turn, and IsGroupDone and CheckBattleEnd tell whether the turn or the battle
 * is over. Draining the events empties the queue, so a later comparison sees only what came after.
 * The last tests cover the queue, the item counters and the seeded random numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "field_fixture.h"

namespace {

using yf::test::FieldTest;
namespace ev = yf::battle_event;

// The reset in SetUp leaves units marked as acted, so a test that needs one free to act must first
// start its group's turn.
class TurnOrderTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        // Two commanders on the field: 0 (player) and 18 (enemy), each with one subordinate.
        for (int slot : {0, 1, 18, 19})
            Place(slot, slot % 18, slot < 18 ? 0 : 10);
        m_field.ResetUnitsForBattle();
    }
    using Event = FieldTest::Event;
};

TEST_F(TurnOrderTest, TheGreatestChargeActsAndLoses1000) {
    U(0).m_charge = 1200;
    // 1500 beats 1200 and pays a fixed 1000; the loser keeps its charge for the next call.
    U(18).m_charge = 1500;
    EXPECT_EQ(m_field.NextActingCommander(), 18);
    EXPECT_EQ(U(18).m_charge, 500);
    EXPECT_EQ(U(0).m_charge, 1200);
    // The group's living units may act now; the others' action counts stay.
    EXPECT_FALSE(m_field.HasActed(19));
    EXPECT_EQ(m_field.GetActionCount(19), 1);
    EXPECT_EQ(m_field.GetActionCount(0), 0);

    // A tie goes to the lower slot.
    U(0).m_charge = 1500;
    U(18).m_charge = 1500;
    EXPECT_EQ(m_field.NextActingCommander(), 0);
}

TEST_F(TurnOrderTest, WithoutAChargeAbove1000EveryOnFieldCommanderGainsItsAgility) {
    // The threshold is strict: at exactly 1000 nobody acts and the call only adds AGL, 1000 + 7
    // and 0 + 13.
    U(0).m_charge = 1000;
    U(0).m_agl = 7;
    U(18).m_agl = 13;
    U(3).m_agl = 50; // its own commander, not on the field
    EXPECT_EQ(m_field.NextActingCommander(), -1);
    EXPECT_EQ(U(0).m_charge, 1007);
    EXPECT_EQ(U(18).m_charge, 13);
    EXPECT_EQ(U(3).m_charge, 0);
    EXPECT_EQ(U(1).m_charge, 0);
    EXPECT_EQ(m_field.NextActingCommander(), 0);
}

// The caller asks again after each -1: with no AGL on any on-field commander the charges still
// grow (by 1), so the loop ends and the commanders take turns in slot order. A commander
// without AGL beside one with AGL keeps the usual rule and gains nothing.
TEST_F(TurnOrderTest, CommandersWithoutAgilityStillGetTheirTurns) {
    U(0).m_agl = 0;
    U(18).m_agl = 0;
    auto next = [this] {
        // Climbing from 0 by 1 per call, a charge passes 1000 after 1001 calls. The limit turns a
        // stalled charge into a failing -1 instead of an endless loop.
        for (int call = 0; call < 5000; ++call)
            if (const int commander = m_field.NextActingCommander(); commander >= 0)
                return commander;
        return -1;
    };
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(next(), 18);
    EXPECT_EQ(next(), 0);

    U(0).m_charge = 0;
    U(18).m_charge = 0;
    U(18).m_agl = 9;
    EXPECT_EQ(m_field.NextActingCommander(), -1);
    EXPECT_EQ(U(0).m_charge, 0);
    EXPECT_EQ(U(18).m_charge, 9);

    // A negative AGL drains the charge to its floor and no further: it never wraps round to a
    // charge that acts.
    U(0).m_agl = -30000;
    // The plain sum of -60000 cut to 16 bits would be 5536, which is above the threshold.
    U(0).m_charge = -30000;
    EXPECT_EQ(m_field.NextActingCommander(), -1);
    EXPECT_EQ(U(0).m_charge, -32768);
}

TEST_F(TurnOrderTest, SleepCountsDownAndTheUnitLosesItsTurnsUntilItWakes) {
    // The flag comes first and the turns last. Two ticks count 2 down to 0 and each still costs
    // the unit its turn; the third finds 0, clears the flag and sends the wake-up event.
    U(1).m_states[YFQmUnitParam::kSleep] = {1, 0, 2};
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kSleep].m_turns, 1);
    EXPECT_TRUE(m_field.HasActed(1));
    EXPECT_TRUE(m_field.HasMoved(1));
    EXPECT_FALSE(m_field.HasActed(0));
    m_field.TickStatusCounters(0);
    EXPECT_TRUE(m_field.HasActed(1));
    EXPECT_TRUE(DrainEvents().empty());
    m_field.TickStatusCounters(0);
    EXPECT_FALSE(m_field.HasActed(1));
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kSleep].m_flag, 0);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kWokeUp, 0}}));
}

TEST_F(TurnOrderTest, AStateGivenOnlyTurnsTakesHoldAtTheNextTurnStart) {
    U(1).m_states[YFQmUnitParam::kFear].m_turns = 1;
    U(1).m_poisonTurns = 1;
    U(1).m_poisonDamage = 4;
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kFear].m_flag, 1);
    EXPECT_EQ(U(1).m_poisoned, 1);
    // Poison hurts in the tick where it takes hold, 30 - 4 = 26, but not in the one where it wears
    // off.
    EXPECT_EQ(U(1).m_hp, 26);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kDamage, 4}}));
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kFear].m_flag, 0);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{1, ev::kFearWoreOff, 0}, {1, ev::kPoisonWoreOff, 0}}));
}

TEST_F(TurnOrderTest, RegenerationGivesBackWhatFitsUnderMaxHp) {
    // Healing is 5, cut at the maximum of 30, so 28 gains 2. At full HP the event is still sent
    // with a gain of 0.
    for (auto [hp, gained] : {std::pair{28, 2}, std::pair{30, 0}, std::pair{10, 5}}) {
        U(0).m_hp = static_cast<int16_t>(hp);
        U(0).m_states[YFQmUnitParam::kRegeneration].m_turns = 1;
        m_field.TickStatusCounters(0);
        EXPECT_EQ(U(0).m_hp, std::min(hp + 5, 30));
        EXPECT_EQ(DrainEvents(), (std::vector<Event>{{0, ev::kHpRestored, gained}})) << hp;
        EXPECT_EQ(U(0).m_states[YFQmUnitParam::kRegeneration].m_flag, 1);
    }
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(0).m_states[YFQmUnitParam::kRegeneration].m_flag, 0);
    // Skill 3 renews it at every turn start.
    U(0).m_skills[0] = 3;
    U(0).m_hp = 20;
    // The state had just ended, so both ticks heal only through the skill: 20 + 5 + 5 = 30.
    m_field.TickStatusCounters(0);
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(0).m_hp, 30);
}

TEST_F(TurnOrderTest, ManaRegeneratesForCastersAndLargeUnitsUpToMaxMp) {
    U(0).m_magicCapable = 1;
    U(0).m_skills[2] = 14;
    // With skill 14 this caster gains 2 per tick: 2, 4, then 5, where the maximum cuts the last
    // gain.
    U(0).m_maxMp = 5;
    U(1).m_large = 1;
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(0).m_mp, 2);
    EXPECT_EQ(U(1).m_mp, 1);
    m_field.TickStatusCounters(0);
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(0).m_mp, 5);
    // A unit that neither casts nor is large only gets capped.
    U(19).m_mp = 9;
    m_field.TickStatusCounters(18);
    EXPECT_EQ(U(19).m_mp, 5);
    EXPECT_EQ(U(18).m_mp, 0);
}

TEST_F(TurnOrderTest, ADeadUnitWithRevivalReturnsAtTheThirdTurnStart) {
    U(1).m_states[YFQmUnitParam::kRevival].m_flag = 1;
    U(1).m_hp = 5;
    // Death starts the countdown: the fatal damage sets the turns to 3 because the unit carries
    // the revival flag.
    m_field.ApplyDamage(1, 10);
    ASSERT_FALSE(m_field.IsAlive(1));
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kRevival].m_turns, 3);
    U(1).m_mp = 4;
    m_field.TickStatusCounters(0);
    m_field.TickStatusCounters(0);
    EXPECT_FALSE(m_field.IsAlive(1));
    m_field.TickStatusCounters(0);
    EXPECT_TRUE(m_field.IsAlive(1));
    EXPECT_EQ(U(1).m_hp, 30);
    EXPECT_EQ(U(1).m_mp, 0);
}

TEST_F(TurnOrderTest, CursedWeaponAndBarrierSkill) {
    // Equipment entries pair an effect with an amount; effect 26 costs the wearer 2 HP at the turn
    // start. The barrier rises without an event.
    Weapon(0, 9, {{26, 2}});
    U(0).m_skills[4] = 4;
    m_field.TickStatusCounters(0);
    EXPECT_EQ(U(0).m_hp, 28);
    EXPECT_EQ(U(0).m_states[YFQmUnitParam::kBarrier].m_flag, 1);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{0, ev::kDamage, 2}}));
}

TEST_F(TurnOrderTest, ResetPreparesEverySlot) {
    U(1).m_hp = 3;
    U(1).m_mp = 3;
    U(1).m_x = 9;
    U(1).m_alive = 0;
    U(1).m_commander = 17;
    U(1).m_states[YFQmUnitParam::kCharm] = {1, 0, 4};
    // Revival keeps its turns through the reset while charm loses them, so the states cannot be
    // cleared as one block.
    U(1).m_states[YFQmUnitParam::kRevival] = {1, 0, 2};
    U(1).m_lastStand = 1;
    U(1).m_hitsTaken = 5;
    m_field.SetKeyman(0, 20);
    m_field.PushBattleEvent(1, 8, 3);
    m_field.ResetUnitsForBattle();
    EXPECT_EQ(U(1).m_hp, 30);
    EXPECT_EQ(U(1).m_mp, 0);
    EXPECT_EQ(U(1).m_x, U(1).m_startX);
    EXPECT_TRUE(m_field.IsAlive(1));
    EXPECT_EQ(U(1).m_commander, 0);
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kCharm].m_turns, 0);
    EXPECT_EQ(U(1).m_states[YFQmUnitParam::kRevival].m_turns, 2);
    EXPECT_EQ(U(1).m_lastStandInBattle, 1);
    EXPECT_EQ(U(1).m_hitsTaken, 0);
    EXPECT_TRUE(m_field.HasActed(1));
    EXPECT_EQ(m_field.GetKeyman(0), -1);
    EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(TurnOrderTest, PlacementWritesStartCellsAndLargeBodies) {
    // PlaceUnitsOnField skips this unit, so its cell reads 40, the grid's value for no unit;
    // PlaceAllUnits ignores the mark and writes slot 2.
    U(2).m_onField = 0;
    U(2).m_startX = 20;
    U(2).m_startY = 20;
    U(18).m_large = 1;
    U(18).m_startX = 30;
    U(18).m_startY = 5;
    m_field.PlaceUnitsOnField();
    EXPECT_EQ(Grid().GetUnitAt(0, 0), 0);
    EXPECT_EQ(Grid().GetUnitAt(31, 7), 18);
    EXPECT_EQ(Grid().GetUnitAt(30, 5), 18);
    EXPECT_EQ(Grid().GetUnitAt(20, 20), 40);
    m_field.PlaceAllUnits();
    EXPECT_EQ(Grid().GetUnitAt(20, 20), 2);
}

TEST_F(TurnOrderTest, DefeatComesFirstAndEachVictoryTypeEndsItsWay) {
    bool victory = true;
    EXPECT_FALSE(m_field.CheckBattleEnd(&victory));

    // Type 0: the last enemy dies in the same action as the player's commander: defeat.
    U(18).m_alive = U(19).m_alive = 0;
    // Defeat has to be tested before victory: with the enemies still dead, only the commander's
    // return turns the result round.
    U(0).m_alive = 0;
    EXPECT_TRUE(m_field.CheckBattleEnd(&victory));
    EXPECT_FALSE(victory);
    U(0).m_alive = 1;
    EXPECT_TRUE(m_field.CheckBattleEnd(&victory));
    EXPECT_TRUE(victory);
    U(18).m_alive = U(19).m_alive = 1;

    // Type 1: no key units at all wins at once; a living key unit holds the battle.
    m_field.SetVictoryCondition(1);
    EXPECT_TRUE(m_field.CheckBattleEnd(&victory));
    m_field.SetKeyman(3, 19);
    victory = false;
    EXPECT_FALSE(m_field.CheckBattleEnd(&victory));
    // Enemy 18 is still alive: only the key unit counts for this type.
    U(19).m_alive = 0;
    EXPECT_TRUE(m_field.CheckBattleEnd(&victory));
    EXPECT_TRUE(victory);

    // Type 2: every living player's commander on an escape cell.
    m_field.SetVictoryCondition(2);
    EXPECT_FALSE(m_field.CheckBattleEnd(&victory));
    Grid().SetEscapeValue(U(0).m_x, U(0).m_y, 1);
    EXPECT_TRUE(m_field.CheckBattleEnd(&victory));

    // Types 3 and 4 never end here; an unknown type is ignored.
    m_field.SetVictoryCondition(3);
    m_field.SetVictoryCondition(9);
    EXPECT_EQ(m_field.GetVictoryCondition(), 3);
    EXPECT_FALSE(m_field.CheckBattleEnd(&victory));
}

TEST_F(TurnOrderTest, GroupDoneAndUncontrolledUnits) {
    // Without this tick the group would already count as done, since the reset spent its actions.
    m_field.TickStatusCounters(0);
    EXPECT_FALSE(m_field.IsGroupDone(0));
    m_field.Defend(0);
    EXPECT_EQ(U(0).m_guarding, 1);
    EXPECT_FALSE(m_field.IsGroupDone(0));
    U(1).m_states[YFQmUnitParam::kConfusion].m_flag = 1;
    EXPECT_EQ(m_field.FindUncontrolledUnit(), 1);
    EXPECT_TRUE(m_field.IsUncontrolled(1));
    EXPECT_FALSE(m_field.IsUncontrolled(40));
    m_field.MarkMovedAndActed(1);
    EXPECT_TRUE(m_field.IsGroupDone(0));
    // Unit 1 is still confused, but the search passes over a unit that has finished its turn.
    EXPECT_EQ(m_field.FindUncontrolledUnit(), -1);
}

TEST_F(FieldTest, EventQueueKeepsOrderAndDropsThe51st) {
    // The push that finds the queue full is the one lost, so values 0 to 49 survive.
    for (int i = 0; i < 51; ++i)
        m_field.PushBattleEvent(i % 36, 8, i);
    const auto events = DrainEvents();
    ASSERT_EQ(events.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(events[i].value, i);
    int unit = -5;
    EXPECT_FALSE(m_field.PopBattleEvent(&unit, nullptr, nullptr));
    EXPECT_EQ(unit, -5);
    m_field.PushBattleEvent(1, 9, 0);
    m_field.ClearBattleEvents();
    EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(FieldTest, AddItemByItemNumber) {
    // Item numbers run across the kinds while counters are indexed per kind: 10 is weapon 0, and
    // consumables come from two ranges, 5 as slot 5 and 105 as slot 13.
    m_field.AddItem(5);
    m_field.AddItem(105);
    m_field.AddItem(10);
    m_field.AddItem(96);
    m_field.AddItem(127);
    EXPECT_EQ(m_field.GetConsumableCount(5), 1);
    EXPECT_EQ(m_field.GetConsumableCount(13), 1);
    EXPECT_EQ(m_field.GetWeaponCount(0), 1);
    EXPECT_EQ(m_field.GetAccessoryCount(16), 1);
    EXPECT_EQ(m_field.GetJewelCount(7), 1);
    // These numbers name no item. Counting on from 10 and back from 105, 57 and 98 would land in
    // weapon 47 and consumable 6, the counters read below.
    for (int n : {57, 98, 128, 9, -1})
        m_field.AddItem(n);
    EXPECT_EQ(m_field.GetWeaponCount(47), 0);
    EXPECT_EQ(m_field.GetConsumableCount(6), 0);
    for (int i = 0; i < 120; ++i)
        m_field.AddItem(60);
    EXPECT_EQ(m_field.GetArmorCount(0), 99);
}

TEST(RandomIntTest, ScalesTheGeneratorAndReplaysUnderASeed) {
    yf::GameRandom().Seed(1234);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(RandomInt(100));
    yf::GameRandom().Seed(1234);
    yf::Random reference(1234);
    for (int i = 0; i < 20; ++i) {
        // One RandomInt call must use up exactly one raw number to stay in step with the
        // reference. A raw 16384 would give 16384 * 100 / 32768 = 50.
        const int raw = reference.Next();
        EXPECT_EQ(first[i], raw * 100 / 32768);
        EXPECT_EQ(RandomInt(100), first[i]);
    }
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-3), 0);
}

} // namespace
