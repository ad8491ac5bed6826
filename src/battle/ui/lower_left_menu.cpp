/*
 * Puts a decorated corner with one button on the screen and runs the system menu from it. A click
 * makes a holder window over the 800 by 600 design area, and the holder makes the menu as its
 * child; later clicks find the holder by id and switch its visibility. The owner id is handed down
 * from corner to holder to menu, and the outcome goes back to that owner as posted events.
 */
#include "battle/ui/lower_left_menu.h"

#include <string>
#include <vector>

#include "battle/ui/screen_windows.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"

namespace {

constexpr int32_t kRightButton = 2;
constexpr uint32_t kTint = 0xA0FFFFFF;
constexpr const char* kPicture = "deco_LD.pic";

} // namespace

void YFQmLowerLeftMenuWindow::Build(int32_t ownerId) {
    m_nOwnerId = ownerId;
    m_nFlags |= WF_SHOWN;
    AddImagePart("deco", kPicture, 0.0f, -256.0f, 128.0f, 256.0f, 0.0f, 0.0f, 0.0f, 128.0f, 256.0f, 0.0f,
                 kTint);
    AddImagePart("deco", kPicture, 128.0f, -128.0f, 128.0f, 128.0f, 0.0f, 128.0f, 128.0f, 128.0f, 128.0f,
                 0.0f, kTint);
    AddImagePart("deco", kPicture, 256.0f, -32.0f, 128.0f, 32.0f, 0.0f, 128.0f, 0.0f, 128.0f, 32.0f, 0.0f,
                 kTint);
    auto button = std::make_unique<YFPictureButton>();
    // The button takes m_nId as its owner, so this window must be registered before Build, or the
    // clicks would not come back to OnNotify.
    button->SetOwnerAndSize(m_nId, 64.0f, 64.0f);
    // The face is larger than the 64 by 64 button: with the button at (16, -80) it covers x 0 to
    // 96 and y -80 to 0, flush with the screen corner.
    button->AddImage(false, "deco", kPicture, -16.0f, 0.0f, 96.0f, 80.0f, 0.0f, 128.0f, 32.0f, 96.0f, 80.0f,
                     0.0f, kTint);
    m_nButtonId = YFWindowManager::Instance().RegisterWindow(button, "LD_menu_button");
    if (m_nButtonId == 0)
        return;
    AddChild(m_nButtonId, 16.0f, -80.0f);
}

void YFQmLowerLeftMenuWindow::SetButtonShown(bool shown) {
    if (m_nButtonId != 0)
        YFWindowManager::Instance().ShowWindow(m_nButtonId, shown);
}

bool YFQmLowerLeftMenuWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED || m_nButtonId == 0 || event.sender != m_nButtonId)
        return YFGuiWindow::OnNotify(event);
    YFWindowManager& manager = YFWindowManager::Instance();
    // The holder may have closed since the last click, so its id is looked up afresh; an id that
    // finds nothing is dropped and a new holder is made.
    YFGuiWindow* holder = m_nHolderId != 0 ? manager.FindWindow(m_nHolderId) : nullptr;
    if (!holder)
        m_nHolderId = 0;
    if (holder) {
        holder->m_nFlags ^= WF_SHOWN;
    } else {
        auto ownedCreated = std::make_unique<YFQmSystemMenuHolder>();
        YFQmSystemMenuHolder* created = ownedCreated.get();
        const int32_t id = manager.RegisterWindow(ownedCreated, "special_menu");
        if (id != 0) {
            created->Build(m_nOwnerId);
            AddChild(id, 0.0f, 0.0f);
            m_nHolderId = id;
        }
    }
    return YFGuiWindow::OnNotify(event);
}

void YFQmSystemMenuHolder::UpdateLayout() {
    FitToScreenLayout(*this, m_fDesignWidth, m_fDesignHeight);
}

