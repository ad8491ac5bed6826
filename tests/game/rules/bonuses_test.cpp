/*
 * Checks how skills, equipment, class, attribute, the stage and the commander add up to a unit's
 * stat bonuses and movement. The tests set the sources on a few units and compare the getters with
 * sums written out term by term. Much of a subordinate's result runs through its commander, so
 * many tests change slot 0 or 18 and then read slot 1 or 19. Positions matter too, because the
 * command bonus stops beyond a range.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "field_fixture.h"

namespace {

using yf::test::FieldTest;

using SkillTest = FieldTest;

TEST_F(SkillTest, OnlyThePlayersCommandersHaveSkills) {
    U(0).m_skills[1] = 11;
    U(1).m_skills[1] = 11;
    U(18).m_skills[1] = 11;
    EXPECT_TRUE(m_field.HasSkill(0, 11));
    EXPECT_FALSE(m_field.HasSkill(0, 0)); // empty slots hold 0
    EXPECT_FALSE(m_field.HasSkill(1, 11));
    EXPECT_FALSE(m_field.HasSkill(18, 11));
    EXPECT_FALSE(m_field.HasSkill(36, 11));
    // A subordinate whose slots hold skill 11 moves like its commander.
    Place(0, 5, 5);
    Place(1, 6, 5);
    EXPECT_EQ(m_field.GetMoveRange(1), 3 + 2);
    // Unit 1 still holds skill 11 itself, yet drops back to 3: the extra 2 came through its
    // commander.
    U(0).m_skills[1] = 0;
    EXPECT_EQ(m_field.GetMoveRange(1), 3);
}

TEST_F(SkillTest, SetUnitSkillsKeepsSlotsForOutOfRangeValues) {
    const int first[5] = {1, 2, 3, 4, 6};
    m_field.SetUnitSkills(0, first);
    // 17 and -1 are refused, so their slots keep the earlier 2 and 3, while 16 is still accepted.
    const int next[5] = {3, 17, -1, 5, 16};
    m_field.SetUnitSkills(0, next);
    int out[5] = {};
    m_field.GetUnitSkills(0, out);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{3, 2, 3, 5, 16}));
    int untouched[5] = {9, 9, 9, 9, 9};
    m_field.GetUnitSkills(36, untouched);
    EXPECT_EQ(untouched[0], 9);
}

TEST_F(SkillTest, SkillNames) {
    char name[20];
    m_field.GetSkillName(0, name);
    EXPECT_STREQ(name, "\x96\xB3\x82\xB5"); // "無し"
    for (int id = 1; id <= 16; ++id) {
        m_field.GetSkillName(id, name);
        EXPECT_GT(std::strlen(name), 0u) << id;
    }
    std::memset(name, 'x', sizeof(name));
    m_field.GetSkillName(17, name);
    m_field.GetSkillName(-1, name);
    EXPECT_EQ(name[0], 'x');
}

// Each commander has its subordinate within command range: 19 stands one cell from 18, and 1 three
// cells from 0.
class BonusTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        Place(18, 10, 10);
        Place(19, 11, 10);
        Place(0, 10, 20);
        Place(1, 13, 20);
    }
};

TEST_F(BonusTest, EnemiesGetOnlyTheCommandBonus) {
    U(18).m_comLv = 10;
    // Hits, a shared class and a weapon would each raise a player's unit; on the enemy side only
    // the commander's 10 may remain.
    U(19).m_hitsTaken = 5;
    U(19).m_class = U(18).m_class = 3;
    Weapon(19, 11, {{2, 5}, {3, 5}, {4, 5}, {5, 5}});
    for (auto bonus : {&YFQmBattleField::GetStrBonus, &YFQmBattleField::GetDefBonus,
                       &YFQmBattleField::GetAglBonus, &YFQmBattleField::GetMagBonus})
        EXPECT_EQ((m_field.*bonus)(19), 10);
    EXPECT_EQ(m_field.GetStrBonus(18), 0);
}

TEST_F(BonusTest, SkillTwelveMovesStrengthToAgility) {
    U(0).m_class = 3;
    U(0).m_attribute = 2;
    U(0).m_skills[0] = 12;
    // Strength adds effect 2 and agility effect 4 from all three pieces. Effect 8 names an
    // attribute and, as it matches the unit's, adds 2 to strength. The totals are -4 and 16, so a
    // bonus can be negative.
    Weapon(0, 12, {{2, 4}, {4, 1}, {8, 2}});
    Armor(0, 3, {{4, 2}});
    Accessory(0, 2, {{4, 3}});
    EXPECT_EQ(m_field.GetStrBonus(0), -10 + 4 + 2);
    EXPECT_EQ(m_field.GetAglBonus(0), 10 + 1 + 2 + 3);
}

TEST_F(BonusTest, CommandRangeGrowsWithTheTotal) {
    // Subordinate 1 stands 3 cells from commander 0.
    U(0).m_comLv = 7;
    EXPECT_EQ(m_field.GetCommandBonus(1), 7);
    U(1).m_x = 16; // 6 cells: out of range 5
    EXPECT_EQ(m_field.GetCommandBonus(1), 0);
    struct Case {
        int total, distance, bonus;
    };
    // The pairs sit on the edges of the range: 6 cells from a total of 8, 7 from 15 and 8 from 22.
    // Inside it the bonus is the whole total, outside it nothing.
    for (const Case& c :
         {Case{8, 6, 8}, Case{14, 7, 0}, Case{15, 7, 15}, Case{21, 8, 0}, Case{22, 8, 22}, Case{22, 9, 0}}) {
        U(0).m_comLv = static_cast<int16_t>(c.total);
        U(1).m_x = static_cast<int16_t>(10 + c.distance);
        EXPECT_EQ(m_field.GetCommandBonus(1), c.bonus) << c.total << "/" << c.distance;
    }
    // The commander's equipment counts toward the total.
    U(0).m_comLv = 5;
    U(1).m_x = 13;
    Accessory(0, 6, {{7, 2}});
    EXPECT_EQ(m_field.GetCommandBonus(1), 7);
}

TEST_F(BonusTest, ALargeSubordinateMeasuresFromItsCentre) {
    U(19).m_large = 1;
    U(18).m_comLv = 1;
    // The body that starts at (10, 10) has its centre at (11, 11), the commander's own cell, so
    // the distance is 0.
    U(18).m_x = 11;
    U(18).m_y = 11;
    U(19).m_x = 10;
    U(19).m_y = 10;
    EXPECT_EQ(m_field.GetCommandBonus(19), 1);
    U(19).m_x = 4; // centre (5, 11): 6 cells away
    EXPECT_EQ(m_field.GetCommandBonus(19), 0);
}

TEST_F(BonusTest, ACharmedOrDeadCommanderGivesNoBonusAndLeavesOneCell) {
    U(0).m_comLv = 10;
    U(0).m_states[YFQmUnitParam::kCharm].m_flag = 1;
    EXPECT_EQ(m_field.GetCommandBonus(1), 0);
    EXPECT_EQ(m_field.GetMoveRange(1), 1);
    // Charm is lifted first so that death alone has to give the same result.
    U(0).m_states[YFQmUnitParam::kCharm].m_flag = 0;
    U(0).m_alive = 0;
    EXPECT_EQ(m_field.GetCommandBonus(1), 0);
    EXPECT_EQ(m_field.GetMoveRange(1), 1);
}

TEST_F(BonusTest, ConfusedOrAfraidCommandersMoveOne) {
    Accessory(0, 5, {{6, 1}});
    // A commander's range leaves out its equipment bonus, 3 + 1, while the subordinate's range
    // below already contains it.
    EXPECT_EQ(m_field.GetMoveRange(0) + m_field.GetMoveBonus(0), 4);
    EXPECT_EQ(m_field.GetMoveRange(1), 4);
    U(0).m_states[YFQmUnitParam::kConfusion].m_flag = 1;
    EXPECT_EQ(m_field.GetMoveRange(0), 1);
    EXPECT_EQ(m_field.GetMoveBonus(0), 0);
    EXPECT_EQ(m_field.GetMoveRange(1), 1);
    U(0).m_states[YFQmUnitParam::kConfusion].m_flag = 0;
    U(0).m_states[YFQmUnitParam::kFear].m_flag = 1;
    EXPECT_EQ(m_field.GetMoveRange(1), 1); // the afraid commander passes on its 1 and no bonus
    EXPECT_EQ(m_field.GetMoveBonus(1), 0);
}

TEST_F(BonusTest, FavouredStatAfterFiveHitsAndTheClassTerm) {
    U(0).m_favouredStat = 2;
    U(0).m_hitsTaken = 4;
    EXPECT_EQ(m_field.GetAglBonus(0), 0);
    U(0).m_hitsTaken = 5;
    EXPECT_EQ(m_field.GetAglBonus(0), 2);
    EXPECT_EQ(m_field.GetStrBonus(0), 0);
    // A subordinate of its commander's class gets +2 besides the command bonus.
    U(0).m_comLv = 1;
    U(0).m_class = U(1).m_class = 1;
    EXPECT_EQ(m_field.GetDefBonus(1), 1 + 2);
    U(1).m_attribute = 4;
    // Effect 8 names attribute 4, which unit 1 has, and so adds a fixed 2, not 4.
    Armor(1, 7, {{3, 3}, {8, 4}});
    EXPECT_EQ(m_field.GetDefBonus(1), 1 + 2 + 3 + 2);
}

TEST_F(BonusTest, StageSituationAndComLvSkills) {
    U(0).m_attribute = 3; // wind
    U(0).m_skills[0] = 7;
    U(0).m_skills[1] = 8;
    EXPECT_EQ(m_field.GetComLvBonus(0), 1); // indoors: skill 8
    m_field.SetStageSituation(1, 2, 1);     // plain, evening, fine
    EXPECT_EQ(m_field.GetTimeWord(), 1);
    EXPECT_EQ(m_field.GetStrBonus(0), 2);
    EXPECT_EQ(m_field.GetMagBonus(0), 2);
    EXPECT_EQ(m_field.GetComLvBonus(0), 1); // outdoors: skill 7
    // Skill 8 is still held, so the drop to 0 shows that it counts only indoors.
    U(0).m_skills[0] = 0;
    EXPECT_EQ(m_field.GetComLvBonus(0), 0);
    EXPECT_EQ(m_field.GetComLvBonus(1), 0);
    m_field.SetStageSituation(0, 3, 0);
    EXPECT_EQ(m_field.GetTimeWord(), 2);
    U(0).m_attribute = 6; // dark at night
    EXPECT_EQ(m_field.GetDefBonus(0), 2);
}

TEST_F(BonusTest, MoveClass) {
    EXPECT_EQ(m_field.GetMoveClass(0), 0);
    Accessory(0, 7, {{16, 1}});
    EXPECT_EQ(m_field.GetMoveClass(0), 2);
    // Size outranks the accessory, which is still worn.
    U(0).m_large = 1;
    EXPECT_EQ(m_field.GetMoveClass(0), 1);
}

TEST_F(BonusTest, OutOfRangeUnitsAndBrokenCommanderLinksGiveNothing) {
    for (int slot : {-1, 36}) {
        EXPECT_EQ(m_field.GetStrBonus(slot), 0);
        EXPECT_EQ(m_field.GetCommandBonus(slot), 0);
        EXPECT_EQ(m_field.GetMoveRange(slot), 0);
        EXPECT_EQ(m_field.GetMoveClass(slot), 0);
    }
    // A record naming a commander outside the slots, or two units naming each other.
    U(1).m_commander = 200;
    EXPECT_EQ(m_field.GetCommandBonus(1), 0);
    EXPECT_EQ(m_field.GetMoveRange(1), 1);
    // With each unit naming the other there is no real commander to follow, so the lookup must end
    // and leave one cell.
    U(1).m_commander = 2;
    U(2).m_commander = 1;
    EXPECT_EQ(m_field.GetMoveRange(1), 1);
}

} // namespace
