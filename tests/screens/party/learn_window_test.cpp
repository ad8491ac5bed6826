// The magic and skill learning windows: a scroll or book used up teaches its spell or skill, the
// refusals keep it, forgetting asks first, opposed attributes bar a spell, and the owned list
// pages by nine.
#include "screens/party/learn_window.h"
#include "screens/party/learned_lists.h"
#include "status_sub_window_fixture.h"

namespace {

using partytest::StatusSubWindowTest;
using Texts = std::vector<std::string>;
using Ids = std::vector<int32_t>;

// Presses the buttons of the magic and skill learning windows and checks the effect on the hero's
// learned list, the inventory counters, the window's rows and the notices. A learn press that
// succeeds writes the learned list, takes one scroll or book and reports one change; a refused
// press leaves the item where it was. Spells() reads the battle field's record and not the window,
// so the window's own m_learnedIds can be compared with it. LearnButton searches the page now
// shown, so a test asks it again before each press by index.
class LearnWindowTest : public StatusSubWindowTest {
protected:
    Ids Spells() const {
        Ids ids;
        GetLearnedMagic(&Field(), kHero, &ids);
        return ids;
    }
    // The learn button of the owned row for the index.
    static int32_t LearnButton(const YFQmLearnWindow& window, int32_t index) {
        // m_ownedRows and m_learnButtons run in parallel: entry n of both belongs to row n of the
        // page. A barred row has button 0, so -1 is kept for an index that is not on the page.
        for (size_t row = 0; row < window.m_ownedRows.size(); ++row)
            if (window.m_ownedRows[row] == index)
                return window.m_learnButtons[row];
        return -1;
    }
};

TEST_F(LearnWindowTest, AScrollTeachesItsSpellAndIsUsedUp) {
    ASSERT_EQ(SetLearnedMagic(&Field(), kHero, Ids{7}), 1);
    SetCount(kInventoryScrolls, 1, 2);
    auto* window = Open<YFQmMagicLearnWindow>(YFQmStatusSubWindow::kLearnMagic);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_learnedIds, Ids{7});
    Press(*window, LearnButton(*window, 1));
    // The new spell stands before 7 because the list is written back sorted, not appended.
    EXPECT_EQ(Spells(), (Ids{1, 7}));
    EXPECT_EQ(Count(kInventoryScrolls, 1), 1);
    EXPECT_EQ(TakeChanges(), 1);
    EXPECT_EQ(window->m_learnedIds, (Ids{1, 7}));
    EXPECT_EQ(TakeNotices(), Texts{"魔法「ファイア」を習得しました。"});
    // The name row is at 400 and the seven description lines follow 23 apart, from 423 to 561.
    EXPECT_EQ(TextsOf(*window, window->m_detailParts),
              (Texts{"416,400:魔法名称", "496,400:ファイア",
                     "416,423:", "416,446:", "416,469:", "416,492:", "416,515:", "416,538:", "416,561:"}));
    // Known now: refused, the scroll kept.
    Press(*window, LearnButton(*window, 1));
    EXPECT_EQ(TakeNotices(), Texts{"この魔法は既に覚えています。"});
    EXPECT_EQ(Count(kInventoryScrolls, 1), 1);
    EXPECT_EQ(TakeChanges(), 0);
    // Ten known: refused with the hint, the scroll kept.
    ASSERT_EQ(SetLearnedMagic(&Field(), kHero, Ids{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 1);
    // The ten spells went straight into the record without a rebuild of the window, so the refusal
    // must come from the record as it is at the press. Spell 1 is not among 2 to 11; otherwise the
    // already-known refusal would come first.
    Press(*window, LearnButton(*window, 1));
    EXPECT_EQ(TakeNotices(), (Texts{"これ以上魔法を覚えられません。", "覚えている魔法を忘却してください。"}));
    EXPECT_EQ(Count(kInventoryScrolls, 1), 1);
}

TEST_F(LearnWindowTest, ForgettingAsksAndOnlyYesForgets) {
    ASSERT_EQ(SetLearnedMagic(&Field(), kHero, Ids{4, 7}), 1);
    auto* window = Open<YFQmMagicLearnWindow>(YFQmStatusSubWindow::kLearnMagic);
    ASSERT_NE(window, nullptr);
    // Row 1 of the learned list {4, 7} is spell 7, the one the question names.
    Press(*window, window->m_forgetButtons[1]);
    EXPECT_EQ(TakeNotices(), Texts{"魔法「ヒール」を忘却しますか？"}); // "いいえ": nothing
    EXPECT_EQ(Spells(), (Ids{4, 7}));
    Press(*window, window->m_forgetButtons[1]);
    // The box is looked up here because TakeNotices would answer no. Sorting comes first so that
    // the newly opened box is in the list the loop walks.
    wm.SortWindowsByDepth();
    YFMessageBox* box = nullptr;
    for (int32_t i = 0; i < wm.GetSortedWindowCount() && !box; ++i)
        box = dynamic_cast<YFMessageBox*>(wm.GetSortedWindow(i));
    ASSERT_NE(box, nullptr);
    Press(*box, box->m_buttonIds[0]); // "はい"
    EXPECT_EQ(Spells(), Ids{4});
    EXPECT_EQ(window->m_learnedIds, Ids{4});
    EXPECT_EQ(TakeChanges(), 1);
}

TEST_F(LearnWindowTest, OpposedSpellsCannotBeLearnedAndPagesHoldNine) {
    // The hero is of light: the dark spells 16..18 are barred, the others not.
    for (int32_t scroll = 1; scroll <= 19; ++scroll)
        SetCount(kInventoryScrolls, scroll, 1);
    auto* window = Open<YFQmMagicLearnWindow>(YFQmStatusSubWindow::kLearnMagic);
    ASSERT_NE(window, nullptr);
    // Nineteen scrolls make pages of 9, 9 and 1, which start at rows 0, 9 and 18. Barred scrolls
    // are listed too and take up a row.
    EXPECT_EQ(window->m_ownedRows, (Ids{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(Shown(window->m_nPrevButton));
    EXPECT_TRUE(Shown(window->m_nNextButton));
    Press(*window, window->m_nNextButton);
    Press(*window, window->m_nNextButton);
    EXPECT_EQ(window->m_ownedRows, Ids{19});
    EXPECT_TRUE(Shown(window->m_nPrevButton));
    EXPECT_FALSE(Shown(window->m_nNextButton));
    Press(*window, window->m_nPrevButton);
    EXPECT_EQ(window->m_ownedRows, (Ids{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    std::vector<bool> barred;
    for (const int32_t id : window->m_learnButtons)
        barred.push_back(id == 0);
    // This page starts at scroll 10, so 16, 17 and 18 are its last three rows, the ones with
    // button 0.
    EXPECT_EQ(barred, (std::vector<bool>{false, false, false, false, false, false, true, true, true}));
    // Using up the last scroll of the last page moves back to the new last page.
    Press(*window, window->m_nNextButton);
    Press(*window, LearnButton(*window, 19));
    TakeNotices();
    EXPECT_EQ(Count(kInventoryScrolls, 19), 0);
    // Eighteen scrolls are left, so row 18 no longer exists and the first row falls back from 18
    // to 9.
    EXPECT_EQ(window->m_nFirstRow, 9);
}

TEST_F(LearnWindowTest, ABookTeachesItsSkillAndABookOfNothingIsKept) {
    SetCount(kInventoryConsumables, 8, 1); // teaches skill 1
    SetCount(kInventoryConsumables, 0, 3); // a potion: not a book
    // With field 28 at 0 item 9 is still listed as a book, unlike item 0, which gets no row.
    SetItemField(YFQmItemDatabase::kConsumable, 9, 28, 0);
    SetCount(kInventoryConsumables, 9, 1); // teaches nothing now
    auto* window = Open<YFQmSkillLearnWindow>(YFQmStatusSubWindow::kLearnSkill);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_ownedRows, (Ids{8, 9}));
    EXPECT_EQ(AllTexts(*window)[0], "16,8:スキル習得　－　hero");
    // Row 1 is pressed before row 0: using up book 8 empties its row, and book 9 would then move
    // up.
    Press(*window, window->m_learnButtons[1]);
    EXPECT_EQ(Count(kInventoryConsumables, 9), 1);
    EXPECT_EQ(TakeChanges(), 0);
    Press(*window, window->m_learnButtons[0]);
    Ids skills;
    ASSERT_EQ(GetLearnedSkills(&Field(), kHero, &skills), 1);
    EXPECT_EQ(skills, Ids{1});
    EXPECT_EQ(Count(kInventoryConsumables, 8), 0);
    EXPECT_EQ(window->m_learnedIds, Ids{1});
    EXPECT_EQ(TakeChanges(), 1);
    // The notices are taken once after both presses, so this single one covers the kept book as
    // well as the learned skill.
    ASSERT_EQ(TakeNotices().size(), 1u);
}

TEST_F(LearnWindowTest, EmptyListsSaySo) {
    auto* window = Open<YFQmMagicLearnWindow>(YFQmStatusSubWindow::kLearnMagic);
    ASSERT_NE(window, nullptr);
    // Owned items fill the left column from x 16 and learned ones the right from x 416; each
    // message stands 64 right of its heading.
    EXPECT_EQ(TextsOf(*window, window->m_ownedParts),
              (Texts{"16,32:所持スクロール：", "80,68:スクロールがありません"}));
    EXPECT_EQ(TextsOf(*window, window->m_learnedParts),
              (Texts{"416,32:習得済み魔法：", "480,68:使える魔法がありません"}));
}

} // namespace
