#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules2_fixture.h"

namespace {

using yf::test::ScriptedRolls;
using yf::test::SpellFieldTest;
namespace act = yf::computer_action;

// Enemy commander 18 at (10, 10) with a melee weapon; nobody else on the field yet.
class ComputerTest : public SpellFieldTest {
protected:
    void SetUp() override {
        SpellFieldTest::SetUp();
        m_field.InitSpecialTable();
        Place(18, 10, 10);
        Weapon(18, 5, {{14, 100}, {15, 1}});
        U(18).m_moved = 0;
    }
    void SetType(int unit, const char* type) {
        std::memset(U(unit).m_unitType, 0, sizeof(U(unit).m_unitType));
        std::strcpy(U(unit).m_unitType, type);
    }
    // An action chosen with exactly these rolls.
    int Action(int unit, std::initializer_list<int> rolls = {}) {
        ScriptedRolls scripted;
        scripted.Add(rolls);
        const int chosen = m_field.ChooseComputerAction(unit);
        EXPECT_EQ(scripted.Left(), 0u) << "rolls left over";
        return chosen;
    }
};

TEST_F(ComputerTest, TheNextUnitIsTheHighestWaitingSlotOrItsThreatenedCommander) {
    for (int i = 0; i < 36; ++i)
        U(i).m_acted = 1;
    EXPECT_EQ(m_field.PickNextActingUnit(), -1);
    Place(19, 20, 20);
    U(19).m_acted = 0;
    U(20).m_acted = 0; // not on the field
    EXPECT_EQ(m_field.PickNextActingUnit(), 19);
    U(18).m_acted = 0;
    EXPECT_EQ(m_field.PickNextActingUnit(), 19);
    Place(0, 10, 11);
    EXPECT_EQ(m_field.PickNextActingUnit(), 18);
}

TEST_F(ComputerTest, ActionRulesInOrder) {
    EXPECT_EQ(m_field.ChooseComputerAction(36), act::kDefence);
    Place(0, 10, 11);
    EXPECT_EQ(Action(0), act::kNothing); // the player commands its own units
    U(0).m_states[YFQmUnitParam::kConfusion].m_flag = 1;
    EXPECT_NE(Action(0), act::kNothing);
    EXPECT_EQ(Action(18), act::kAttack);
    U(18).m_behaviour = 2; // moves before it acts, target or not
    EXPECT_EQ(Action(18), act::kMove);
    U(18).m_moved = 1;
    EXPECT_EQ(Action(18), act::kAttack);
    // Waiting: it defends until damage ends the wait.
    m_field.SetWaitTurns(18, 3);
    EXPECT_EQ(Action(18), act::kDefence);
    m_field.ApplyDamage(18, 1);
    EXPECT_EQ(Action(18), act::kAttack);
    U(18).m_acted = 1;
    EXPECT_EQ(Action(18), act::kNothing);
    // Nothing in reach: move, or defend once moved.
    U(18).m_acted = 0;
    m_field.MoveUnit(0, 20, 20);
    EXPECT_EQ(Action(18), act::kDefence);
    U(18).m_moved = 0;
    U(18).m_behaviour = 0;
    EXPECT_EQ(Action(18), act::kMove);
}

TEST_F(ComputerTest, OwnTechniqueNeedsFullMpAndLargeUnitsRollForTheirBreath) {
    SetType(18, "rif");
    U(18).m_weapon = 0;
    U(18).m_moved = 1;
    Place(0, 10, 12); // on a line of technique 26 around the unit
    U(18).m_mp = 4;
    EXPECT_EQ(Action(18), act::kDefence);
    U(18).m_mp = 5;
    EXPECT_EQ(Action(18), act::kSpecial);
    Place(19, 12, 10); // an own unit in the area
    EXPECT_EQ(Action(18), act::kDefence);

    SetType(18, "dragon");
    U(18).m_large = 1;
    U(18).m_attribute = 2;
    m_field.MoveUnit(18, 20, 10);
    m_field.MoveUnit(0, 21, 8); // in the band toward smaller y
    U(18).m_mp = 2;
    EXPECT_EQ(Action(18, {79}), act::kSpecial);
    EXPECT_EQ(Action(18, {80}), act::kDefence);
    int x = -1, y = -1;
    EXPECT_TRUE(m_field.ChooseComputerSpecial(18, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 9);
    U(18).m_mp = 1;
    EXPECT_EQ(Action(18), act::kDefence);
}

TEST_F(ComputerTest, AHealerHelpsAWoundedCommanderWithoutARoll) {
    Place(19, 12, 10);
    U(19).m_behaviour = 6;
    U(19).m_magicCapable = 1;
    U(19).m_mp = 5;
    U(19).m_moved = 1;
    const int slots[10] = {0, 0, 0, 7, 0, 0, 0, 0, 0, 0};
    m_field.SetSpellSlots(slots, 19);
    U(18).m_hp = 6; // of 30: not below a fifth
    EXPECT_EQ(Action(19), act::kDefence);
    EXPECT_EQ(m_field.GetComputerSpellChoice(), -1);
    U(18).m_hp = 5;
    EXPECT_EQ(Action(19), act::kMagic);
    EXPECT_EQ(m_field.GetComputerSpellChoice(), 3);
    int x = -1, y = -1;
    EXPECT_TRUE(m_field.ChooseComputerSpellTarget(19, 7, &x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    // Nobody wounded: the healer aims at its own cell.
    U(18).m_hp = 30;
    EXPECT_TRUE(m_field.ChooseComputerSpellTarget(19, 7, &x, &y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 10);
    // Nobody ailing: the cure finds no target and the unit is done.
    U(19).m_acted = 0;
    EXPECT_FALSE(m_field.ChooseComputerSpellTarget(19, 10, &x, &y));
    EXPECT_TRUE(m_field.HasActed(19) && m_field.HasMoved(19));
    U(18).m_poisoned = 1;
    EXPECT_TRUE(m_field.ChooseComputerSpellTarget(19, 10, &x, &y));
    EXPECT_EQ(x, 10);
}

TEST_F(ComputerTest, AttackSpellsRollTheirSlotChance) {
    U(18).m_behaviour = 6;
    U(18).m_magicCapable = 1;
    U(18).m_mp = 5;
    const int slots[10] = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    m_field.SetSpellSlots(slots, 18);
    Place(0, 10, 11);
    // Slot 0 below 50, slot 2 below 43; unlucky rolls fall back to the weapon.
    EXPECT_EQ(Action(18, {50, 43}), act::kAttack);
    EXPECT_EQ(m_field.GetComputerSpellChoice(), -1);
    EXPECT_EQ(Action(18, {50, 42}), act::kMagic);
    EXPECT_EQ(m_field.GetComputerSpellChoice(), 2);
    EXPECT_EQ(Action(18, {49}), act::kMagic);
    EXPECT_EQ(m_field.GetComputerSpellChoice(), 0);
    // An own-technique unit gets 30 on slot 0.
    SetType(18, "sod");
    U(18).m_mp = 4;
    EXPECT_EQ(Action(18, {30, 27}), act::kAttack);
}

TEST_F(ComputerTest, TheSpellAreaHitsTheMostEnemiesAndNoFriend) {
    for (auto [slot, x, y] : {std::tuple{0, 13, 10}, {1, 14, 10}, {2, 13, 11}})
        Place(slot, x, y);
    Place(19, 14, 11);
    int x = -1, y = -1;
    EXPECT_TRUE(m_field.ChooseComputerSpellTarget(18, 2, &x, &y));
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 10);
    // A friend beside the best cell moves the choice to the next best one.
    m_field.MoveUnit(19, 13, 9);
    EXPECT_TRUE(m_field.ChooseComputerSpellTarget(18, 2, &x, &y));
    EXPECT_EQ(x, 13); // two enemies; (14, 10) with as many comes later
    EXPECT_EQ(y, 11);
    // No enemy within reach: no target, and the unit is done.
    m_field.MoveUnit(0, 25, 25);
    m_field.MoveUnit(1, 25, 26);
    m_field.MoveUnit(2, 25, 27);
    U(18).m_moved = U(18).m_acted = 0;
    EXPECT_FALSE(m_field.ChooseComputerSpellTarget(18, 2, &x, &y));
    EXPECT_TRUE(m_field.HasActed(18) && m_field.HasMoved(18));
}

TEST_F(ComputerTest, TheAttackTargetIsTheLastInScanOrder) {
    Place(0, 9, 10);
    Place(1, 11, 10);
    int target = -1;
    EXPECT_TRUE(m_field.FindComputerAttackTarget(18, &target));
    EXPECT_EQ(target, 1);
    U(18).m_states[YFQmUnitParam::kFear].m_flag = 1;
    EXPECT_FALSE(m_field.FindComputerAttackTarget(18, &target));
    U(18).m_states[YFQmUnitParam::kFear].m_flag = 0;
    U(18).m_weapon = 0;
    EXPECT_FALSE(m_field.FindComputerAttackTarget(18, &target));
}

TEST_F(ComputerTest, BehaviourEightLeavesTheZoneOfControl) {
    U(18).m_behaviour = 8;
    Place(0, 10, 11);
    int x = -1, y = -1;
    EXPECT_TRUE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    EXPECT_EQ(x, 13); // three steps away, the last such cell in scan order
    EXPECT_EQ(y, 10);
    // Walled in beside the enemy: it defends.
    for (auto [wx, wy] : {std::pair{10, 9}, {11, 10}, {9, 10}})
        Grid().SetTerrain(wx, wy, 3);
    EXPECT_FALSE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    EXPECT_TRUE(m_field.HasMoved(18));
}

TEST_F(ComputerTest, BehaviourThreeStaysAndBehaviourZeroWalksToTheGoal) {
    Place(0, 20, 20);
    U(18).m_targetUnit = 0;
    U(18).m_behaviour = 3;
    int x = -1, y = -1;
    EXPECT_FALSE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    EXPECT_TRUE(m_field.HasMoved(18));
    U(18).m_behaviour = 0;
    EXPECT_TRUE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    EXPECT_EQ(x, 12); // squared distance 145, the later of the two such cells
    EXPECT_EQ(y, 11);
    // Within reach of an attack cell it takes the one leaving the fewest points.
    m_field.MoveUnit(0, 12, 12);
    EXPECT_TRUE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    EXPECT_EQ(std::abs(x - 12) + std::abs(y - 12), 1);
    EXPECT_EQ(std::abs(x - 10) + std::abs(y - 10), 3);
    // Afraid: no move.
    U(18).m_states[YFQmUnitParam::kFear].m_flag = 1;
    EXPECT_FALSE(m_field.ChooseComputerMoveTarget(18, &x, &y));
}

TEST_F(ComputerTest, TechniqueTargetsOfTypedUnits) {
    int x = -1, y = -1;
    SetType(18, "wic"); // lines of technique 24, tried toward -x, +x, -y, +y
    Place(0, 10, 13);
    EXPECT_TRUE(m_field.ChooseComputerSpecial(18, &x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 11);
    Place(1, 7, 10);
    EXPECT_TRUE(m_field.ChooseComputerSpecial(18, &x, &y));
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 10);
    Place(19, 6, 10); // a friend on that line
    EXPECT_TRUE(m_field.ChooseComputerSpecial(18, &x, &y));
    EXPECT_EQ(y, 11);

    // Technique 25 seeks an enemy commander not of water.
    SetType(18, "dov");
    U(0).m_attribute = 5;
    EXPECT_FALSE(m_field.ChooseComputerSpecial(18, &x, &y));
    Place(3, 12, 12);
    EXPECT_TRUE(m_field.ChooseComputerSpecial(18, &x, &y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 12);

    // Techniques 27 and 28 take the centre whose two-step area holds the most enemies.
    SetType(18, "sod");
    EXPECT_TRUE(m_field.ChooseComputerSpecial(18, &x, &y));
    // The first centre reaching both (10, 13) and (12, 12) but not the user itself at (10, 10).
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    SetType(18, "nobody");
    EXPECT_FALSE(m_field.ChooseComputerSpecial(18, &x, &y));
}

TEST_F(ComputerTest, ChargersWithFullMpCloseInForTheirTechnique) {
    SetType(18, "gim");
    Place(0, 10, 11);
    int x = -1, y = -1;
    U(18).m_mp = 4; // an ordinary unit beside its target stays and attacks
    EXPECT_FALSE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    U(18).m_mp = 5;
    // The farthest free cell outside the zone of control still within 3 of the enemy.
    EXPECT_TRUE(m_field.ChooseComputerMoveTarget(18, &x, &y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 11);
}

TEST_F(ComputerTest, BehaviourTenNeverUsesItsWeapon) {
    U(18).m_behaviour = 10;
    Place(0, 10, 11);
    EXPECT_EQ(Action(18), act::kMove);
    U(18).m_moved = 1;
    EXPECT_EQ(Action(18), act::kDefence);
    // Its spell slots get the higher base chance: 77 on slot 1.
    U(18).m_magicCapable = 1;
    U(18).m_mp = 5;
    const int slots[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    m_field.SetSpellSlots(slots, 18);
    EXPECT_EQ(Action(18, {76}), act::kMagic);
    EXPECT_EQ(m_field.GetComputerSpellChoice(), 1);
    EXPECT_EQ(Action(18, {77}), act::kDefence);
}

TEST_F(ComputerTest, SupportingQueries) {
    Place(19, 12, 10);
    Place(0, 12, 11);
    int same = -1;
    EXPECT_TRUE(m_field.UnitOnCellSide(18, 12, 10, &same));
    EXPECT_EQ(same, 1);
    EXPECT_TRUE(m_field.UnitOnCellSide(18, 12, 11, &same));
    EXPECT_EQ(same, 0);
    EXPECT_FALSE(m_field.UnitOnCellSide(18, 40, 40, &same));
    EXPECT_TRUE(m_field.HasAdjacentEnemy(19));
    EXPECT_FALSE(m_field.HasAdjacentEnemy(18));
    EXPECT_TRUE(m_field.HasAdjacentEnemyAt(18, 11, 11));
    // Command range: COM-LV 1 of the commander.
    EXPECT_TRUE(m_field.IsWithinCommandRange(18, 40, 40));
    EXPECT_TRUE(m_field.IsWithinCommandRange(19, 11, 10));
    EXPECT_FALSE(m_field.IsWithinCommandRange(19, 12, 10));
    EXPECT_FALSE(m_field.IsWithinCommandRange(19, 40, 10));
    EXPECT_TRUE(m_field.IsFreeOfAilments(19));
    U(19).m_states[YFQmUnitParam::kSleep].m_flag = 1;
    EXPECT_TRUE(m_field.IsFreeOfAilments(19));
    U(19).m_states[YFQmUnitParam::kFear].m_flag = 1;
    EXPECT_FALSE(m_field.IsFreeOfAilments(19));
    EXPECT_FALSE(m_field.IsFreeOfAilments(36));
    SetType(19, "gim");
    EXPECT_TRUE(m_field.HasOwnTechnique(19));
    EXPECT_TRUE(m_field.UnitTypeIs(19, "gim"));
    EXPECT_FALSE(m_field.UnitTypeIs(19, "gi"));
}

} // namespace
