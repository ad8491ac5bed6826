/*
 * Runs the award card from opening to the OK click. OpenAwardWindow registers the window, builds
 * it and hangs it under the root; Update then plays the intro by elapsed GUI time and calls
 * BuildPanel once it is over. The OK button made there reports to OnNotify, which sets the done
 * flag and closes the window. Flag and window id are kept outside the window, so IsAwardWindowDone
 * can still be asked after it is gone.
 */
#include "battle/ui/award_window.h"

#include <algorithm>
#include <cmath>

#include "gui/sprites/font.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

struct AwardModule {
    // 0 when no window is recorded. A non-zero id may outlive its window, so it is looked up
    // before use.
    int32_t windowId = 0;
    bool done = false;
};

AwardModule& Module() {
    static AwardModule module;
    return module;
}

// A rank outside 0..2, such as the -1 of AwardRankFromWord for an unknown word, gives an empty
// name, and Build then leaves the picture group empty too.
const char* RankPicture(int32_t rank) {
    switch (rank) {
    case 0:
        return "rank_a.pic";
    case 1:
        return "rank_b.pic";
    case 2:
        return "rank_c.pic";
    default:
        return "";
    }
}

} // namespace

void YFQmAwardWindow::Build(int32_t rank, int32_t bonus, const std::vector<std::string>& lines) {
    m_nRank = rank;
    m_nBonus = bonus;
    m_lines = lines;
    SetShown();
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    const char* picture = RankPicture(rank);
    // The picture starts at 1 x 1 and the frame fully transparent; Update sets their real size and
    // alpha on each frame of the intro.
    m_nRankPart = AddImagePart(*picture ? "deco" : "", picture, 336.0f, 116.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                               128.0f, 128.0f, 0.0f, 0xFFFFFFFF);
    m_nFramePart = AddImagePart("deco", "rank.pic", 160.0f, 52.0f, 256.0f, 256.0f, 0.0f, 0.0f, 0.0f, 256.0f,
                                256.0f, 0.0f, 0x00FFFFFF);
    // Update subtracts this from its own time, so both must come from the same GUI clock.
    m_fStartTime = YFWindowManager::Instance().m_fGuiTime;
}

void YFQmAwardWindow::UpdateLayout() {
    FitToScreenLayout(*this, m_fDesignWidth, m_fDesignHeight);
}

void YFQmAwardWindow::Update(float time) {
    const float elapsed = time - m_fStartTime;
    if (elapsed < kIntroSeconds) {
        // The factor is 1 / 0.7, so c runs from 0 to 1 over the intro. At 0.35 seconds c is 0.5:
        // one of the two full turns is done, the picture is 64 pixels wide and the frame's alpha
        // is 127. The lower bound keeps size and alpha from going negative if time is before the
        // start.
        const float c = std::max(0.0f, elapsed) * 1.4285715f;
        const float angle = 720.0f * c;
        const float size = 128.0f * c;
        // The sprite turns about its top-left corner: that corner circles the picture's centre.
        const float radius = size / 2.0f * 1.4142f;
        // Converts degrees to radians and starts at -135 degrees, the direction from the centre to
        // the top-left corner. At c = 1 the radius is about 90.5, which puts the corner at (400 -
        // 64, 180 - 64) = (336, 116), the resting place set below.
        const float phase = -(angle * 0.01745328f) - 2.3561925f;
        SetPartRotation(m_nRankPart, angle);
        SetPartSize(m_nRankPart, size, size);
        SetPartPosition(m_nRankPart, 400.0f + radius * std::cos(phase), 180.0f + radius * std::sin(phase));
        SetPartColor(m_nFramePart, (static_cast<uint32_t>(c * 255.0f) << 24) | 0x00FFFFFF);
    } else if (m_fPreviousElapsed < kIntroSeconds) {
        // Reached once, on the first update at or past 0.7 seconds, because the previous elapsed
        // time is stored only after this test. It starts at 0, so a long first frame that skips
        // the whole intro still ends here and gets its panel.
        SetPartRotation(m_nRankPart, 0.0f);
        SetPartSize(m_nRankPart, 128.0f, 128.0f);
        SetPartPosition(m_nRankPart, 336.0f, 116.0f);
        SetPartColor(m_nFramePart, 0xFFFFFFFF);
        BuildPanel();
    }
    m_fPreviousElapsed = elapsed;
    Draw(time);
}

