// The two-way choice of a message window: the question over the first line and two buttons
// below it, whose click the window records for the message manager.
#include "gui/message/message_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kIdleFill = 0x80202080;
constexpr uint32_t kPressedFill = 0x20101080;
constexpr float kButtonHeight = 24.0f;
constexpr float kFirstButtonOffset = 32.0f; // below the first line's top
// Buttons of 24 at a pitch of 36 leave 12 between them: their tops are 32 and 68 below the first
// line's.
constexpr float kButtonPitch = 36.0f;

} // namespace

// m_nChosenIndex and m_bChosen are left alone, so an answer can still be read after the buttons
// are gone.
void YFMessageWindow::ClearChoices() {
    YFWindowManager& windows = YFWindowManager::Instance();
    for (int32_t id : m_choiceButtonIds)
        windows.DestroyWindow(id);
    m_choiceButtonIds.clear();
    RemovePart(m_nQuestionPart);
    m_nQuestionPart = 0;
    m_nChoiceMode = 0;
}

int32_t YFMessageWindow::AddChoiceButtons(const std::u16string& question, const std::u16string& choice1,
                                          const std::u16string& choice2) {
    SetFaceMouthLevel(0);
    // Has to come before choice mode is set, since it returns at once in that mode; it empties the
    // typing part and hides the first line, whose place the question takes.
    ResetTyping();
    m_nChoiceMode = 1;
    m_nChosenIndex = -1;
    m_bChosen = 0;
    YFWindowManager& windows = YFWindowManager::Instance();
    // Buttons of an earlier question would otherwise stay and their ids be lost.
    for (int32_t id : m_choiceButtonIds)
        windows.DestroyWindow(id);
    m_choiceButtonIds.clear();
    RemovePart(m_nQuestionPart);
    m_nQuestionPart = 0;

    float cw, ch, spacing;
    TextCell(&cw, &ch, &spacing);
    m_nQuestionPart = AddTextPart16(question, LineX(), LineY(0), cw, ch, spacing, 0.0f, kWhite, 0);

    const std::u16string* captions[] = {&choice1, &choice2};
    const auto width = static_cast<float>(m_nChoiceWidth);
    for (int32_t i = 0; i < 2; ++i) {
        auto button = std::make_unique<YFPictureButton>();
        button->SetOwnerAndSize(m_nId, width, kButtonHeight);
        button->AddImage(true, std::string(), std::string(), 0.0f, 0.0f, width, kButtonHeight, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.0f, 0.0f, kIdleFill);
        button->AddText16(true, *captions[i], 2.0f, 2.0f, cw, ch, spacing, 0.0f, kWhite, 0);
        button->AddImage(false, std::string(), std::string(), 0.0f, 0.0f, width, kButtonHeight, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.0f, 0.0f, kPressedFill);
        // Grey and one pixel lower than the idle caption, so the press is visible.
        button->AddText16(false, *captions[i], 2.0f, 3.0f, cw, ch, spacing, 0.0f, kGrey, 0);
        const int32_t id = windows.RegisterWindow(button, "meswin_selection");
        if (id == 0) {
            // Takes back a first button already registered and leaves choice mode; m_bChosen stays
            // 0, so the caller has to go by the -1.
            ClearChoices();
            return -1;
        }
        AddChild(id, static_cast<float>(m_nMarginX) + m_fFrameLeft,
                 m_fFrameTop + static_cast<float>(m_nMarginY) + kFirstButtonOffset + kButtonPitch * i);
        // The position in this list is the answer OnNotify records, so the order must match the
        // captions.
        m_choiceButtonIds.push_back(id);
    }
    return 1;
}

bool YFMessageWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code == WE_CLICKED && event.sender != 0) {
        for (size_t p = 0; p < m_choiceButtonIds.size(); ++p) {
            if (m_choiceButtonIds[p] == event.sender) {
                m_nChosenIndex = static_cast<int32_t>(p);
                m_bChosen = 1;
                return true;
            }
        }
    }
    // Whatever is not a click of a choice button goes to the base class.
    return YFPictureWindow::OnNotify(event);
}