void YFQmSystemMenuHolder::Build(int32_t ownerId) {
    m_nOwnerId = ownerId;
    m_nFlags |= WF_SHOWN;
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, -m_fDesignHeight, m_fDesignWidth, m_fDesignHeight});
    AddImagePart("", "", 0.0f, -600.0f, 800.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x80000000);
    m_nDepthOffset = 100;
    auto ownedMenu = std::make_unique<YFQmSystemMenu>();
    YFQmSystemMenu* menu = ownedMenu.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedMenu, "special_menu");
    if (id == 0)
        return;
    menu->Setup(ownerId);
    AddChild(id, 80.0f, -200.0f);
    m_nMenuId = id;
}

bool YFQmSystemMenuHolder::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (button == kRightButton) {
        // The holder closes here without going through CloseSystemMenu, so it has to post the
        // closing event itself.
        if (m_nOwnerId != 0)
            PostEvent(m_nOwnerId, kEventSystemMenuClosed, 0, 0, 0, 0);
        Close();
    }
    return YFPictureWindow::OnButtonDown(x, y, button, keyState);
}

void YFQmSystemMenu::Setup(int32_t ownerId) {
    using yf::platform::Sjis;
    m_nOwnerId = ownerId;
    m_strTitle = Sjis("システムメニュー");
    m_fRowWidth = 180.0f;
    m_fTopMargin = 32.0f;
    m_fBottomMargin = 8.0f;
    // OnButtonDown handles the right button through CloseSystemMenu, which also tells the owner
    // and closes the holder.
    m_bCloseOnRightButton = false;
    Open(0, 80.0f, 80.0f);
    // The order of the captions gives the index that OnItemChosen switches on: 0 volume, 1 title,
    // 2 back.
    for (const char* caption : {"ボリューム設定", "タイトルへ戻る", "戻る"})
        AddItem(Sjis(caption), 0, 0xFFFFFFFF, 0xFFA0A0A0);
    Relayout();
    if (m_nOwnerId != 0)
        PostEvent(m_nOwnerId, kEventSystemMenuOpened, 0, 0, 0, 0);
}

void YFQmSystemMenu::CloseSystemMenu() {
    if (m_nOwnerId != 0)
        PostEvent(m_nOwnerId, kEventSystemMenuClosed, 0, 0, 0, 0);
    YFPopupMenu::Close();
    if (YFGuiWindow* holder = GetParent())
        holder->Close();
}

void YFQmSystemMenu::OnItemChosen(int32_t index, int32_t) {
    using yf::platform::Sjis;
    switch (index) {
    case 0:
        OpenOptionWindow(m_nId);
        // One past the holder's depth offset of 100, like the message box below; change the three
        // values together.
        SetOptionWindowDepthOffset(101);
        break;
    case 1: {
        const std::vector<std::string> lines = {Sjis("タイトル画面に戻りますか？"),
                                                Sjis("（セーブしていないゲームデータは失われます。）")};
        YFMessageBox* box =
            YFMessageBox::Open(YFMessageBox::Centred(450.0f, 300.0f), lines, YFMessageBox::kKindYesNo);
        if (!box)
            break;
        box->m_nDepthOffset = 101;
        // Button 0 of the question answers to this menu, not to the owner; OnNotify then posts
        // kEventReturnToTitle.
        box->SetButtonEvent(0, m_nId, kEventTitleConfirmed, 0);
        break;
    }
    case 2:
        CloseSystemMenu();
        break;
    default:
        break;
    }
}

bool YFQmSystemMenu::OnNotify(const YFWindowEvent& event) {
    if (event.code == kEventTitleConfirmed) {
        // Going to the title posts kEventReturnToTitle in place of kEventSystemMenuClosed, so the
        // closing steps are repeated here instead of calling CloseSystemMenu.
        if (m_nOwnerId != 0)
            PostEvent(m_nOwnerId, kEventReturnToTitle, 0, 0, 0, 0);
        YFPopupMenu::Close();
        if (YFGuiWindow* holder = GetParent())
            holder->Close();
        return true;
    }
    if (event.code == kEventOptionWindowClosed) {
        CloseSystemMenu();
        return true;
    }
    return YFPopupMenu::OnNotify(event);
}

bool YFQmSystemMenu::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (button == kRightButton)
        CloseSystemMenu();
    return YFPopupMenu::OnButtonDown(x, y, button, keyState);
}
