/*
 * Builds a menu out of a frame, a title and one child button per row, and turns clicks on the
 * buttons into choices. The opener calls Open, then AddItem for each row, then Relayout, which
 * fits the size to the rows and replaces the frame and title. A row button posts its click to the
 * menu, where OnNotify finds the row by the sender id and calls OnItemChosen; the target variant
 * forwards the choice as an event. The menu also tracks at most one sub window by id.
 */
#include "gui/windows/popup_menu.h"

#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"

namespace {
constexpr int32_t kLeftButton = 0;
constexpr int32_t kRightButton = 2;
} // namespace

// The right button calls the base Close directly, so it closes the menu alone even when there is a
// host; only YFPopupMenu::Close posts the destruction of the host.
bool YFPopupMenu::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (button == kLeftButton)
        DestroySubWindow();
    else if (button == kRightButton && m_bCloseOnRightButton)
        YFGuiWindow::Close();
    return YFPictureWindow::OnButtonDown(x, y, button, keyState);
}

bool YFPopupMenu::OnNotify(const YFWindowEvent& event) {
    // Sender 0 must be refused, because a row whose button failed to register stores id 0 and
    // would match it.
    if (event.code != WE_CLICKED || event.sender == 0)
        return false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].m_nButtonId == event.sender) {
            OnItemChosen(static_cast<int32_t>(i), m_items[i].m_nData);
            return true;
        }
    }
    return false;
}

void YFPopupMenu::Open(int32_t hostId, float width, float height) {
    m_nHostId = hostId;
    m_fWidth = width;
    m_fHeight = height;
    m_nFlags |= WF_SHOWN;
    AddHitRect(YFGuiRect{0.0f, 0.0f, width, height});
    // The frame and title read the size fields and m_strTitle, so these must be set beforehand.
    RebuildFrame();
    AddTitlePart();
}

void YFPopupMenu::AddTitlePart() {
    float cellWidth = 0.0f, cellHeight = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&cellWidth, &cellHeight, &spacing);
    // A long title is squeezed between the 8-pixel margins; full-width characters take two bytes.
    const auto characters = static_cast<int32_t>(m_strTitle.size() / 2);
    // A title of one byte or none counts as 0 characters and skips the division. At width 116
    // there are 100 pixels to fill: 10 bytes are 5 characters of 20 and keep the default cell,
    // while 20 bytes are 10 characters and get cells of 10 without spacing.
    if (characters > 0) {
        const float fitted = (m_fWidth - 16.0f) / static_cast<float>(characters);
        if (fitted < 16.0f) {
            cellWidth = fitted;
            spacing = 0.0f;
        }
    }
    m_nTitlePart = AddTextPart(m_strTitle, 8.0f, 8.0f, cellWidth, cellHeight, spacing, 0.0f, kTitleColour, 0);
}

int32_t YFPopupMenu::AddItem(const std::string& caption, int32_t data, uint32_t idleColour,
                             uint32_t highlightedColour) {
    const auto index = static_cast<int32_t>(m_items.size());
    auto button = std::make_unique<YFPictureButton>();
    // The button copies the menu's id as the receiver of its clicks, so the menu must already have
    // its id when rows are added.
    button->SetOwnerAndSize(m_nId, m_fRowWidth, kRowHeight);
    // Buttons other than the left pass through the row to the menu.
    button->m_nFlags |= WF_INPUT_TRANSPARENT;
    yf::AddButtonFaces(*button, m_fRowWidth, kRowHeight, kRowFaceColour);
    float cellWidth = 0.0f, cellHeight = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&cellWidth, &cellHeight, &spacing);
    button->AddText(true, caption, 10.5f, 4.5f, cellWidth, cellHeight, spacing, 0.0f, idleColour, 0);
    // The highlighted caption sits half a unit further right and down, so the text shifts slightly
    // when the row is pressed.
    button->AddText(false, caption, 11.0f, 5.0f, cellWidth, cellHeight, spacing, 0.0f, highlightedColour, 0);

    const int32_t buttonId = YFWindowManager::Instance().RegisterWindow(button, "menu_button");
    if (buttonId != 0)
        AddChild(buttonId, kRowX, m_fTopMargin + static_cast<float>(index) * kRowPitch);
    // The item is stored even without a button, so indices and row positions stay in step.
    m_items.push_back(YFPopupMenuItem{buttonId, caption, data});
    return index;
}

