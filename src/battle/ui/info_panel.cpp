/*
 * Assembles a draggable panel from nine pieces of one sheet and closes it when its button is
 * clicked. BuildFrame leaves the button's id in m_nCloseButtonId, OnNotify compares each sender
 * with it, and the derived class adds its texts last, through BuildContents.
 */
#include "battle/ui/info_panel.h"

#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr const char* kGroup = "deco";
constexpr const char* kSheet = "sys_hen_win.pic";

} // namespace

void YFQmInfoPanel::BuildFrame() {
    m_nFlags |= WF_SHOWN | WF_DRAGGABLE;
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    // The middle row is h - 56 high because the top row takes 16 and the bottom row 40. A panel
    // under 80 wide or 56 high would give some pieces a negative size.
    const float w = m_fWidth, h = m_fHeight;
    // Destination (x, y, width, height) and source rectangle of each piece; the bottom row is
    // taller and its right piece holds the close button's face.
    const float pieces[9][8] = {
        {0.0f, 0.0f, 16.0f, 16.0f, 128.0f, 128.0f, 16.0f, 16.0f},
        {16.0f, 0.0f, w - 32.0f, 16.0f, 144.0f, 128.0f, 16.0f, 16.0f},
        {w - 16.0f, 0.0f, 16.0f, 16.0f, 240.0f, 128.0f, 16.0f, 16.0f},
        {0.0f, 16.0f, 16.0f, h - 56.0f, 128.0f, 144.0f, 16.0f, 16.0f},
        {16.0f, 16.0f, w - 32.0f, h - 56.0f, 144.0f, 144.0f, 16.0f, 16.0f},
        {w - 16.0f, 16.0f, 16.0f, h - 56.0f, 240.0f, 144.0f, 16.0f, 16.0f},
        {0.0f, h - 40.0f, 16.0f, 40.0f, 128.0f, 160.0f, 16.0f, 40.0f},
        {16.0f, h - 40.0f, w - 80.0f, 40.0f, 144.0f, 160.0f, 16.0f, 40.0f},
        {w - 64.0f, h - 40.0f, 64.0f, 40.0f, 192.0f, 160.0f, 64.0f, 40.0f},
    };
    for (const auto& p : pieces)
        AddImagePart(kGroup, kSheet, p[0], p[1], p[2], p[3], 0.0f, p[4], p[5], p[6], p[7], 0.0f, m_dwTint);

    auto close = std::make_unique<YFPictureButton>();
    close->SetOwnerAndSize(m_nId, 48.0f, 24.0f);
    close->AddImage(false, kGroup, kSheet, 0.0f, 0.0f, 48.0f, 24.0f, 0.0f, 208.0f, 104.0f, 48.0f, 24.0f, 0.0f,
                    0xFFFFFFFF);
    m_nCloseButtonId = YFWindowManager::Instance().RegisterWindow(close, "close_button");
    // The 48 by 24 button sits 8 pixels inside every edge of the 64 by 40 bottom right piece. A
    // failed registration leaves the id 0 and the panel goes on without a button.
    if (m_nCloseButtonId != 0)
        AddChild(m_nCloseButtonId, w - 56.0f, h - 32.0f);
    BuildContents();
}

bool YFQmInfoPanel::OnNotify(const YFWindowEvent& event) {
    if (event.code == WE_CLICKED && m_nCloseButtonId != 0 && event.sender == m_nCloseButtonId) {
        Close();
        return true;
    }
    return YFGuiWindow::OnNotify(event);
}
