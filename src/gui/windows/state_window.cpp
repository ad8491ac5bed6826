/*
 * Ends a game state in one step through Finish, or in two: BeginFinish closes the window tree
 * early, and the later Finish then only sets the flag and the result.
 */
#include "gui/windows/state_window.h"

#include "gui/windows/window_builders.h"

void YFStateWindow::FitToScreen() {
    FitToScreenLayout(*this, m_fDesignWidth, m_fDesignHeight);
}

void YFStateWindow::BeginFinish(const std::string& result) {
    if (!m_bClosing)
        MarkTreeClosing();
    m_strResult = result;
}

void YFStateWindow::SetDesignSize(float width, float height) {
    m_fDesignWidth = width;
    m_fDesignHeight = height;
    m_nFlags |= WF_SHOWN;
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, 0.0f, width, height});
}

void YFStateWindow::Finish(const std::string& result) {
    if (!m_bClosing)
        MarkTreeClosing();
    m_bFinished = true;
    // Replaces any result BeginFinish stored, so pass the same string again to keep it.
    m_strResult = result;
}
