// The unit detail panel: who the unit is and whom it serves, its lists and how they grow the
// panel, the value lines with their bonuses, and the last line for allies and enemies.
#include <algorithm>

#include "battle/ui/unit_detail_panel.h"
#include "battle_ui_fixture.h"

namespace {

using battleui::Sjis;
using battleui::Unit;

class DetailPanelTest : public battleui::BattleUiTest {
protected:
    YFQmUnitDetailPanel* Panel(int32_t unit) {
        auto ownedPanel = std::make_unique<YFQmUnitDetailPanel>();
        YFQmUnitDetailPanel* panel = ownedPanel.get();
        const int32_t id = wm.RegisterWindow(ownedPanel, "battle_status_compact");
        EXPECT_NE(id, 0);
        panel->SetUnit(unit);
        root->AddChild(id, 160.0f, 100.0f);
        return panel;
    }
    // The y of the text part with that text, or -1.
    float Y(const YFPictureWindow& window, const char* utf8) const {
        const YFPicturePart* part = FindText(window, utf8);
        return part ? part->m_fY : -1.0f;
    }
};

TEST_F(DetailPanelTest, ACommanderWithoutListsKeepsTheBaseHeight) {
    YFQmUnitParam tam = Unit("Tam", true, 0, "tam");
    tam.m_str = 20;
    tam.m_attribute = kAttributeFire; // too weak for any fire technique
    Place(0, tam, 0, "tam");
    YFQmUnitDetailPanel* panel = Panel(0);
    EXPECT_FLOAT_EQ(panel->m_fHeight, 460.0f);
    EXPECT_EQ(panel->m_nDepthOffset, 5);
    EXPECT_NE(FindText(*panel, "指揮官 Tam"), nullptr);
    EXPECT_FLOAT_EQ(Y(*panel, "スキル"), 188.0f);
    EXPECT_FLOAT_EQ(Y(*panel, "魔法"), 209.0f);
    EXPECT_FLOAT_EQ(Y(*panel, "特殊技"), 230.0f);
    int nones = 0;
    for (const std::string& line : TextLines(*panel))
        nones += line.find(":なし") != std::string::npos;
    EXPECT_EQ(nones, 4); // the conditions and the three lists
    EXPECT_FLOAT_EQ(Y(*panel, "HP   40/ 40"), 251.0f);
    // A fine day gives fire units +2.
    EXPECT_FLOAT_EQ(Y(*panel, "STR      22 (+2)"), 277.0f);
    EXPECT_FLOAT_EQ(Y(*panel, "必殺"), 368.0f);
    EXPECT_FLOAT_EQ(Y(*panel, "EXP       0"), 389.0f);
    EXPECT_NE(FindText(*panel, "COM-LV    3 (+0)"), nullptr);
    EXPECT_NE(FindText(*panel, "攻撃属性：無"), nullptr);
}

TEST_F(DetailPanelTest, ListsGrowThePanelAndMoveTheLinesBelow) {
    YFQmUnitParam tam = Unit("Tam", true, 0, "tam");
    tam.m_str = 20;
    tam.m_skills[0] = 12;
    tam.m_skills[1] = 3;
    tam.m_skills[3] = 5;
    tam.m_magicCapable = 1;
    tam.m_spells[0] = 1;
    tam.m_spells[4] = 2;
    tam.m_attribute = kAttributeFire;
    Place(0, tam, 0, "tam");
    YFQmUnitDetailPanel* panel = Panel(0);
    EXPECT_FLOAT_EQ(panel->m_fHeight, 460.0f + 13.0f * 3.0f);
    // Three skills from 188, two spells from 188 + 39 + 8, no technique.
    EXPECT_FLOAT_EQ(Y(*panel, "魔法"), 235.0f);
    EXPECT_FLOAT_EQ(Y(*panel, "特殊技"), 269.0f);
    // Skill 12 takes 10 STR, the fine day gives 2: a bonus of -8.
    EXPECT_NE(FindText(*panel, "STR      12 (-8)"), nullptr);
    EXPECT_FLOAT_EQ(Y(*panel, "HP   40/ 40"), 290.0f);
}

TEST_F(DetailPanelTest, ASubordinateNamesItsCommanderAndPlace) {
    Place(0, Unit("Tam", true, 0, "tam"), 0, "tam");
    Place(1, Unit("Pawn", true, 0, "sol1"));
    Place(2, Unit("Rook", true, 0, "sol1"));
    YFQmUnitDetailPanel* panel = Panel(2);
    EXPECT_NE(FindText(*panel, "Tam配下２"), nullptr);
    EXPECT_NE(FindText(*panel, "Rook"), nullptr);
    EXPECT_NE(FindText(*panel, "COM-LV   --"), nullptr);
    EXPECT_NE(FindText(*panel, "EXP   -----"), nullptr);
    // Its own type's icon at (184, 64).
    bool icon = false;
    for (const YFPicturePart& part : panel->m_parts)
        icon |= part.m_nKind == YFPicturePart::kImage && part.m_fX == 184.0f && part.m_fY == 64.0f;
    EXPECT_TRUE(icon);
}

TEST_F(DetailPanelTest, AnEnemyShowsWhatItCarries) {
    YFQmUnitParam chief = Unit("Chief", false, 18, "hob");
    Place(18, chief);
    EXPECT_NE(FindText(*Panel(18), "所持アイテム：なし"), nullptr);
    chief.m_dropItem = 1;
    chief.m_dropChance = 50;
    Place(18, chief);
    char name[100] = {};
    Field().GetItemName(1, name);
    EXPECT_NE(FindText(*Panel(18), "所持アイテム：" + yf::platform::SjisToUtf8(name)), nullptr);
}

// Every code outside its table: the skills above 0 with the names GetSkillName does not copy, no
// spell (slots outside the spells are empty), no technique, the weapon's attack attribute and
// rates read as 0, no defence attribute (the armour has none, the unit's own is no attribute).
TEST_F(DetailPanelTest, EveryCodeOutsideItsTableReadsAsNothing) {
    YFQmUnitParam tam = Unit("Tam", true, 0, "tam");
    battleui::PutEveryCodeOutsideItsTable(tam);
    Place(0, tam, 0, "tam");
    YFQmUnitDetailPanel* panel = Panel(0);
    EXPECT_FLOAT_EQ(panel->m_fHeight, 460.0f + 13.0f * 2.0f);
    const std::vector<std::string> lines = TextLines(*panel);
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("80,188:"));
    EXPECT_TRUE(has("80,201:"));
    EXPECT_TRUE(has("80,214:"));
    EXPECT_TRUE(has("80,235:なし")); // spells
    EXPECT_TRUE(has("80,256:なし")); // techniques
    EXPECT_NE(FindText(*panel, "攻撃属性：無"), nullptr);
    EXPECT_NE(FindText(*panel, "防御属性：？"), nullptr);
    EXPECT_NE(FindText(*panel, "  0%"), nullptr);
}

TEST_F(DetailPanelTest, EveryConditionGivesAnIconOnOneRow) {
    YFQmUnitParam tam = Unit("Tam", true, 0, "tam");
    tam.m_poisoned = 1;
    tam.m_lastStand = 1;
    for (YFQmUnitState& state : tam.m_states)
        state.m_flag = 1;
    Place(0, tam, 0, "tam");
    YFQmUnitDetailPanel* panel = Panel(0);
    std::vector<float> xs;
    for (const YFPicturePart& part : panel->m_parts)
        if (part.m_nKind == YFPicturePart::kImage && part.m_fY == 168.0f)
            xs.push_back(part.m_fX);
    ASSERT_EQ(xs.size(), 9u);
    EXPECT_FLOAT_EQ(xs.front(), 80.0f);
    EXPECT_FLOAT_EQ(xs.back(), 208.0f);
    for (const std::string& line : TextLines(*panel))
        EXPECT_NE(line, "80,168:なし");
}

} // namespace
