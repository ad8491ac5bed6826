/*
 * Draws the corner display of stage conditions and switches between its two description panels.
 * Build places the body pictures and value texts and registers four buttons as child windows.
 * Their clicks arrive in OnNotify, which closes the panel that belongs to the button or replaces
 * the other one. The panel ids are not cleared when a panel closes, so ClosePanel looks the window
 * up each time to learn whether it is still open. Positions are relative to the right screen edge,
 * hence the negative x values.
 */
#include "battle/ui/battle_info_window.h"

#include "battle/battle_state.h"
#include "battle/ui/ui_text.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

constexpr const char* kGroup = "deco";
constexpr const char* kSheet = "deco_RU.pic";
constexpr uint32_t kBodyTint = 0xA0FFFFFF;
constexpr uint32_t kValueColour = 0xC0FFFFFF;

} // namespace

void YFQmBattleInfoWindow::Build() {
    SetShown();
    // Destination (x, y, width, height) and source origin of the four body pieces.
    const float body[4][6] = {
        {-256.0f, 0.0f, 256.0f, 96.0f, 0.0f, 0.0f},
        {-128.0f, 96.0f, 128.0f, 160.0f, 128.0f, 96.0f},
        {-112.0f, 256.0f, 112.0f, 12.0f, 32.0f, 96.0f},
        {-336.0f, 15.0f, 80.0f, 33.0f, 48.0f, 111.0f},
    };
    // Width and height serve as both destination and source size, so the pieces are drawn
    // unscaled.
    for (const auto& p : body)
        AddImagePart(kGroup, kSheet, p[0], p[1], p[2], p[3], 0.0f, p[4], p[5], p[2], p[3], 0.0f, kBodyTint);

    const yf::battle_ui::FontCell font = yf::battle_ui::FindFontCell("14dot", 14.0f, 16.0f);
    const YFQmBattleState& state = YFQmBattleState::Instance();
    std::string weather, time, terrain;
    state.GetWeatherText(&weather);
    state.GetTimeOfDayText(&time);
    state.GetTerrainText(&terrain);

    // The first pair of coordinates is the picture's place in the sheet, the second the button's
    // place in this window. The three condition buttons stand 32 pixels apart, at y 128, 160 and
    // 192, with the larger judgement button below them at 224.
    m_nWeatherButtonId = AddButton("weather_button", 64.0f, 32.0f, 0.0f, 144.0f, -128.0f, 128.0f);
    yf::battle_ui::AddFontText(*this, weather, -51.0f, 130.0f, font, 0.0f, kValueColour);
    m_nTimeButtonId = AddButton("time_button", 64.0f, 32.0f, 64.0f, 176.0f, -128.0f, 160.0f);
    yf::battle_ui::AddFontText(*this, time, -51.0f, 167.0f, font, 0.0f, kValueColour);
    m_nGroundButtonId = AddButton("ground_button", 64.0f, 32.0f, 0.0f, 176.0f, -128.0f, 192.0f);
    yf::battle_ui::AddFontText(*this, terrain, -51.0f, 203.0f, font, 0.0f, kValueColour);
    m_nJudgementButtonId = AddButton("judgement_button", 80.0f, 48.0f, 0.0f, 208.0f, -96.0f, 224.0f);
}

int32_t YFQmBattleInfoWindow::AddButton(const char* name, float width, float height, float srcX, float srcY,
                                        float x, float y) {
    // The button gets this window's id as its owner, so the window must be registered before Build
    // runs.
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, width, height);
    // Shown only while held: it darkens the drawing of the button in the body picture.
    button->AddImage(false, kGroup, kSheet, 0.0f, 0.0f, width, height, 0.0f, srcX, srcY, width, height, 0.0f,
                     0x40000000);
    const int32_t id = YFWindowManager::Instance().RegisterWindow(button, name);
    // A button that could not be registered keeps id 0. OnNotify passes events with sender 0 on
    // before comparing ids, so such a button never matches.
    if (id == 0)
        return 0;
    AddChild(id, x, y);
    return id;
}

// False covers both an id of 0 and one whose window is already gone, which OnNotify takes as a
// sign to open the panel.
bool YFQmBattleInfoWindow::ClosePanel(int32_t id) {
    YFGuiWindow* panel = id != 0 ? YFWindowManager::Instance().FindWindow(id) : nullptr;
    if (!panel)
        return false;
    panel->Close();
    return true;
}

bool YFQmBattleInfoWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED || event.sender == 0)
        return YFGuiWindow::OnNotify(event);
    const int32_t sender = event.sender;
    // The three condition buttons share one panel. With the situation panel opened by the weather
    // button, a click on the time button closes it and does not reopen it.
    if (sender == m_nWeatherButtonId || sender == m_nTimeButtonId || sender == m_nGroundButtonId) {
        if (ClosePanel(m_nSituationPanelId))
            return true;
        // The other panel is closed before the new one opens, which keeps the two from being open
        // together.
        ClosePanel(m_nVictoryPanelId);
        OpenSituationPanel();
    } else if (sender == m_nJudgementButtonId) {
        if (ClosePanel(m_nVictoryPanelId))
            return true;
        ClosePanel(m_nSituationPanelId);
        OpenVictoryPanel();
    }
    return YFGuiWindow::OnNotify(event);
}

void YFQmBattleInfoWindow::OpenSituationPanel() {
    auto ownedPanel = std::make_unique<YFQmSituationPanel>();
    YFQmSituationPanel* panel = ownedPanel.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedPanel, "battle_weather");
    if (id == 0)
        return;
    panel->BuildFrame();
    // The panel is 360 wide and so ends at x -140, just left of the buttons that start at -128.
    AddChild(id, -500.0f, 64.0f);
    // Stored only after success. After a failed registration the old id remains, but OnNotify
    // opens a panel only when that id no longer finds a window.
    m_nSituationPanelId = id;
}

void YFQmBattleInfoWindow::OpenVictoryPanel() {
    auto ownedPanel = std::make_unique<YFQmVictoryConditionPanel>();
    YFQmVictoryConditionPanel* panel = ownedPanel.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedPanel, "battle_judge_desc");
    if (id == 0)
        return;
    panel->BuildFrame();
    // With its width of 400 the panel ends at x -190, and its top is level with the judgement
    // button at y 224.
    AddChild(id, -590.0f, 224.0f);
    m_nVictoryPanelId = id;
}
