// The waits of the battle flow, which render frames and pump window messages until the screen
// posts a command, a time has passed or the camera has settled; the battle events turned into
// messages; the banners of status changes, items gained and level-ups. Every wait reports false
// as soon as quit was requested, also when it was requested before the wait began.
#include <cstdio>

#include "audio/movie_volume_preview.h"
#include "battle/battle_message_stock.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "gui/sprites/font.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"

using yf::platform::Sjis;

namespace {

// One pass of a wait: a frame and the messages. False on quit.
bool FramePass(int32_t messageCount) {
    YFAppServices* app = GetAppServices();
    // Quit is tested before rendering, so a wait entered after quit draws no further frame. A
    // missing app services object ends the wait in the same way.
    if (!app || app->QuitRequested())
        return false;
    app->RenderOneFrame();
    return app->PumpMessages(messageCount) == 0;
}

// Cuts the result to 499 bytes plus the terminator. A format with a single %s works too, because
// printf ignores surplus arguments; the level-up line relies on this and leaves out b.
std::string Format500(const char* format, const std::string& a, const std::string& b = std::string()) {
    char text[500];
    std::snprintf(text, sizeof(text), format, a.c_str(), b.c_str());
    return text;
}

// Shows the box for the seconds and closes it: false on quit (the box stays).
bool ShowBanner(YFQmBattleState& state, YFQmBattleScreenState* screen, const std::vector<std::string>& lines,
                float height, int32_t left, const std::string& label, float seconds) {
    YFMessageBox* box = YFMessageBox::Open(YFMessageBox::At(200.0f, 280.0f, 400.0f, height, left, 12), lines,
                                           YFMessageBox::kKindNoButton);
    // Without a box the time still passes, so the battle keeps its pace and quit is still
    // reported.
    if (!box)
        return state.WaitSeconds(screen, seconds, 100);
    if (!label.empty()) {
        YFTextMetrics metrics;
        metrics.m_nFontId = GetWindowManager().m_nDefaultFontId;
        metrics.SetCharSize(16.0f);
        box->AddSpacedTextPart(label, 16.0f, 12.0f, metrics, 0.5f, 0xFFFFFFFF, 0.0f);
    }
    // The id is kept instead of the pointer because frames and messages run during the wait and
    // may remove the box. Looking it up again afterwards avoids touching a window that is gone.
    const int32_t id = box->m_nId;
    if (!state.WaitSeconds(screen, seconds, 100))
        return false;
    if (YFGuiWindow* window = GetWindowManager().FindWindow(id))
        window->Close();
    return true;
}

} // namespace

// Draws at least one frame even when a command is already pending, since the flag is read after
// the pass. The flag is left set for the caller. A false from RunMovieVolumePreview also ends the
// wait with false.
bool YFQmBattleState::WaitForCommand(YFQmBattleScreenState* screen, int32_t messageCount) {
    if (!screen)
        return true;
    for (;;) {
        if (!FramePass(messageCount) || !RunMovieVolumePreview())
            return false;
        if (screen->m_bCommandPending)
            return true;
        yf::platform::SleepMilliseconds(0);
    }
}

// Measures game time with a strict comparison: even 0 seconds runs until the clock has moved past
// the start. Without a screen or an engine it returns true at once and draws nothing.
bool YFQmBattleState::WaitSeconds(YFQmBattleScreenState* screen, float seconds, int32_t messageCount) {
    const YF3DEngine* engine = Get3DEngine();
    if (!screen || !engine)
        return true;
    const double start = engine->GetGameTime();
    for (;;) {
        if (!FramePass(messageCount))
            return false;
        if (engine->GetGameTime() > start + seconds)
            return true;
        yf::platform::SleepMilliseconds(0);
    }
}

