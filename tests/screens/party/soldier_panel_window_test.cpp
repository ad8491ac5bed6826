// The soldier panel: its HP gauge and text, MP pips, icon and condition icons.
#include "battle_ui_fixture.h"
#include "screens/party/soldier_panel_window.h"

namespace {

using battleui::Unit;

class SoldierPanelTest : public battleui::BattleUiTest {
protected:
    // The unit number is passed on unchecked, so a test can also ask for a panel on a unit that
    // cannot be read.
    YFQmSoldierPanelWindow* Panel(int32_t unit) {
        auto* panel =
            Attach(std::make_unique<YFQmSoldierPanelWindow>(), root, 664.0f, 4.0f, "status_soldier_win");
        panel->Init(unit);
        return panel;
    }
};

TEST_F(SoldierPanelTest, HpGaugeTextAndPips) {
    YFQmUnitParam foot = Unit("Foot", true, 0, "sol1");
    foot.m_hp = 30;
    foot.m_maxHp = 60;
    foot.m_mp = 3;
    Place(1, foot);
    YFQmSoldierPanelWindow* panel = Panel(1);
    EXPECT_EQ(PartText(panel->m_nHpTextPart), " 30/ 60");
    const YFPicturePart* fill = panel->FindPart(panel->m_nHpFillPart);
    // Fill and rest share a gauge 64 wide: 30 of 60 HP gives 64 * 30 / 60 = 32 for the fill, and
    // the rest takes the other 32, starting at x 92.
    const YFPicturePart* rest = panel->FindPart(panel->m_nHpRestPart);
    EXPECT_FLOAT_EQ(fill->m_fWidth, 32.0f);
    EXPECT_FLOAT_EQ(rest->m_fX, 92.0f);
    EXPECT_FLOAT_EQ(rest->m_fWidth, 32.0f);
    EXPECT_FLOAT_EQ(panel->FindPart(panel->m_nMpPart)->m_fWidth, 38.0f);
    EXPECT_TRUE(panel->FindPart(panel->m_nMpPart)->m_bVisible);
    EXPECT_NE(FindText(*panel, "Foot"), nullptr);
    // No MP: no pips. An unreadable unit: 0/0 and an empty gauge.
    Field().Unit(1)->m_mp = 0;
    // The test changes the unit in place, so the panel has to read it again before the pips can
    // disappear.
    panel->Refresh();
    EXPECT_FALSE(panel->FindPart(panel->m_nMpPart)->m_bVisible);
    // With a maximum of 0 there is no ratio to scale by, so the fill is hidden and the rest covers
    // all 64.
    YFQmSoldierPanelWindow* none = Panel(40);
    EXPECT_EQ(PartText(none->m_nHpTextPart), "  0/  0");
    EXPECT_FALSE(none->FindPart(none->m_nHpFillPart)->m_bVisible);
    EXPECT_FLOAT_EQ(none->FindPart(none->m_nHpRestPart)->m_fWidth, 64.0f);
}

TEST_F(SoldierPanelTest, ConditionIconsThreeARowInTheOrderTheyCame) {
    YFQmUnitParam foot = Unit("Foot", true, 0, "sol1");
    foot.m_poisoned = 1;                            // condition 0
    foot.m_states[YFQmUnitParam::kFear].m_flag = 1; // condition 4
    foot.m_lastStand = 1;                           // condition 7
    Place(1, foot);
    YFQmSoldierPanelWindow* panel = Panel(1);
    // Each entry pairs the condition number (first) with the sprite id of its picture part
    // (second).
    ASSERT_EQ(panel->m_conditionIcons.size(), 3u);
    // Each row is x, y, source x, source y. Icons stand 16 apart, and the source cells run four to
    // a row from (128, 208): condition 7 is column 3 of row 1, so (128 + 48, 208 + 16) = (176,
    // 224).
    const float expected[3][4] = {{24, 8, 128, 208}, {40, 8, 128, 224}, {56, 8, 176, 224}};
    for (size_t k = 0; k < 3; ++k) {
        const YFPicturePart* part = panel->FindPart(panel->m_conditionIcons[k].second);
        EXPECT_FLOAT_EQ(part->m_fX, expected[k][0]);
        EXPECT_FLOAT_EQ(part->m_fY, expected[k][1]);
        EXPECT_FLOAT_EQ(Image(part->m_nSpriteId)->m_fSrcX, expected[k][2]);
        EXPECT_FLOAT_EQ(Image(part->m_nSpriteId)->m_fSrcY, expected[k][3]);
    }
    // An ended condition goes and the others close up; a new one comes last.
    Field().Unit(1)->m_poisoned = 0;
    Field().Unit(1)->m_states[YFQmUnitParam::kSleep].m_flag = 1; // condition 2
    // The list goes from {0, 4, 7} to {4, 7, 2}. Sorting by number would put 2 first, so the
    // refresh must keep the surviving entries in place and append the new one.
    panel->RefreshConditions();
    ASSERT_EQ(panel->m_conditionIcons.size(), 3u);
    EXPECT_EQ(panel->m_conditionIcons[0].first, 4);
    EXPECT_EQ(panel->m_conditionIcons[2].first, 2);
    EXPECT_FLOAT_EQ(panel->FindPart(panel->m_conditionIcons[0].second)->m_fX, 24.0f);
    int32_t u = 0, v = 0;
    // Conditions run from 0 to 8, so 9 is the first one refused. Condition 8 opens the third row
    // of cells: 208 + 2 * 16 = 240.
    EXPECT_EQ(ConditionIconCell(9, &u, &v), -1);
    EXPECT_EQ(ConditionIconCell(8, &u, &v), 1);
    EXPECT_EQ(u, 128);
    EXPECT_EQ(v, 240);
}

} // namespace