void YFPopupMenu::Relayout() {
    // Three rows with the default margins give 3 * 28 + 8 + 20 = 112 high and 100 + 16 = 116 wide.
    // The size comes first because the hit rectangle, frame and title below are built from it.
    m_fHeight = static_cast<float>(m_items.size()) * kRowPitch + m_fBottomMargin + m_fTopMargin;
    m_fWidth = m_fRowWidth + 16.0f;
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    RebuildFrame();
    RemovePart(m_nTitlePart);
    AddTitlePart();
}

void YFPopupMenu::RebuildFrame() {
    for (int32_t id : m_frameParts)
        RemovePart(id);
    // The old ids are dropped so that the list holds only the new frame's parts for the next
    // rebuild.
    m_frameParts.clear();
    BuildWindowFrame(*this, 0.0f, 0.0f, m_fWidth, m_fHeight, kFrameColour, &m_frameParts);
}

YFPictureButton* YFPopupMenu::GetItemButton(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_items.size()))
        return nullptr;
    return dynamic_cast<YFPictureButton*>(
        YFWindowManager::Instance().FindWindow(m_items[static_cast<size_t>(index)].m_nButtonId));
}

int32_t YFPopupMenu::EnableItem(int32_t index, bool enabled) {
    YFPictureButton* button = GetItemButton(index);
    if (!button)
        return -1;
    // A disabled row keeps its place and faces but hides its idle caption, and it still takes left
    // presses.
    button->SetDisabled(!enabled);
    return 1;
}

void YFPopupMenu::DestroySubWindow() {
    if (m_nSubWindowId != 0)
        YFWindowManager::Instance().DestroyWindow(m_nSubWindowId);
    // Clearing the id makes a repeated call harmless.
    m_nSubWindowId = 0;
}

void YFPopupMenu::AttachSubWindow(int32_t row, int32_t windowId) {
    // The window shown already only moves to the new row.
    if (windowId == m_nSubWindowId)
        RemoveChild(windowId);
    else
        DestroySubWindow();
    YFWindowManager& manager = YFWindowManager::Instance();
    YFGuiWindow* sub = manager.FindWindow(windowId);
    // If the new window is not found, a different earlier sub window is already destroyed and the
    // menu is left with none.
    if (!sub)
        return;
    m_nSubWindowId = windowId;
    // Same formula as in AddItem, so the tops line up: row 2 with the default margin gives 20 + 2
    // * 28 = 76.
    const float y = m_fTopMargin + static_cast<float>(row) * kRowPitch;
    AddChild(windowId, m_fWidth, y);
    // Past the screen's right edge it goes to the menu's left.
    YFGuiRect menuRect, subRect;
    // Measured after AddChild has placed the window on the right. A menu at 900, 116 wide, with a
    // sub window of 150 reaches 1166; on a screen 1024 wide it moves to local x -150. If either
    // rectangle is unavailable, it stays on the right.
    if (GetScreenRect(&menuRect) > 0 && sub->GetScreenRect(&subRect) > 0 &&
        menuRect.x + menuRect.width + subRect.width > static_cast<float>(manager.m_nScreenWidth))
        sub->SetLocalPosition(-subRect.width, y);
}

void YFPopupMenu::Close() {
    if (m_nHostId != 0) {
        // Queued like any close: the caller may be a window inside the host.
        PostEvent(m_nHostId, WE_DESTROY, 0, 0, 0, 0);
        return;
    }
    YFGuiWindow::Close();
}

// The row index is not sent, so the item's data must tell the rows apart. Without a target the
// choice is dropped, and the menu is not closed here in either case.
void YFTargetPopupMenu::OnItemChosen(int32_t, int32_t data) {
    if (m_nTargetId != 0)
        PostEvent(m_nTargetId, m_nEventCode, 0, 0, m_nParameter, data);
}

void YFTargetPopupMenu::OpenWithTarget(int32_t hostId, int32_t parameter, int32_t targetId,
                                       int32_t eventCode) {
    // The size is provisional; Relayout replaces it once the rows are added.
    Open(hostId, 80.0f, 80.0f);
    m_nParameter = parameter;
    m_nTargetId = targetId;
    m_nEventCode = eventCode;
}
