// The battle info window: its value texts, the one-at-a-time panels and their toggling, the
// situation panel's lines and the victory condition's lines split between characters.
#include "battle/ui/battle_info_window.h"
#include "battle/ui/ui_text.h"
#include "battle_ui_fixture.h"

namespace {

using battleui::Sjis;
using Texts = std::vector<std::string>;

class InfoWindowTest : public battleui::BattleUiTest {
protected:
    YFQmBattleInfoWindow* Info() {
        auto* info = Attach(std::make_unique<YFQmBattleInfoWindow>(), root, 800.0f, 0.0f, "deco_RU");
        info->Build();
        return info;
    }
    void ClickButton(YFQmBattleInfoWindow* info, int32_t button) {
        info->OnNotify(YFWindowEvent{button, info->m_nId, WE_CLICKED, 0, 0, 0, 0});
        wm.DispatchEvents();
    }
    bool Exists(int32_t id) const { return id != 0 && wm.FindWindow(id) != nullptr; }
};

TEST_F(InfoWindowTest, ShowsTheStageTexts) {
    State().SetStageCodes(kWeatherRain, kTimeNight, kTerrainIndoor);
    YFQmBattleInfoWindow* info = Info();
    EXPECT_EQ(TextLines(*info), (Texts{"-51,130:降雨", "-51,167:夜", "-51,203:屋内"}));
    for (const int32_t id : {info->m_nWeatherButtonId, info->m_nTimeButtonId, info->m_nGroundButtonId,
                             info->m_nJudgementButtonId})
        EXPECT_TRUE(Exists(id));
    EXPECT_FLOAT_EQ(wm.FindWindow(info->m_nJudgementButtonId)->m_fLocalX, -96.0f);
}

TEST_F(InfoWindowTest, OnePanelAtATimeAndASecondClickCloses) {
    YFQmBattleInfoWindow* info = Info();
    ClickButton(info, info->m_nWeatherButtonId);
    const int32_t situation = info->GetSituationPanelId();
    ASSERT_TRUE(Exists(situation));
    EXPECT_FLOAT_EQ(wm.FindWindow(situation)->m_fLocalX, -500.0f);
    // Another button of the same panel closes it; a further click of any of the three reopens.
    ClickButton(info, info->m_nTimeButtonId);
    EXPECT_FALSE(Exists(situation));
    ClickButton(info, info->m_nGroundButtonId);
    EXPECT_TRUE(Exists(info->GetSituationPanelId()));
    // The victory panel closes the situation panel, and the other way round.
    ClickButton(info, info->m_nJudgementButtonId);
    EXPECT_FALSE(Exists(info->GetSituationPanelId()));
    const int32_t victory = info->GetVictoryPanelId();
    ASSERT_TRUE(Exists(victory));
    EXPECT_FLOAT_EQ(wm.FindWindow(victory)->m_fLocalY, 224.0f);
    ClickButton(info, info->m_nWeatherButtonId);
    EXPECT_FALSE(Exists(victory));
    // A panel closed by its own close button opens again with one click.
    auto* panel = static_cast<YFQmInfoPanel*>(wm.FindWindow(info->GetSituationPanelId()));
    panel->OnNotify(YFWindowEvent{panel->m_nCloseButtonId, panel->m_nId, WE_CLICKED, 0, 0, 0, 0});
    wm.DispatchEvents();
    EXPECT_FALSE(Exists(info->GetSituationPanelId()));
    ClickButton(info, info->m_nTimeButtonId);
    EXPECT_TRUE(Exists(info->GetSituationPanelId()));
}

TEST_F(InfoWindowTest, SituationPanelLinesAndFrame) {
    State().SetStageCodes(kWeatherIndoor, kTimeEvening, kTerrainPlain);
    YFQmBattleInfoWindow* info = Info();
    ClickButton(info, info->m_nWeatherButtonId);
    auto* panel = static_cast<YFQmSituationPanel*>(wm.FindWindow(info->GetSituationPanelId()));
    EXPECT_EQ(TextLines(*panel),
              (Texts{"32,24:状況", "32,54:天候：屋内", "52,77:属性による有利／不利はありません。",
                     "32,137:時刻：薄暮", "52,160:個人属性「光」のユニットの",
                     "52,175:「ＳＴＲ・ＤＥＦ・ＡＧＬ・ＭＡＧ」", "52,190:の値に全て（＋２）されます。",
                     "32,220:地形：平地", "52,243:個人属性「風」のユニットの",
                     "52,258:「ＳＴＲ・ＤＥＦ・ＡＧＬ・ＭＡＧ」", "52,273:の値に全て（＋２）されます。"}));
    EXPECT_EQ(panel->m_nDepthOffset, 10);
    EXPECT_NE(panel->m_nFlags & WF_KEEP_IN_ROOT, 0);
    // Nine frame pieces, the close button in the lower right corner.
    EXPECT_FLOAT_EQ(wm.FindWindow(panel->m_nCloseButtonId)->m_fLocalX, 304.0f);
    EXPECT_FLOAT_EQ(wm.FindWindow(panel->m_nCloseButtonId)->m_fLocalY, 328.0f);
    // Values outside the table describe nothing instead of reading past it.
    EXPECT_EQ(YFQmSituationPanel::DescriptionLine(0, 3, 0), "");
    EXPECT_EQ(YFQmSituationPanel::DescriptionLine(1, -1, 0), "");
    EXPECT_EQ(YFQmSituationPanel::DescriptionLine(1, 3, 0), Sjis("個人属性「闇」のユニットの"));
}

TEST_F(InfoWindowTest, VictoryConditionLines) {
    State().SetVictoryConditionText(Sjis("敵将を倒せ") + "\n" + Sjis("味方を守れ"));
    YFQmBattleInfoWindow* info = Info();
    ClickButton(info, info->m_nJudgementButtonId);
    auto* panel = static_cast<YFQmVictoryConditionPanel*>(wm.FindWindow(info->GetVictoryPanelId()));
    EXPECT_EQ(TextLines(*panel), (Texts{"32,24:勝利条件", "48,55:敵将を倒せ", "48,75:味方を守れ"}));
    // The default font advances 16 pixels a character.
    const YFPicturePart* line = FindText(*panel, "敵将を倒せ");
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->m_fWidth + line->m_fSpacing, 16.0f);
}

TEST(SplitSjisLines, SplitsOnlyBetweenCharacters) {
    using yf::battle_ui::SplitSjisLines;
    struct Case {
        std::string text;
        Texts lines;
    } cases[] = {
        {"A\nB", {"A", "B"}},
        {"A\n", {"A"}},
        {"A\n\nB", {"A", "", "B"}},
        {"", {}},
        // 0x81 0x0A is one character, not a line feed.
        {"A\x81\nB", {"A\x81\nB"}},
        {"\x82\xA0\n\x82\xA2", {"\x82\xA0", "\x82\xA2"}},
        // A lead byte at the very end stays alone and reads nothing past the text.
        {"A\n\x82", {"A", "\x82"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitSjisLines(c.text), c.lines) << c.text;
}

} // namespace
