/*
 * Scales a window from its design size to the root window and records the result it closes with.
 */
#include "gui/state_window.h"

#include "gui/window_manager.h"

void YFStateWindow::FitToScreen() {
    YFGuiRect rect;
    const YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    // A design size of zero would scale to infinity: the scale is kept then.
    if (root && root->GetScreenRect(&rect) > 0 && m_fDesignWidth > 0.0f && m_fDesignHeight > 0.0f) {
        // A design width of 800 under a root 1600 wide gives 2.
        m_fLocalScaleX = rect.width / m_fDesignWidth;
        m_fLocalScaleY = rect.height / m_fDesignHeight;
    }
    YFGuiWindow::UpdateLayout();
}

// Stores the result but leaves m_bFinished alone; Finish sets it.
void YFStateWindow::BeginFinish(const std::string& result) {
    if (!m_bClosing)
        MarkTreeClosing();
    m_strResult = result;
}

void YFStateWindow::SetDesignSize(float width, float height) {
    m_fDesignWidth = width;
    m_fDesignHeight = height;
    m_nFlags |= WF_SHOWN;
    // Clearing first leaves one hit rectangle however often the size changes.
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, 0.0f, width, height});
}

void YFStateWindow::Finish(const std::string& result) {
    if (!m_bClosing)
        MarkTreeClosing();
    m_bFinished = true;
    m_strResult = result;
}