bool YFQmBattleState::WaitCameraSettle(YFQmBattleScreenState* screen) {
    const YF3DEngine* engine = Get3DEngine();
    if (!screen || !engine)
        return true;
    // Lock is called once, before the loop, and its result is added as seconds with a margin of
    // 0.2. If it gives 0.5 at motion time 10, the wait lasts until 10.7.
    const double target = engine->GetMotionTime() + screen->Lock() + 0.2;
    while (engine->GetMotionTime() < target) {
        if (!FramePass(100))
            return false;
        yf::platform::SleepMilliseconds(0);
    }
    return true;
}

void YFQmBattleState::DrainBattleEvents() {
    YFQmBattleField* field = BattleField();
    // Leaves before popping anything, so without a message stock or a battle screen the events
    // stay queued in the field.
    if (!field || !m_messages || !FindBattleScreenState())
        return;
    int unit = 0, code = 0, value = 0;
    // The field hands out unit, code, value, but Append takes the code first; swapping the two
    // would still compile.
    while (field->PopBattleEvent(&unit, &code, &value))
        m_messages->Append(code, unit, value);
}

bool YFQmBattleState::ShowStatusChangeMessages(YFQmBattleScreenState* screen) {
    if (!m_messages)
        return true;
    std::vector<YFQmBattleMessage> messages;
    m_messages->Query(0x6b, &messages, false);
    for (const YFQmBattleMessage& message : messages) {
        const std::string line = Format500(Sjis("%sは%s").c_str(),
                                           YFQmBattleMessageStock::GetMessageUnitName(message, BattleField()),
                                           YFQmBattleMessageStock::GetMessageText(message));
        // Banners follow one another, a second apiece, so three messages hold the battle for a
        // little over three seconds. Quit drops the remaining ones.
        if (!ShowBanner(*this, screen, {line}, 40.0f, 56, GetUnitLabel(message.m_unit), 1.0f))
            return false;
    }
    return true;
}

bool YFQmBattleState::ShowItemGainMessages(YFQmBattleScreenState* screen) {
    if (!m_messages)
        return true;
    std::vector<YFQmBattleMessage> messages;
    m_messages->Query(YFQmBattleMessageStock::kMaskItemGained, &messages, false);
    if (messages.empty())
        return true;
    static const char* const kCategories[] = {"ポーション", "武器", "防具", "アクセサリー", "書物", "秘石"};
    std::vector<std::string> lines{Sjis("アイテムを手に入れました。")};
    for (const YFQmBattleMessage& message : messages) {
        // Zeroed so that the line ends in an empty name when there is no battle field to ask.
        char name[100] = {};
        int category = BattleField() ? BattleField()->GetItemName(message.m_value, name) : 0;
        // Keeps the index inside the six entries of kCategories; a category outside 0 to 5 is
        // shown under the first one.
        if (category < 0 || category > 5)
            category = 0;
        char line[200];
        std::snprintf(line, sizeof(line), Sjis("・【%s】%s").c_str(), Sjis(kCategories[category]).c_str(),
                      name);
        lines.emplace_back(line);
    }
    // One box lists the whole gain: 16 per item plus 60 for the heading and the frame, so three
    // items give a height of 108.
    const auto height = static_cast<float>(16 * messages.size() + 60);
    return ShowBanner(*this, screen, lines, height, 56, std::string(), 2.0f);
}

bool YFQmBattleState::ShowLevelUpMessages(YFQmBattleScreenState* screen) {
    if (!m_messages)
        return true;
    std::vector<YFQmBattleMessage> messages;
    m_messages->Query(YFQmBattleMessageStock::kMaskLevelUp, &messages, false);
    for (const YFQmBattleMessage& message : messages) {
        const std::string line =
            Format500(Sjis("%sはレベルアップしました！").c_str(),
                      YFQmBattleMessageStock::GetMessageUnitName(message, BattleField()));
        if (!ShowBanner(*this, screen, {line}, 100.0f, 16, std::string(), 1.3f))
            return false;
    }
    return true;
}
