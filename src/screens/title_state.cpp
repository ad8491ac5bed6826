/*
 * Shows the title menu and turns a click into the word that ends the title state. Init registers
 * the menu window, which then builds its buttons. A click reaches OnNotify, which posts command
 * 1000 plus the row to the same window; on its return the command is looked up as a word and the
 * state begins to finish. The last row asks in a yes/no box first, and the box sends the command.
 * Pictures, words and commands share one row order and must change together.
 */
#include "screens/title_state.h"

#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/screen_support.h"

namespace {

struct TitleEntry {
    const char* picture;
    float normalRow;
    float pressedRow;
};

constexpr TitleEntry kEntries[YFQmTitleWindow::kEntryCount] = {
    {"qm_title1_menu1.pic", 0.0f, 32.0f},    // new game
    {"qm_title1_menu1.pic", 64.0f, 96.0f},   // continue
    {"qm_title1_menu2.pic", 0.0f, 32.0f},    // memories
    {"qm_title1_menu1.pic", 128.0f, 160.0f}, // volume options
    {"qm_title1_menu1.pic", 192.0f, 224.0f}, // end
};

constexpr const char* kWords[YFQmTitleWindow::kEntryCount] = {"newgame", "loadgame", "gallery", "option",
                                                              "endgame"};

} // namespace

const char* YFQmTitleWindow::CommandWord(int32_t code) {
    // Code 1002 gives entry 2, "gallery"; 999 gives -1 and 1005 gives 5, both outside the table
    // and so null.
    const int32_t entry = code - kCommandNewGame;
    return entry >= 0 && entry < kEntryCount ? kWords[entry] : nullptr;
}

void YFQmTitleWindow::Build() {
    YFWindowManager& manager = YFWindowManager::Instance();
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    m_buttonIds.assign(kEntryCount, 0);
    for (int32_t i = 0; i < kEntryCount; ++i) {
        const TitleEntry& entry = kEntries[i];
        auto button = std::make_unique<YFPictureButton>();
        button->SetOwnerAndSize(m_nId, 256.0f, 32.0f);
        button->AddImage(true, "deco", entry.picture, 0.0f, 0.0f, 256.0f, 32.0f, 0.0f, 0.0f, entry.normalRow,
                         256.0f, 32.0f, 0.0f, 0xFFFFFFFF);
        button->AddImage(false, "deco", entry.picture, 0.0f, 0.0f, 256.0f, 32.0f, 0.0f, 0.0f,
                         entry.pressedRow, 256.0f, 32.0f, 0.0f, 0xFFFFFFFF);
        const int32_t id = manager.RegisterWindow(button, "menu_true_button");
        // A button that cannot be registered keeps id 0 and leaves a gap: the others hold their
        // places, since y comes from the row, 375 for row 0 and 535 for row 4.
        if (id == 0)
            continue;
        AddChild(id, 272.0f, 375.0f + 40.0f * static_cast<float>(i));
        m_buttonIds[static_cast<size_t>(i)] = id;
    }
}

bool YFQmTitleWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code == WE_CLICKED) {
        const int32_t entry = FindButton(event.sender);
        if (entry < 0)
            return false;
        if (entry < kEntryCount - 1) {
            PostEvent(m_nId, kCommandNewGame + entry, 0, 0, 0, 0);
        } else {
            if (YFMessageBox* box = YFMessageBox::Open(YFMessageBox::Centred(400.0f, 300.0f),
                                                       {yf::platform::Sjis("ゲームを終了しますか？")},
                                                       YFMessageBox::kKindYesNo))
                box->SetButtonEvent(0, m_nId, kCommandEndGame, 0);
        }
        yf::screens::PlayScreenSE("qmse07.wvc");
        return true;
    }
    if (const char* word = CommandWord(event.code)) {
        BeginFinishCurrentState(word);
        return true;
    }
    return false;
}

YFQmTitleState::YFQmTitleState() {
    m_strStateName = "title_state";
}

void YFQmTitleState::Init() {
    UpdateLayout();
    auto ownedWindow = std::make_unique<YFQmTitleWindow>();
    YFQmTitleWindow* window = ownedWindow.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedWindow, "title_window");
    if (id == 0)
        return;
    m_nMenuWindowId = id;
    // Build passes m_nId to the buttons as their owner, so it must follow the registration.
    window->Build();
    AddChild(id, 0.0f, 0.0f);
}