void YFQmAwardWindow::BuildPanel() {
    m_panelParts.clear();
    BuildWindowFrame(*this, 200.0f, 300.0f, 400.0f, 240.0f, 0xA0FFFFFF, &m_panelParts);

    auto ok = std::make_unique<YFTextButton>();
    ok->BuildTextButton(m_nId, 112.0f, 24.0f, Sjis("　　ＯＫ　　"), 0xC0FFFFFF, 0xFFFFFFFF, 0xFF808080);
    m_nOkButtonId = YFWindowManager::Instance().RegisterWindow(ok, "award_ok_btn");
    if (m_nOkButtonId != 0)
        AddChild(m_nOkButtonId, 344.0f, 492.0f);

    YFTextMetrics metrics;
    metrics.m_nFontId = YFWindowManager::Instance().m_nDefaultFontId;
    metrics.m_fCellWidth = 16.0f;
    metrics.m_fCellHeight = 16.0f;
    metrics.SetCharSize(16.0f);
    AddSpacedTextPart(Sjis("ＢＯＮＵＳ"), 280.0f, 332.0f, metrics, 1.0f, 0xFFFFFFFF, 0.0f);
    std::string bonus, wide;
    // Padding to six places keeps the amount right-aligned: a bonus of 500 gets three leading
    // blanks before the text is widened.
    FormatText(bonus, 200, Sjis("%6d ｚｔ ").c_str(), m_nBonus);
    AddSpacedTextPart(ToFullWidth(wide, bonus), 392.0f, 332.0f, metrics, 1.0f, 0xFFFFFFFF, 0.0f);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // An empty line draws nothing but keeps its row: the third line is at y 428 whether or not
        // the second has text.
        if (!m_lines[i].empty())
            AddSpacedTextPart(m_lines[i], 248.0f, 380.0f + 24.0f * static_cast<float>(i), metrics, 1.0f,
                              0xFFFFFFFF, 0.0f);
    }
}

bool YFQmAwardWindow::OnNotify(const YFWindowEvent& event) {
    // The button id is 0 until BuildPanel has run, so the zero test keeps an event with sender 0
    // from ending the display early.
    if (event.code == WE_CLICKED && m_nOkButtonId != 0 && event.sender == m_nOkButtonId) {
        Module().done = true;
        Close();
        Module().windowId = 0;
        return true;
    }
    return false;
}

void OpenAwardWindow(int32_t rank, int32_t bonus, const std::vector<std::string>& lines) {
    AwardModule& module = Module();
    module.done = false;
    YFWindowManager& windows = YFWindowManager::Instance();
    // The stored id alone does not prove that the window is open, so it is looked up; an id whose
    // window is gone is dropped and a new window is made.
    if (module.windowId != 0 && windows.FindWindow(module.windowId))
        return;
    module.windowId = 0;
    auto ownedWindow = std::make_unique<YFQmAwardWindow>();
    YFQmAwardWindow* window = ownedWindow.get();
    const int32_t id = windows.RegisterWindow(ownedWindow, "battle_award_win");
    if (id == 0)
        return;
    window->Build(rank, bonus, lines);
    YFGuiWindow* root = windows.GetRootWindow();
    if (!root) {
        // The window is already registered at this point, so it has to be removed through the
        // manager. The id is not recorded, and FindAwardWindow keeps returning null.
        windows.DestroyWindow(id);
        return;
    }
    root->AddChild(id, 0.0f, 0.0f);
    module.windowId = id;
}

bool IsAwardWindowDone() {
    return Module().done;
}

YFQmAwardWindow* FindAwardWindow() {
    const int32_t id = Module().windowId;
    return id != 0 ? dynamic_cast<YFQmAwardWindow*>(YFWindowManager::Instance().FindWindow(id)) : nullptr;
}

int32_t AwardRankFromWord(const std::string& word) {
    if (word == "A" || word == "a")
        return 0;
    if (word == "B" || word == "b")
        return 1;
    if (word == "C" || word == "c")
        return 2;
    return -1;
}
