// The two description panels of the battle info window.
#include "battle/battle_state.h"
#include "battle/ui/battle_info_window.h"
#include "battle/ui/ui_text.h"
#include "gui/sprites/font.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// What a condition's value does: the lines of a value without advantage, and of a value that
// raises the units of one attribute.
struct Description {
    // Kept in the source encoding and converted by DescriptionLine when read. An empty entry is
    // not drawn but still takes up its row.
    const char* lines[3];
};
constexpr const char* kStats = "「ＳＴＲ・ＤＥＦ・ＡＧＬ・ＭＡＧ」";
constexpr const char* kPlusTwo = "の値に全て（＋２）されます。";
constexpr Description kNone{{"属性による有利／不利はありません。", "", ""}};
// Only the first line differs between the favoured attributes; the other two are shared.
constexpr Description Favours(const char* unitLine) {
    return Description{{unitLine, kStats, kPlusTwo}};
}

// The condition's value is the index: 0 favours nobody, 1 fire and 2 water.
constexpr Description kWeather[] = {kNone, Favours("個人属性「炎」のユニットの"),
                                    Favours("個人属性「水」のユニットの")};
// Values 0 and 1 are both neutral here; 2 favours light and 3 darkness.
constexpr Description kTime[] = {kNone, kNone, Favours("個人属性「光」のユニットの"),
                                 Favours("個人属性「闇」のユニットの")};
constexpr Description kTerrain[] = {kNone, Favours("個人属性「風」のユニットの"),
                                    Favours("個人属性「地」のユニットの")};

// Settings common to both panels, applied at the start of each BuildContents.
void StartPanel(YFQmInfoPanel& panel) {
    panel.m_nDepthOffset = 10;
    panel.m_nFlags |= WF_KEEP_IN_ROOT;
}

} // namespace

std::string YFQmSituationPanel::DescriptionLine(int32_t condition, int32_t value, int32_t line) {
    // The stage set-up keeps the values in range; anything else gets no description.
    if (line < 0 || line > 2 || value < 0)
        return std::string();
    const Description* table = nullptr;
    // Set by hand to the length of the chosen table, so a row added to a table cannot be reached
    // until its count here is raised as well. A count above the length would read past the table.
    int32_t count = 0;
    switch (condition) {
    case 0:
        table = kWeather;
        count = 3;
        break;
    case 1:
        table = kTime;
        count = 4;
        break;
    case 2:
        table = kTerrain;
        count = 3;
        break;
    default:
        return std::string();
    }
    if (value >= count)
        return std::string();
    return Sjis(table[value].lines[line]);
}

void YFQmSituationPanel::BuildContents() {
    StartPanel(*this);
    const yf::battle_ui::FontCell font = yf::battle_ui::FindFontCell("14dot", 14.0f, 16.0f);
    const YFQmBattleState& state = YFQmBattleState::Instance();
    std::string texts[3];
    state.GetWeatherText(&texts[0]);
    state.GetTimeOfDayText(&texts[1]);
    state.GetTerrainText(&texts[2]);
    // Weather, time and terrain must keep this order in texts, values and headings, because the
    // index is also the condition number that DescriptionLine expects.
    const int32_t values[3] = {state.GetWeather(), state.GetTimeOfDay(), state.GetTerrain()};
    const char* const headings[3] = {"天候：%s", "時刻：%s", "地形：%s"};

    yf::battle_ui::AddFontText(*this, Sjis("状況"), 32.0f, 24.0f, font, 0.0f, kWhite);
    float y = 54.0f;
    for (int32_t condition = 0; condition < 3; ++condition) {
        std::string heading;
        FormatText(heading, 200, Sjis(headings[condition]).c_str(), texts[condition].c_str());
        yf::battle_ui::AddFontText(*this, heading, 32.0f, y, font, 0.0f, kWhite);
        y += 23.0f;
        // y advances for empty lines too, so each block has the same height: 23 for the heading,
        // 45 for three lines and 15 of space make 83, which puts the headings at 54, 137 and 220.
        for (int32_t line = 0; line < 3; ++line, y += 15.0f) {
            const std::string text = DescriptionLine(condition, values[condition], line);
            if (!text.empty())
                yf::battle_ui::AddFontText(*this, text, 52.0f, y, font, 0.0f, kWhite);
        }
        // One free row between the blocks.
        y += 15.0f;
    }
}

void YFQmVictoryConditionPanel::BuildContents() {
    StartPanel(*this);
    const yf::battle_ui::FontCell font = yf::battle_ui::FindFontCell("14dot", 14.0f, 16.0f);
    yf::battle_ui::AddFontText(*this, Sjis("勝利条件"), 32.0f, 24.0f, font, 0.0f, kWhite);
    // The condition lines use the window manager's default font at size 16, not the "14dot" cell
    // of the heading.
    YFTextMetrics metrics;
    metrics.m_nFontId = YFWindowManager::Instance().m_nDefaultFontId;
    metrics.SetCharSize(16.0f);
    const std::vector<std::string> lines =
        yf::battle_ui::SplitSjisLines(YFQmBattleState::Instance().GetVictoryConditionText());
    // Rows are 20 pixels apart from y 55, so the third line is at 95. The number of lines is not
    // limited here: in the 240-pixel panel a tenth line would start at 235, right at the lower
    // edge.
    for (size_t k = 0; k < lines.size(); ++k)
        AddSpacedTextPart(lines[k], 48.0f, 55.0f + 20.0f * static_cast<float>(k), metrics, 1.0f, kWhite,
                          0.0f);
}
