// The fixed tables of the battle actions: spell shapes to their selection, confirmation mode
// and log word; technique numbers to their shape class; the confirmation's banners; the
// animation scripts an outcome runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/anim_sub_states.h"
#include "battle/battle_action_steps.h"
#include "battle/target_confirm_sub_state.h"

namespace {

namespace act = yf::battle_action;
using act::Selection;

// A shape without a log word has a null pointer here, from which a std::string must not be built,
// so the full-width question mark takes its place.
std::string WordOf(const act::ShapeInfo& shape) {
    return shape.logWord ? shape.logWord : "？";
}

TEST(BattleActionTables, SpellShapesGiveTheirSelectionModeAndLogWord) {
    // shape and area are the inputs; effective is the number made from both, and the last three
    // columns are looked up by that number alone.
    struct Case {
        int32_t shape, area, effective;
        Selection selection;
        int32_t mode;
        const char* word;
    };
    // An area above 0 changes only shapes 0 and 1, by adding 100: shape 0 with area 2 becomes 100,
    // which picks a cell instead of a unit. Shape 6 with area 2 stays 6. Mode -1 goes with the
    // shapes that need no confirmation or have no selection.
    const Case cases[] = {
        {0, 0, 0, Selection::kUnit, 1, "１敵"},       {0, 2, 100, Selection::kCell, 1, "範囲敵"},
        {1, 0, 1, Selection::kUnit, 1, "１味方"},     {1, 1, 101, Selection::kCell, 1, "範囲味方"},
        {6, 0, 6, Selection::kUnit, 1, "範囲味方１"}, {6, 2, 6, Selection::kUnit, 1, "範囲味方１"},
        {2, 0, 2, Selection::kCell, 1, "一直線"},     {3, 3, 3, Selection::kAround, 2, "周辺"},
        {4, 0, 4, Selection::kAtOnce, -1, "？"},      {5, 1, 5, Selection::kAtOnce, -1, "？"},
        {7, 0, 7, Selection::kNone, -1, "？"},        {-1, 0, -1, Selection::kNone, -1, "？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + " area " + std::to_string(c.area));
        const int32_t effective = act::EffectiveSpellShape(c.shape, c.area);
        EXPECT_EQ(effective, c.effective);
        const act::ShapeInfo info = act::SpellShape(effective);
        EXPECT_EQ(info.selection, c.selection);
        EXPECT_EQ(info.confirmMode, c.mode);
        EXPECT_EQ(WordOf(info), c.word);
    }
}

// The class found here is what the next test turns into a selection, so both tables have to agree
// on the numbers.
TEST(BattleActionTables, TechniqueNumbersGiveTheirShapeClass) {
    // Index = technique number 0..31; -1: no class, the action ends with "cancel".
    const int32_t classes[] = {-1, 0, 100, 3,  2, 100, 3, 3, 7, 5, 0, 2,   0,   3, 3,  8,
                               1,  5, 4,   -1, 2, 2,   2, 2, 2, 0, 3, 100, 100, 2, -1, -1};
    for (int32_t n = 0; n < 32; ++n)
        EXPECT_EQ(act::SpecialShapeClass(n), classes[n]) << n;
    // A negative number lies before the start of the table and must give the same "no class"
    // answer as an unused one.
    EXPECT_EQ(act::SpecialShapeClass(-3), -1);
}

TEST(BattleActionTables, TechniqueClassesGiveTheirSelectionModeAndLogWord) {
    struct Case {
        int32_t shapeClass;
        Selection selection;
        int32_t mode;
        const char* word;
    };
    // Selection and log word are mostly those of the spells, but the modes differ: a unit has 3
    // instead of 1, a cell 0 instead of 1. Classes 6, 101, 9 and 99 come from none of the 32
    // technique numbers above; the first two still have entries, the others give no selection.
    const Case cases[] = {
        {0, Selection::kUnit, 3, "１敵"},       {1, Selection::kUnit, 3, "１味方"},
        {2, Selection::kCell, 0, "一直線"},     {100, Selection::kCell, 0, "範囲敵"},
        {3, Selection::kAround, 4, "自分周辺"}, {4, Selection::kAround, 4, "全味方"},
        {5, Selection::kAround, 4, "全敵"},     {7, Selection::kAround, 5, "？"},
        {8, Selection::kAround, 4, "全敵味方"}, {6, Selection::kUnit, 3, "範囲味方１"},
        {101, Selection::kCell, 0, "範囲味方"}, {9, Selection::kNone, -1, "？"},
        {99, Selection::kNone, -1, "？"},
    };
    for (const Case& c : cases) {
        const act::ShapeInfo info = act::SpecialShape(c.shapeClass);
        EXPECT_EQ(info.selection, c.selection) << c.shapeClass;
        EXPECT_EQ(info.confirmMode, c.mode) << c.shapeClass;
        EXPECT_EQ(WordOf(info), c.word) << c.shapeClass;
    }
}

TEST(BattleActionTables, ConfirmationBannersByMode) {
    struct Case {
        int32_t mode;
        const char* text;
        float x, y, width, height;
    };
    // Modes 0 and 6 share one banner, and the unknown mode 42 falls back to it too. Mode 7, with
    // nothing to select, has a box of its own size and place.
    const Case cases[] = {
        {0, "対象ユニットを選択してください。", 200, 16, 280, 40},
        {2, "対象ユニットを確認してください。左クリックで魔法を唱えます。", 200, 16, 500, 40},
        {5, "対象ユニットを確認してください。左クリックで特殊技を唱えます。", 200, 16, 500, 40},
        {6, "対象ユニットを選択してください。", 200, 16, 280, 40},
        {7, "対象ユニットがありません。", 260, 280, 280, 104},
        {42, "対象ユニットを選択してください。", 200, 16, 280, 40},
    };
    for (const Case& c : cases) {
        const YFQmTargetConfirmSubState::Banner b = YFQmTargetConfirmSubState::BannerOf(c.mode);
        // Compares the characters, since equal texts need not share an address.
        EXPECT_STREQ(b.text, c.text) << c.mode;
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.width, c.width);
        EXPECT_EQ(b.height, c.height);
    }
    // These are the modes that the two shape tables give to Selection::kAround: 2 for spells, 4
    // and 5 for techniques.
    for (int32_t mode : {2, 4, 5})
        EXPECT_TRUE(YFQmTargetConfirmSubState::IsGroupMode(mode));
    for (int32_t mode : {0, 1, 3, 6, 7})
        EXPECT_FALSE(YFQmTargetConfirmSubState::IsGroupMode(mode));
}

// Only "gun" has a script of its own here; another weapon kind and the empty one both get the
// normal attack.
TEST(BattleActionTables, AnimationScriptsOfTheOutcomes) {
    EXPECT_EQ(YFQmAnimSubState::AttackScript("gun"), "anim_attack_gun");
    EXPECT_EQ(YFQmAnimSubState::AttackScript("sword"), "anim_attack_normal");
    EXPECT_EQ(YFQmAnimSubState::AttackScript(""), "anim_attack_normal");
    struct Case {
        int32_t id;
        bool special;
        const char* script;
    };
    // The number is padded to two digits. Spells are accepted from 1 to 18, so 0 and 19 give the
    // test script. Techniques reach 29 with a gap at 19; 19 and 30 are also numbers without a
    // shape class.
    const Case cases[] = {{1, false, "anim_magic01"},     {18, false, "anim_magic18"},
                          {0, false, "anim_magic_test1"}, {19, false, "anim_magic_test1"},
                          {1, true, "anim_special01"},    {21, true, "anim_special21"},
                          {29, true, "anim_special29"},   {19, true, "anim_magic_test1"},
                          {30, true, "anim_magic_test1"}, {-2, true, "anim_magic_test1"}};
    for (const Case& c : cases)
        EXPECT_EQ(YFQmAnimSubState::MagicScript(c.id, c.special), c.script) << c.id << " " << c.special;
    // The death particle text: 34 lines, in Shift-JIS.
    const std::string& text = YFQmAnimSubState::DeathParticleText();
    // Counting bytes works in this encoding because the second byte of a two-byte character is
    // never a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 34);
}

} // namespace
