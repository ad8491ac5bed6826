// The ally group's status card on the battle screen: its MP pips, and its subordinate's, keep to
// the five pips of the card's picture whatever MP a unit holds (a level-up fills MP to a max MP
// that a unit's data may set above five).
#include "battle/ui/stat_window.h"
#include "battle_ui_fixture.h"

namespace stat_card_test {

using battleui::Unit;

class StatCardTest : public battleui::BattleUiTest {
protected:
    YFQmStatWindow* Card(int32_t unit, int32_t subordinate) {
        auto ownedCard = std::make_unique<YFQmStatWindow>();
        YFQmStatWindow* card = ownedCard.get();
        const int32_t id = wm.RegisterWindow(ownedCard, "stat_window");
        EXPECT_NE(id, 0);
        card->SetUnit(unit, subordinate, -1);
        card->Build(true);
        root->AddChild(id, 0.0f, 120.0f);
        return card;
    }
};

TEST_F(StatCardTest, MpPipsKeepToTheFiveOfThePicture) {
    struct Case {
        int16_t mp;
        float pips;     // the commander's row: 12 pixels a pip, 1 between
        float miniPips; // the subordinate's: 5 a pip, 1 between
    };
    for (const Case c :
         {Case{3, 38.0f, 17.0f}, Case{5, 64.0f, 29.0f}, Case{12, 64.0f, 29.0f}, Case{20, 64.0f, 29.0f}}) {
        SCOPED_TRACE(c.mp);
        YFQmUnitParam kor = Unit("Kor", true, 0, "kor");
        kor.m_maxMp = kor.m_mp = c.mp;
        YFQmUnitParam dragon = Unit("Dragon", true, 0, "dra1");
        dragon.m_maxMp = dragon.m_mp = c.mp;
        Place(0, kor, 0, "kor");
        Place(1, dragon);
        YFQmStatWindow* card = Card(0, 1);
        const YFPicturePart* row = card->FindPart(card->m_nMpPart);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->m_fWidth, c.pips);
        EXPECT_TRUE(row->m_bVisible);
        const YFPicturePart* mini = card->FindPart(card->m_nMiniMpPart);
        ASSERT_NE(mini, nullptr);
        EXPECT_FLOAT_EQ(mini->m_fWidth, c.miniPips);
        EXPECT_FLOAT_EQ(Image(card->m_nMiniMpPart)->m_fSrcWidth, c.miniPips);
        // A level-up fills MP again: the refresh keeps to the five as well.
        Field().Unit(0)->m_mp = static_cast<int16_t>(c.mp - 1);
        card->Refresh();
        Field().Unit(0)->m_mp = c.mp;
        card->Refresh();
        EXPECT_FLOAT_EQ(card->FindPart(card->m_nMpPart)->m_fWidth, c.pips);
        // Drawn from the five pips alone, (0, 170, 64, 6): a cell of 13 x MP - 1 would take what
        // lies beside them on the sheet at 12 MP, and at 20 (259 pixels) run past the right edge
        // of the 256-pixel sheet.
        const YFImageSprite* source = Image(card->m_nMpPart);
        EXPECT_FLOAT_EQ(source->m_fSrcX, 0.0f);
        EXPECT_FLOAT_EQ(source->m_fSrcY, 170.0f);
        EXPECT_FLOAT_EQ(source->m_fSrcWidth, c.pips);
        wm.DestroyWindow(card->m_nId);
    }
}

} // namespace stat_card_test
