#pragma once
#include <cstdint>
#include <string>

#include "battle/ui/info_panel.h"
#include "gui/windows/picture_window.h"

// The upper right corner of the battle screen ("deco_RU"): the stage's weather, time of day and
// terrain, with buttons that open the situation panel (how the three conditions favour units of
// each attribute) and the victory condition panel. One panel at a time; a second click on a
// button of the open panel closes it. The window's origin is the screen's upper right corner.
class YFQmBattleInfoWindow : public YFPictureWindow {
public:
    YFQmBattleInfoWindow() = default;
    ~YFQmBattleInfoWindow() override = default;

    bool OnNotify(const YFWindowEvent& event) override;
    // The body, the four buttons and the three value texts, read once from the battle state.
    void Build();

    // The panel windows it opened last, or 0.
    int32_t GetSituationPanelId() const { return m_nSituationPanelId; }
    int32_t GetVictoryPanelId() const { return m_nVictoryPanelId; }

    int32_t m_nWeatherButtonId = 0;
    int32_t m_nTimeButtonId = 0;
    int32_t m_nGroundButtonId = 0;
    int32_t m_nJudgementButtonId = 0;
    int32_t m_nSituationPanelId = 0;
    int32_t m_nVictoryPanelId = 0;

private:
    int32_t AddButton(const char* name, float width, float height, float srcX, float srcY, float x, float y);
    // Closes the panel when its window still exists: true when it did.
    static bool ClosePanel(int32_t id);
    void OpenSituationPanel();
    void OpenVictoryPanel();
};

// "battle_weather": the three stage conditions with three lines each on what they favour.
class YFQmSituationPanel : public YFQmInfoPanel {
public:
    YFQmSituationPanel() : YFQmInfoPanel(360.0f, 360.0f, 0xB0FFFFFF) {}
    void BuildContents() override;

    // Line 0..2 of a condition's value (condition 0 weather 0..2, 1 time of day 0..3, 2 terrain
    // 0..2), Shift-JIS; empty for a line without text and for values outside the table.
    static std::string DescriptionLine(int32_t condition, int32_t value, int32_t line);
};

// "battle_judge_desc": the battle's victory condition, one line per line feed of its text.
class YFQmVictoryConditionPanel : public YFQmInfoPanel {
public:
    YFQmVictoryConditionPanel() : YFQmInfoPanel(400.0f, 240.0f, 0xB0FFFFFF) {}
    void BuildContents() override;
};
