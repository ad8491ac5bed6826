// The learned spells and skills of a unit record: reading, the sorted written form, learning
// and forgetting with their refusals, and the description lines.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_state.h"
#include "game/rules/battle_field.h"
#include "screens/party/learned_lists.h"

namespace {

using Ids = std::vector<int32_t>;

// Checks the functions that read and rewrite a unit's ten spell slots and five skill slots, using
// the battle field of the shared battle state. Spells() and Skills() write raw slots without going
// through the learning functions, so a test can start from gaps, repeats and ids that are no
// spell. SpellSlots() reads the slots back raw, while Learned() shows what GetLearnedMagic makes
// of them. The battle objects outlive each test, so SetUp creates them only if they do not exist
// yet, and the unit's slots are cleared both before and after.
class LearnedListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!YFQmBattleState::Instance().IsCreated()) {
            ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
        }
        field = YFQmBattleState::Instance().BattleField();
        Spells({});
        Skills({});
    }
    void TearDown() override {
        Spells({});
        Skills({});
    }
    void Spells(std::vector<int> slots) {
        // The field gets a bare pointer, so the list is brought to exactly ten entries first: a
        // short one is filled with 0, the empty slot, and a longer one is cut.
        slots.resize(10, 0);
        ASSERT_TRUE(field->SetSpellSlots(slots.data(), kUnit));
    }
    void Skills(std::vector<int> slots) {
        slots.resize(5, 0);
        // The unit comes first here, but last in the spell slot calls.
        field->SetUnitSkills(kUnit, slots.data());
    }
    std::vector<int> SpellSlots() const {
        std::vector<int> slots(10);
        field->GetSpellSlots(slots.data(), kUnit);
        return slots;
    }
    Ids Learned() const {
        Ids ids;
        GetLearnedMagic(field, kUnit, &ids);
        return ids;
    }

    static constexpr int32_t kUnit = 5;
    YFQmBattleField* field = nullptr;
};

TEST_F(LearnedListsTest, ListsInSlotOrderAndWritesSorted) {
    Spells({5, 0, 3, 0, 25, 3});
    EXPECT_EQ(Learned(), (Ids{5, 3, 3})); // 25 is no spell; a repeated id stands twice
    ASSERT_EQ(LearnMagic(field, kUnit, 1), 1);
    // Learning writes back the list as read plus the new id: {5, 3, 3} and 1 become 1, 3, 3, 5,
    // the gaps close up, and the 25 is gone from the slots.
    EXPECT_EQ(SpellSlots(), (std::vector<int>{1, 3, 3, 5, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(ForgetMagic(field, kUnit, 3), 1); // one occurrence only
    EXPECT_EQ(Learned(), (Ids{1, 3, 5}));
    // Six skills written keep the five smallest.
    ASSERT_EQ(SetLearnedSkills(field, kUnit, Ids{9, 2, 7, 4, 1, 3}), 1);
    Ids skills;
    ASSERT_EQ(GetLearnedSkills(field, kUnit, &skills), 1);
    // Sorted, the six are 1, 2, 3, 4, 7, 9; the 9 finds no slot and is dropped, yet the call
    // returns 1.
    EXPECT_EQ(skills, (Ids{1, 2, 3, 4, 7}));
}

TEST_F(LearnedListsTest, RefusalsChangeNothing) {
    Spells({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::vector<int> full = SpellSlots();
    EXPECT_EQ(LearnMagic(field, kUnit, 4), kLearnAlreadyKnown); // known before full
    EXPECT_EQ(LearnMagic(field, kUnit, 11), kLearnFull);
    EXPECT_EQ(SpellSlots(), full);
    EXPECT_EQ(ForgetMagic(field, kUnit, 12), kLearnNotLearned);
    Skills({1, 2, 3, 4, 5});
    EXPECT_EQ(LearnSkill(field, kUnit, 6), kLearnFull);
    // Skills keep the same order of refusals as spells: 2 is reported as known although all five
    // slots are taken.
    EXPECT_EQ(LearnSkill(field, kUnit, 2), kLearnAlreadyKnown);
    EXPECT_EQ(ForgetSkill(field, kUnit, 9), kLearnNotLearned);
    Ids ids;
    // Both numbers lie outside the unit range, one below it and one above, and each of the eight
    // calls must refuse them.
    for (const int32_t unit : {-1, 36}) {
        EXPECT_EQ(GetLearnedMagic(field, unit, &ids), -1);
        EXPECT_EQ(SetLearnedMagic(field, unit, ids), -1);
        EXPECT_EQ(GetLearnedSkills(field, unit, &ids), -1);
        EXPECT_EQ(SetLearnedSkills(field, unit, ids), -1);
        EXPECT_EQ(LearnMagic(field, unit, 1), -1);
        EXPECT_EQ(ForgetMagic(field, unit, 1), -1);
        EXPECT_EQ(LearnSkill(field, unit, 1), -1);
        EXPECT_EQ(ForgetSkill(field, unit, 1), -1);
    }
}

TEST_F(LearnedListsTest, DescriptionsHaveTheirLineCountsForValidIds) {
    std::vector<std::string> lines;
    // Id 0 has a description although 0 marks an empty slot. Valid ids end at 19 for spells and at
    // 16 for skills.
    EXPECT_EQ(GetMagicDescription(0, &lines), 1);
    EXPECT_EQ(lines.size(), 7u);
    EXPECT_EQ(GetMagicDescription(20, &lines), -1);
    EXPECT_EQ(GetSkillDescription(16, &lines), 1);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(GetSkillDescription(17, &lines), -1);
}

} // namespace
