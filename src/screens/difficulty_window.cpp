/*
 * Lets the player pick a difficulty or go back, and keeps the answer where it can be read after
 * the window is gone. OpenDifficultyWindow resets the shared module state and builds the window if
 * none is found; a click in OnNotify then stores a word, raises the finished flag and closes the
 * window. Callers poll the flag and then read the result, which the next opening empties.
 */
#include "screens/difficulty_window.h"

#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/screen_support.h"

namespace {

struct DifficultyRow {
    const char* caption;
    const char* word;
    const char* lines[3];
};

const DifficultyRow kRows[YFQmDifficultyWindow::kRowCount] = {
    {"ＥＡＳＹ", "easy", {"初心者向けの難易度です。", "", ""}},
    {"ＮＯＲＭＡＬ", "normal", {"通常の難易度です。", "", ""}},
    {"ＨＡＲＤ",
     "hard",
     {"上級者向けの難易度です。", "ゲーム中に、敵からアイテムを奪う確率が向上します。", ""}},
};

struct DifficultyModule {
    int32_t openId = 0;
    bool finished = false;
    std::string result;
};

// The one shared instance is created at the first call and outlives every window, which is why the
// result survives Close.
DifficultyModule& Module() {
    static DifficultyModule module;
    return module;
}

} // namespace

void YFQmDifficultyWindow::UpdateLayout() {
    FitToScreenLayout(*this, 800.0f, 600.0f);
}

void YFQmDifficultyWindow::Build() {
    using yf::platform::Sjis;
    const YFTextMetrics text = yf::screens::ScreenTextMetrics("16dot", 16.0f);
    m_nFlags |= WF_SHOWN;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    BuildWindowFrame(*this, 50.0f, 270.0f, 700.0f, 300.0f, 0xC0FFFFFF, &m_frameParts);
    m_nReturnButtonId = CreateTextButton(m_nId, 128.0f, 24.0f, Sjis("タイトルへ戻る"), "difficulty_ok_btn");
    if (m_nReturnButtonId != 0)
        AddChild(m_nReturnButtonId, 590.0f, 530.0f);
    AddSpacedTextPart(Sjis("ゲームを開始します。難易度を選んでください"), 82.0f, 286.0f, text, 1.0f,
                      0xFFFFFFFF, 0.0f);
    for (int32_t r = 0; r < kRowCount; ++r) {
        // Rows start at 334, 398 and 462. Each backing panel begins 8 above its row and is 60
        // high, so the first covers 326 to 386 and the next starts at 390.
        const float y = 334.0f + 64.0f * static_cast<float>(r);
        AddImagePart("", "", 66.0f, y - 8.0f, 668.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x70808080);
        const int32_t id = CreateTextButton(m_nId, 112.0f, 24.0f, Sjis(kRows[r].caption), "difficulty_btn");
        m_rowButtonIds[r] = id;
        if (id != 0)
            AddChild(id, 82.0f, y);
        for (int32_t j = 0; j < 3; ++j) {
            // Unused description lines are empty strings in the table and add no text part.
            if (kRows[r].lines[j][0] != '\0')
                AddSpacedTextPart(Sjis(kRows[r].lines[j]), 242.0f, y + 16.0f * static_cast<float>(j), text,
                                  1.0f, 0xFFFFFFFF, 0.0f);
        }
    }
}

bool YFQmDifficultyWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED)
        return false;
    DifficultyModule& module = Module();
    const char* word = nullptr;
    const char* sound = "qmse07.wvc";
    if (m_nReturnButtonId != 0 && event.sender == m_nReturnButtonId) {
        word = "return";
        sound = "qmse03.wvc";
    }
    // The test on word skips the rows when the return button matched, and ends the loop at the
    // first matching row. Ids of 0 stand for buttons that were not registered and are passed over.
    for (int32_t r = 0; !word && r < kRowCount; ++r) {
        if (m_rowButtonIds[r] != 0 && event.sender == m_rowButtonIds[r])
            word = kRows[r].word;
    }
    if (!word)
        return false;
    module.result = word;
    module.finished = true;
    Close();
    // With the id at 0, FindDifficultyWindow gives null at once and the next opening builds a new
    // window.
    module.openId = 0;
    yf::screens::PlayScreenSE(sound);
    return true;
}

void OpenDifficultyWindow() {
    DifficultyModule& module = Module();
    module.finished = false;
    module.result.clear();
    // The id alone is not enough: if its window can no longer be found, the id is dropped and a
    // new window is built.
    if (module.openId != 0 && FindDifficultyWindow())
        return;
    module.openId = 0;
    auto owned = std::make_unique<YFQmDifficultyWindow>();
    // The plain pointer has to be taken before the move below, which leaves owned empty; the build
    // callback works through it.
    YFQmDifficultyWindow* window = owned.get();
    module.openId =
        yf::screens::OpenUnderRoot(std::move(owned), "battle_difficulty_win", [window] { window->Build(); });
}

YFQmDifficultyWindow* FindDifficultyWindow() {
    const int32_t id = Module().openId;
    // The cast also gives null when the id leads to no window or to one of another type.
    return id == 0 ? nullptr
                   : dynamic_cast<YFQmDifficultyWindow*>(YFWindowManager::Instance().FindWindow(id));
}

bool IsDifficultyFinished() {
    return Module().finished;
}

const std::string& GetDifficultyResult() {
    return Module().result;
}
