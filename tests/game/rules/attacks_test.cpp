/*
 * Runs attacks and damage on a battle field with scripted random numbers and checks the damage,
 * the state of the units and the events. AttackTest goes through ResolveAttack, where rolls are
 * used up in a fixed order, so the listed numbers decide each step. DamageTest mostly calls
 * ApplyDamage directly and looks at what follows from a hit: death, drops, jewel experience and
 * level-ups. DrainEvents also empties the queue, which is why some tests call it just to drop the
 * events of earlier steps.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "field_fixture.h"

namespace {

using yf::test::FieldTest;
using yf::test::ScriptedRolls;
namespace ev = yf::battle_event;

// Attacker 0 (player's commander) against defender 18 (enemy commander) standing next to it.
class AttackTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        Place(0, 10, 10);
        Place(18, 11, 10);
        // The high HP lets the defender survive several attacks in one test.
        U(18).m_hp = U(18).m_maxHp = 200;
    }
    // One attack with its rolls: hit, critical, then the five ailment rolls when the defender lives.
    int Attack(std::initializer_list<int> rolls, int* critical = nullptr) {
        ScriptedRolls scripted;
        scripted.Add(rolls);
        int crit = -1;
        const int damage = m_field.ResolveAttack(0, 18, &crit);
        // A roll left over means that the attack ended earlier than the test expects. A miss uses
        // one number, a hit that the defender survives normally uses seven.
        EXPECT_EQ(scripted.Left(), 0u) << "rolls left over";
        if (critical)
            *critical = crit;
        return damage;
    }
    using Event = FieldTest::Event;
};

TEST_F(AttackTest, HitRateLessEvasionDecidesTheHit) {
    Weapon(0, 4, {{14, 120}, {15, 1}});
    U(18).m_agl = 25;
    // 120 less an evasion of 25 leaves 95, and a roll has to be below that: 95 misses and 94 hits.
    // The miss draws no critical or ailment roll.
    EXPECT_EQ(Attack({95}), -1);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kEvaded, 0}}));
    EXPECT_TRUE(m_field.HasActed(0));
    EXPECT_GE(Attack({94, 99, 99, 99, 99, 99, 99}), 0);
}

TEST_F(AttackTest, ASleeperDoesNotEvadeAndTheHitWakesIt) {
    Weapon(0, 4, {{14, 50}, {15, 1}});
    U(18).m_agl = 40;
    U(18).m_states[YFQmUnitParam::kSleep] = {1, 0, 3};
    // The evasion of 40 is not subtracted while the unit sleeps, so the rate stays 50 and 49 hits.
    // Once awake the rate is 50 - 40 = 10, and the roll of 10 at the end misses.
    EXPECT_EQ(Attack({49, 99, 99, 99, 99, 99, 99}), 5);
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 5}, {18, ev::kWokeUp, 0}}));
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kSleep].m_turns, 0);
    EXPECT_EQ(Attack({10}), -1); // awake, it evades again
}

TEST_F(AttackTest, MeleeDamageWithAndWithoutCritical) {
    // STR 20 + 3 from the weapon against DEF 10 + 2 from the armour (player's side defender).
    Weapon(0, 4, {{2, 3}, {13, 50}, {14, 200}, {15, 1}});
    U(0).m_str = 20;
    U(0).m_weaponKind = 1; // not the weapon's kind: no bonus on the rate
    U(18).m_side = 1;
    U(18).m_def = 10;
    Armor(18, 2, {{3, 2}});
    int critical = -1;
    // 49 is below the critical rate of 50. The factor 1.3 applies to the attack value before the
    // defence is taken off, and the result is cut to a whole number.
    EXPECT_EQ(Attack({0, 49, 99, 99, 99, 99, 99}, &critical), 17); // 1.3 * 23 - 12 = 17.9
    EXPECT_EQ(critical, 1);
    // 50 is no longer below the rate, so this is the plain 23 - 12 = 11.
    EXPECT_EQ(Attack({0, 50, 99, 99, 99, 99, 99}, &critical), 11);
    EXPECT_EQ(critical, 0);
    // A player's attacker with a weapon of its own kind gets +10 on the rate.
    Items().SetField(YFQmItemDatabase::kWeapon, 4, 29, 2);
    U(0).m_weaponKind = 2;
    // The rate is now 50 + 10 = 60, so 59 is critical.
    EXPECT_EQ(Attack({0, 59, 99, 99, 99, 99, 99}, &critical), 17);
    // Defender's skill 9 halves it, attacker's skill 10 doubles it: 60 / 2 * 2.
    U(18).m_skills[0] = 9;
    U(0).m_skills[0] = 10;
    EXPECT_EQ(Attack({0, 59, 99, 99, 99, 99, 99}, &critical), 17);
    EXPECT_EQ(Attack({0, 60, 99, 99, 99, 99, 99}, &critical), 11);
}

TEST_F(AttackTest, RangedWeaponsDealTheirPowerAndNegativeDamageIsZero) {
    Weapon(0, 30, {{2, 15}, {14, 200}, {15, 4}});
    U(18).m_def = 80;
    // A ranged hit ignores the DEF of 80 and deals the weapon's 15. A critical gives 15 * 1.3 =
    // 19.5, cut to 19.
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 15);
    EXPECT_EQ(Attack({0, 0, 99, 99, 99, 99, 99}), 19);
    // Back to melee, where the DEF of 80 is far above the attack value. The result is 0 and not
    // -1, because -1 stands for a miss.
    Weapon(0, 4, {{14, 200}, {15, 1}});
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 0);
}

TEST_F(AttackTest, AttributesAndAntiDragon) {
    Weapon(0, 30, {{2, 10}, {8, 2}, {14, 200}, {15, 3}});
    Armor(18, 3, {{8, 2}});
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 0); // same attribute; the rolls still happen
    EXPECT_EQ(DrainEvents(), (std::vector<Event>{{18, ev::kDamage, 0}}));

    // Attributes 1 and 6 are opposed, which doubles 10 to 20.
    Weapon(0, 30, {{2, 10}, {8, 1}, {14, 200}, {15, 3}});
    Armor(18, 3, {{8, 6}});
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 20);

    // 3 and 4 are opposed, and field 9 doubles the damage again against a large unit: 10 * 2 * 2 =
    // 40.
    Weapon(0, 30, {{2, 10}, {8, 3}, {9, 1}, {14, 200}, {15, 3}});
    Armor(18, 3, {{8, 4}});
    U(18).m_large = 1;
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 40);
}

// Both units have attribute 5 and no armour at first, but just the player's unit uses its own.
// Armour with an attribute takes precedence over it, so slot 0 changes from 5 to 2.
TEST_F(AttackTest, DefenceAttributeFallsBackToTheUnitOnlyOnThePlayersSide) {
    U(0).m_attribute = 5;
    U(18).m_attribute = 5;
    EXPECT_EQ(m_field.GetDefenceAttribute(0), 5);
    EXPECT_EQ(m_field.GetDefenceAttribute(18), 0);
    Armor(0, 3, {{8, 2}});
    EXPECT_EQ(m_field.GetDefenceAttribute(0), 2);
    EXPECT_EQ(m_field.GetDefenceAttribute(36), 0);
}

TEST_F(AttackTest, GuardingHalvesOrStopsTheDamage) {
    Weapon(0, 30, {{2, 15}, {14, 200}, {15, 3}});
    U(18).m_guarding = 1;
    // Half of 15 is cut to 7.
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 7);
    U(18).m_side = 1;
    // With skill 13 a guarding unit on the player's side takes nothing at all.
    U(18).m_skills[0] = 13;
    U(18).m_commander = 18;
    EXPECT_EQ(Attack({0, 99, 99, 99, 99, 99, 99}), 0);
}

// The first two numbers are the hit and critical rolls, and the other five belong to the ailments.
// Each ailment has its own chance of 50 and its own roll, so several can take hold in one attack.
TEST_F(AttackTest, AilmentsRollInOrderAndLastFiveOrThreeTurns) {
    Weapon(0, 30, {{2, 1}, {14, 200}, {15, 3}, {17, 50}, {18, 50}, {19, 50}, {20, 50}, {21, 50}});
    // poison, sleep, charm, confusion, fear: every second roll succeeds.
    EXPECT_EQ(Attack({0, 99, 49, 50, 10, 50, 0}), 1);
    EXPECT_EQ(
        DrainEvents(),
        (std::vector<Event>{
            {18, ev::kDamage, 1}, {18, ev::kPoisoned, 1}, {18, ev::kCharmed, 1}, {18, ev::kFrightened, 1}}));
    EXPECT_EQ(U(18).m_poisoned, 1);
    EXPECT_EQ(U(18).m_poisonTurns, 5);
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kCharm].m_turns, 5);
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kFear].m_flag, 1);
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kSleep].m_flag, 0);

    // Skill 6 shortens them; armour that resists an ailment keeps it off.
    U(18).m_side = 1;
    U(18).m_commander = 18;
    U(18).m_skills[0] = 6;
    Armor(18, 3, {{19, -1}});
    DrainEvents();
    // The sleep roll of 0 would succeed, but the armour resists sleep. The roll is drawn all the
    // same, so the later ailments keep their places in the order.
    EXPECT_EQ(Attack({0, 99, 99, 0, 99, 99, 99}), 1);
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kSleep].m_flag, 0);
    EXPECT_EQ(Attack({0, 99, 99, 99, 0, 99, 99}), 1);
    EXPECT_EQ(U(18).m_states[YFQmUnitParam::kCharm].m_turns, 3);
}

// Status immunity, from a state or from an accessory, skips the whole block of five ailment rolls,
// although the weapon poisons with a chance of 100. A defender killed by the hit skips it too.
TEST_F(AttackTest, ImmuneOrDeadDefendersDrawNoAilmentRolls) {
    Weapon(0, 30, {{2, 1}, {14, 200}, {15, 3}, {17, 100}});
    U(18).m_states[YFQmUnitParam::kStatusImmunity].m_turns = 1;
    EXPECT_EQ(Attack({0, 99}), 1);
    U(18).m_states[YFQmUnitParam::kStatusImmunity].m_turns = 0;
    Accessory(18, 2, {{12, 1}});
    EXPECT_EQ(Attack({0, 99}), 1);
    U(18).m_accessory = 0;
    U(18).m_hp = 1;
    EXPECT_EQ(Attack({0, 99, 99}), 1); // the third roll is the drop roll of the dying enemy
    EXPECT_EQ(U(18).m_poisoned, 0);
    EXPECT_FALSE(m_field.IsAlive(18));
}

TEST_F(AttackTest, OutOfRangeSlotsMissWithoutAnEvent) {
    ScriptedRolls none;
    int critical = -1;
    // A real miss reports that the defender evaded. A slot outside the field gives the same -1 but
    // leaves the event queue empty.
    EXPECT_EQ(m_field.ResolveAttack(0, 36, &critical), -1);
    EXPECT_EQ(m_field.ResolveAttack(-1, 18, &critical), -1);
    EXPECT_EQ(critical, -1);
    EXPECT_TRUE(DrainEvents().empty());
}

class DamageTest : public FieldTest {
protected:
    using Event = FieldTest::Event;
};

TEST_F(DamageTest, LastStandLeavesOneHpUnlessTheUnitHadOne) {
    U(0).m_lastStand = 1;
    // The first hit of 50 stops at 1 HP. The second finds the unit already at 1 HP, where the last
    // stand no longer helps. Both damage events carry the full 50 and not the HP really lost.
    U(0).m_hp = 2;
    m_field.ApplyDamage(0, 50);
    EXPECT_EQ(U(0).m_hp, 1);
    EXPECT_TRUE(m_field.IsAlive(0));
    m_field.ApplyDamage(0, 50);
    EXPECT_FALSE(m_field.IsAlive(0));
    EXPECT_EQ(U(0).m_hp, 0);
    EXPECT_EQ(DrainEvents(),
              (std::vector<Event>{{0, ev::kDamage, 50}, {0, ev::kDamage, 50}, {0, ev::kDied, 0}}));
}

// Poison takes 3 from a unit with 2 HP, so it is dead before the cursed weapon and the
// regeneration have their turn. Neither may act on a dead unit: one death event, 40 experience
// paid once, one item dropped and no HP restored.
TEST_F(DamageTest, PoisonThenACursedWeaponKillOnlyOnce) {
    U(18).m_onField = 1;
    U(18).m_hp = 2;
    U(18).m_poisonTurns = 2;
    U(18).m_poisonDamage = 3;
    U(18).m_expValue = 40;
    U(18).m_dropChance = 100;
    U(18).m_dropItem = 1;
    U(18).m_states[YFQmUnitParam::kRegeneration].m_turns = 2;
    Weapon(18, 9, {{26, 2}});
    U(0).m_onField = 1;
    U(0).m_jewel = 1;
    ScriptedRolls rolls;
    rolls.Add({0});
    m_field.TickStatusCounters(18);
    EXPECT_FALSE(m_field.IsAlive(18));
    EXPECT_EQ(U(18).m_hp, 0);
    EXPECT_EQ(m_field.GetJewelExp(1), 40);
    EXPECT_EQ(m_field.GetConsumableCount(1), 1);
    int deaths = 0;
    for (const Event& e : DrainEvents()) {
        EXPECT_NE(e.code, ev::kHpRestored);
        if (e.code == ev::kDied)
            ++deaths;
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(DamageTest, DeathTakesTheUnitOffTheGridAndEndsItsTurn) {
    Place(4, 6, 6);
    U(4).m_acted = 0;
    U(4).m_hp = 3;
    m_field.ApplyDamage(4, 3);
    // 40 is what the grid answers for a cell without a unit.
    EXPECT_EQ(Grid().GetUnitAt(6, 6), 40);
    EXPECT_TRUE(m_field.HasActed(4));
    EXPECT_TRUE(m_field.HasMoved(4));
}

// The armour turns a lethal 10 into 1 HP left, and on that path the waiting turns stay at 4. The
// next hit takes the normal path and sets them to 0, even though it deals no damage.
TEST_F(DamageTest, ArmourThatSavesFromALethalHitSkipsTheWaitReset) {
    Armor(21, 9, {{11, 1}});
    U(21).m_hp = 2;
    m_field.SetWaitTurns(21, 4);
    m_field.ApplyDamage(21, 10);
    EXPECT_EQ(U(21).m_hp, 1);
    EXPECT_EQ(m_field.GetWaitTurns(21), 4);
    m_field.ApplyDamage(21, 0);
    EXPECT_EQ(m_field.GetWaitTurns(21), 0);
}

TEST_F(DamageTest, HitsTakenStopAtFiveAndNegativeDamageIsIgnored) {
    // A hit of 0 damage still counts as a hit taken, up to the limit of five.
    for (int i = 0; i < 7; ++i)
        m_field.ApplyDamage(0, 0);
    EXPECT_EQ(U(0).m_hitsTaken, 5);
    DrainEvents();
    m_field.ApplyDamage(0, -4);
    m_field.ApplyDamage(36, 4);
    EXPECT_TRUE(DrainEvents().empty());
    EXPECT_EQ(U(0).m_hp, 30);
}

TEST_F(DamageTest, DyingEnemiesDropByChance) {
    for (int slot : {18, 19, 20}) {
        U(slot).m_hp = 1;
        U(slot).m_dropItem = 3;
    }
    U(18).m_dropChance = 0;
    U(19).m_dropChance = 100;
    U(20).m_dropChance = 50;
    ScriptedRolls rolls;
    // One roll is drawn for each dying enemy, in the order of their deaths, and an item drops when
    // the roll is below the chance. So 0 fails against 0, 99 succeeds against 100 and 50 fails
    // against 50.
    rolls.Add({0, 99, 50});
    m_field.ApplyDamage(18, 5);
    m_field.ApplyDamage(19, 5);
    m_field.ApplyDamage(20, 5);
    EXPECT_EQ(m_field.GetConsumableCount(3), 1);
    int drops = 0;
    for (const Event& e : DrainEvents())
        if (e.code == ev::kItemObtained) {
            EXPECT_EQ(e.unit, 19);
            EXPECT_EQ(e.value, 3);
            ++drops;
        }
    EXPECT_EQ(drops, 1);
}

TEST_F(DamageTest, AKillRaisesEveryLivingCommandersJewelOnce) {
    // For jewel 2 a level costs 100 experience and brings 10 max HP, 3 AGL and 2 COM-LV.
    Items().SetField(YFQmItemDatabase::kJewel, 2, 27, 100);
    Items().SetField(YFQmItemDatabase::kJewel, 2, 0, 10);
    Items().SetField(YFQmItemDatabase::kJewel, 2, 4, 3);
    Items().SetField(YFQmItemDatabase::kJewel, 2, 7, 2);
    for (int slot : {0, 3}) {
        U(slot).m_onField = 1;
        U(slot).m_jewel = 2;
    }
    U(0).m_agl = 49;
    U(0).m_hp = 7;
    U(0).m_maxHp = 195;
    U(0).m_mp = 0;
    U(0).m_comLv = 24;
    U(3).m_alive = 0; // a dead commander gains nothing
    U(6).m_onField = 1;
    U(6).m_jewel = 25; // a jewel number outside the table gains nothing
    m_field.SetJewelExp(2, 80);
    U(18).m_expValue = 50;
    U(18).m_hp = 1;
    ScriptedRolls rolls;
    rolls.Add({99});
    m_field.ApplyDamage(18, 1);
    // 80 + 50 = 130 pays for one level and leaves 30. The growth stops at the caps: AGL 49 + 3 at
    // 50, max HP 195 + 10 at 200 and COM-LV 24 + 2 at 25. HP and MP are then filled up to their
    // maximum.
    EXPECT_EQ(m_field.GetJewelExp(2), 30);
    EXPECT_EQ(U(0).m_agl, 50);
    EXPECT_EQ(U(0).m_maxHp, 200);
    EXPECT_EQ(U(0).m_hp, 200);
    EXPECT_EQ(U(0).m_mp, 5);
    EXPECT_EQ(U(0).m_comLv, 25);
    auto events = DrainEvents();
    EXPECT_EQ(events.back(), (Event{0, ev::kJewelLevelUp, 0}));

    // Skill 16 adds a fifth; a player's unit that dies gives nothing.
    U(0).m_skills[0] = 16;
    U(19).m_expValue = 50;
    U(19).m_hp = 1;
    rolls.Add({99});
    m_field.ApplyDamage(19, 1);
    // 50 and a fifth make 60, and 30 + 60 = 90 stays below the 100 that a level costs.
    EXPECT_EQ(m_field.GetJewelExp(2), 90);
    U(1).m_expValue = 50;
    U(1).m_hp = 1;
    m_field.ApplyDamage(1, 1);
    EXPECT_EQ(m_field.GetJewelExp(2), 90);

    // Experience at the ends of its counter, as a save may hold it, stops there.
    U(0).m_skills[0] = 0;
    // The sum is held at the largest int before the level's 100 is taken off, and one kill pays
    // for one level even when far more is left. At the lower end the counter stays at the smallest
    // int, written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    for (const auto& [held, worth, after] : {std::tuple{2147483647, 30000, 2147483647 - 100},
                                             {2147483600, 30000, 2147483647 - 100},
                                             {-2147483647 - 1, -30000, -2147483647 - 1}}) {
        m_field.SetJewelExp(2, held);
        U(20).m_alive = 1;
        U(20).m_expValue = static_cast<int16_t>(worth);
        U(20).m_hp = 1;
        rolls.Add({99});
        m_field.ApplyDamage(20, 1);
        EXPECT_EQ(m_field.GetJewelExp(2), after) << held;
    }
}

// A level-up grows each value up to its cap and never cuts one that a script or a parameter
// file set above it; a negative growth field lowers a value under the cap, down to the bottom of
// its 16-bit field and no further.
TEST_F(DamageTest, ALevelUpNeverLowersAValueAboveItsCap) {
    // Ties a growth field of the jewel to the unit value it raises.
    struct Grow {
        const char* name;
        int field;
        int16_t YFQmUnitParam::*value;
    };
    // The order here must match the columns of before and after in the cases, since one index runs
    // through all three.
    const Grow stats[] = {{"max HP", 0, &YFQmUnitParam::m_maxHp}, {"STR", 2, &YFQmUnitParam::m_str},
                          {"DEF", 3, &YFQmUnitParam::m_def},      {"AGL", 4, &YFQmUnitParam::m_agl},
                          {"MAG", 5, &YFQmUnitParam::m_mag},      {"COM-LV", 7, &YFQmUnitParam::m_comLv}};
    struct Case {
        const char* what;
        int before[6]; // max HP, STR, DEF, AGL, MAG, COM-LV
        int growth;
        int after[6];
    };
    // The caps are 200 for max HP, 50 for STR, DEF, AGL and MAG, and 25 for COM-LV. A value
    // exactly at its cap can still be lowered: 200 - 4 = 196. At the bottom -32767 - 32768 is held
    // at -32768, while 50 - 32768 = -32718 still fits.
    const Case cases[] = {
        {"above the caps: kept", {300, 60, 51, 80, 79, 28}, 5, {300, 60, 51, 80, 79, 28}},
        {"at the top of the field: kept",
         {32767, 32767, 32767, 32767, 32767, 32767},
         32767,
         {32767, 32767, 32767, 32767, 32767, 32767}},
        {"under the caps: grows", {150, 20, 0, -40, 44, 10}, 5, {155, 25, 5, -35, 49, 15}},
        {"near the caps: stops there", {198, 48, 49, 47, 50, 24}, 5, {200, 50, 50, 50, 50, 25}},
        {"a large field from under the caps", {0, 0, 10, 49, 50, 25}, 32767, {200, 50, 50, 50, 50, 25}},
        {"a negative field lowers a value under the cap",
         {200, 50, 10, 0, -3, 25},
         -4,
         {196, 46, 6, -4, -7, 21}},
        {"a negative field stops at the bottom of the field",
         {-32768, -32767, -30000, 0, 50, 25},
         -32768,
         {-32768, -32768, -32768, -32768, -32718, -32743}},
        {"a negative field leaves a value above the cap",
         {300, 60, 51, 80, 79, 28},
         -4,
         {300, 60, 51, 80, 79, 28}},
    };
    // A level costs 10 and the enemy is worth 10, so each case gives exactly one level-up and ends
    // with 0 experience.
    Items().SetField(YFQmItemDatabase::kJewel, 4, 27, 10);
    U(0).m_onField = 1;
    U(0).m_jewel = 4;
    U(0).m_maxMp = 60;
    ScriptedRolls rolls;
    for (const Case& c : cases) {
        for (int k = 0; k < 6; ++k) {
            Items().SetField(YFQmItemDatabase::kJewel, 4, stats[k].field, c.growth);
            U(0).*stats[k].value = static_cast<int16_t>(c.before[k]);
        }
        U(0).m_hp = 1;
        U(0).m_mp = 0;
        m_field.SetJewelExp(4, 0);
        // The same enemy is brought back to life for each case so that it can be killed again.
        U(18).m_alive = 1;
        U(18).m_expValue = 10;
        U(18).m_hp = 1;
        rolls.Add({99});
        m_field.ApplyDamage(18, 1);
        ASSERT_EQ(m_field.GetJewelExp(4), 0) << c.what << ": one level-up, nothing left over";
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(U(0).*stats[k].value, c.after[k]) << c.what << ", " << stats[k].name;
        EXPECT_EQ(U(0).m_hp, U(0).m_maxHp) << c.what;
        EXPECT_EQ(U(0).m_mp, 60) << c.what;
    }
}

TEST_F(DamageTest, SecondAttacks) {
    Weapon(0, 4, {{15, 1}});
    struct Case {
        int attackerAgl, defenderAgl;
        bool twice;
    };
    // 21 against 10 is enough for a second attack and 20 against 10 is not, so the limit itself
    // does not count.
    for (const Case& c : {Case{21, 10, true}, Case{20, 10, false}, Case{5, 30, false}}) {
        U(0).m_agl = static_cast<int16_t>(c.attackerAgl);
        U(18).m_agl = static_cast<int16_t>(c.defenderAgl);
        EXPECT_EQ(m_field.CanAttackTwice(0, 18), c.twice) << c.attackerAgl;
    }
    U(0).m_agl = 30;
    U(3).m_agl = 10;
    // AGL 30 against 10 would be enough, but the defender's skill 2 prevents it. The attacker's
    // skill 1 then overrides both that and an AGL of 0, yet without a weapon there is no second
    // attack.
    U(3).m_skills[0] = 2;
    EXPECT_FALSE(m_field.CanAttackTwice(0, 3));
    U(0).m_skills[0] = 1;
    U(0).m_agl = 0;
    EXPECT_TRUE(m_field.CanAttackTwice(0, 3));
    U(0).m_weapon = 0;
    EXPECT_FALSE(m_field.CanAttackTwice(0, 3));
    EXPECT_FALSE(m_field.CanAttackTwice(0, 36));
}

TEST_F(DamageTest, CounterAttacks) {
    Place(0, 10, 10);
    Place(18, 11, 10);
    Weapon(18, 4, {{15, 1}});
    EXPECT_TRUE(m_field.CanCounterAttack(18, 0));
    U(18).m_guarding = 1;
    EXPECT_FALSE(m_field.CanCounterAttack(18, 0));
    U(18).m_guarding = 0;
    U(18).m_states[YFQmUnitParam::kSleep].m_flag = 1;
    EXPECT_FALSE(m_field.CanCounterAttack(18, 0));
    U(18).m_states[YFQmUnitParam::kSleep].m_flag = 0;
    // The attacker is now two cells away, out of reach for a weapon with range 1.
    m_field.MoveUnit(0, 13, 10);
    EXPECT_FALSE(m_field.CanCounterAttack(18, 0));
    Weapon(18, 30, {{15, 2}});
    m_field.MoveUnit(0, 12, 10);
    EXPECT_FALSE(m_field.CanCounterAttack(18, 0)); // guns never strike back
    // A large attacker is reached on any of its cells.
    Weapon(18, 4, {{15, 1}});
    U(0).m_large = 1;
    // The position (12, 8) is one column and two rows away from the defender, too far for range 1,
    // so the reach is found through another cell of the large unit.
    m_field.MoveUnit(0, 12, 8);
    EXPECT_TRUE(m_field.CanCounterAttack(18, 0));
    EXPECT_FALSE(m_field.CanCounterAttack(18, 40));
}

TEST_F(DamageTest, ForecastLeavesOutCriticalsAndAntiDragon) {
    Weapon(0, 4, {{2, 3}, {8, 1}, {9, 1}, {13, 20}, {14, 90}, {15, 1}});
    U(0).m_str = 20;
    U(0).m_weaponKind = 0;
    U(18).m_def = 4;
    U(18).m_agl = 95;
    U(18).m_large = 1;
    Armor(18, 3, {{8, 6}});
    int damage = -1, hit = -1, critical = -1;
    m_field.ForecastAttack(0, 18, &damage, &hit, &critical);
    // Opposed attributes double the 19, but field 9 does not count against the large defender
    // here, as it would in a real attack.
    EXPECT_EQ(damage, (23 - 4) * 2);
    // 90 less an evasion of 95 would be -5 and is shown as 0.
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(critical, 30); // own kind 0 equals weapon kind 0
    U(18).m_guarding = 1;
    m_field.ForecastAttack(0, 18, &damage, &hit, &critical);
    // Guarding halves the 38.
    EXPECT_EQ(damage, 19);
    int untouched = -7;
    // A slot outside the field leaves all three outputs unwritten, so a caller has to set them
    // beforehand.
    m_field.ForecastAttack(0, 36, &untouched, &untouched, &untouched);
    EXPECT_EQ(untouched, -7);
}

} // namespace
