// The award window: the rank picture spinning in about its centre, the panel after 0.7 s with
// the bonus and the award lines, the OK button and the module's one-window rule.
#include <cmath>

#include "battle/ui/award_window.h"
#include "battle_ui_fixture.h"
#include "gui/windows/picture_button.h"

namespace {

using battleui::Sjis;
using Texts = std::vector<std::string>;

class AwardTest : public battleui::BattleUiTest {
protected:
    void SetUp() override {
        BattleUiTest::SetUp();
        wm.m_fGuiTime = 10.0f;
    }
    void TearDown() override {
        if (YFQmAwardWindow* window = FindAwardWindow())
            wm.DestroyWindow(window->m_nId);
        BattleUiTest::TearDown();
    }
    YFQmAwardWindow* Open(int32_t rank, int32_t bonus, const Texts& lines) {
        OpenAwardWindow(rank, bonus, lines);
        return FindAwardWindow();
    }
};

TEST(AwardRank, Words) {
    const struct {
        const char* word;
        int32_t rank;
    } cases[] = {{"A", 0}, {"a", 0}, {"B", 1}, {"b", 1}, {"C", 2}, {"c", 2}, {"S", -1}, {"AA", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AwardRankFromWord(c.word), c.rank) << c.word;
}

TEST_F(AwardTest, TheRankSpinsInAboutItsCentre) {
    YFQmAwardWindow* window = Open(1, 500, {"", "", ""});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_hitRects.size(), 1u);
    EXPECT_FLOAT_EQ(window->m_hitRects[0].width, 800.0f);
    window->Update(10.35f); // halfway: a turn done, 64 pixels wide
    const YFPicturePart* rank = window->FindPart(window->m_nRankPart);
    EXPECT_NEAR(rank->m_fWidth, 64.0f, 0.01f);
    // The corner at 32·√2 from (400, 180), so the picture's centre stays there.
    const float angle = 360.0f * 0.01745328f;
    const float cx = rank->m_fX + 32.0f * std::cos(-angle) - 32.0f * std::sin(-angle);
    const float cy = rank->m_fY + 32.0f * std::sin(-angle) + 32.0f * std::cos(-angle);
    EXPECT_NEAR(cx, 400.0f, 0.05f);
    EXPECT_NEAR(cy, 180.0f, 0.05f);
    EXPECT_EQ(Image(window->m_nFramePart)->m_dwColor >> 24, 127u);
    EXPECT_EQ(window->m_nOkButtonId, 0);
}

TEST_F(AwardTest, ThePanelComesAfterTheIntro) {
    YFQmAwardWindow* window = Open(0, 0, {Sjis("勝利"), "", Sjis("レベルアップ")});
    window->Update(10.5f);
    window->Update(10.75f);
    const YFPicturePart* rank = window->FindPart(window->m_nRankPart);
    EXPECT_FLOAT_EQ(rank->m_fX, 336.0f);
    EXPECT_FLOAT_EQ(rank->m_fWidth, 128.0f);
    EXPECT_EQ(Image(window->m_nRankPart)->m_fRotation, 0.0f);
    EXPECT_EQ(window->m_panelParts.size(), 9u);
    ASSERT_NE(window->m_nOkButtonId, 0);
    EXPECT_FLOAT_EQ(wm.FindWindow(window->m_nOkButtonId)->m_fLocalX, 344.0f);
    // A bonus of 0 right-aligned in six full-width places; the empty line leaves its row free.
    EXPECT_EQ(TextLines(*window), (Texts{"280,332:ＢＯＮＵＳ", "392,332:　　　　　０　ｚｔ　", "248,380:勝利",
                                         "248,428:レベルアップ"}));
    // Later frames add nothing.
    window->Update(11.0f);
    EXPECT_EQ(TextLines(*window).size(), 4u);
}

TEST_F(AwardTest, ALongBonusWidensTheTextAndAnUnknownRankHasNoPicture) {
    YFQmAwardWindow* window = Open(7, 1234567, {"", "", ""});
    EXPECT_EQ(Image(window->m_nRankPart)->m_nTextureId, 0);
    window->Update(11.0f);
    EXPECT_EQ(TextLines(*window)[1], "392,332:１２３４５６７　ｚｔ　");
}

TEST_F(AwardTest, OnlyTheOkButtonEndsIt) {
    YFQmAwardWindow* window = Open(2, 10, {"", "", ""});
    window->Update(11.0f);
    // A click anywhere else is taken by the window and changes nothing.
    Click(50.0f, 50.0f);
    EXPECT_FALSE(IsAwardWindowDone());
    EXPECT_EQ(FindAwardWindow(), window);
    // A second opening keeps the open window and clears the flag.
    OpenAwardWindow(0, 99, {"", "", ""});
    EXPECT_EQ(FindAwardWindow(), window);
    Frame();
    Click(344.0f + 56.0f, 492.0f + 12.0f);
    EXPECT_TRUE(IsAwardWindowDone());
    EXPECT_EQ(FindAwardWindow(), nullptr);
    Frame();
    // The next opening makes a new window and clears the flag.
    OpenAwardWindow(0, 1, {"", "", ""});
    EXPECT_FALSE(IsAwardWindowDone());
    EXPECT_NE(FindAwardWindow(), nullptr);
}

} // namespace
