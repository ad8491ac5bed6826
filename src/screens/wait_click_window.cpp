/*
 * Keeps a single press-catching window, known by the id and the clicked flag in file-level state.
 * Opening registers it and hangs it under the root; a left press raises the flag, closes the
 * window and drops the id, and callers poll the flag. Only opening a new window or a reset lowers
 * the flag, so a press must be read before either.
 */
#include "screens/wait_click_window.h"

#include "gui/windows/window_manager.h"

namespace {

constexpr int32_t kLeftButton = 0;

int32_t g_windowId = 0;
bool g_clicked = false;

} // namespace

bool YFQmWaitClickWindow::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (button == kLeftButton) {
        g_clicked = true;
        Close();
        // Dropping the id makes FindWaitClickWindow return null at once, so the next open makes a
        // new window.
        g_windowId = 0;
    }
    return YFPictureWindow::OnButtonDown(x, y, button, keyState);
}

void YFQmWaitClickWindow::UpdateLayout() {
    YFGuiRect screen;
    const YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    if (root && root->GetScreenRect(&screen) > 0) {
        // Stretches the 800 x 600 design over the root: 1600 x 900 gives 2 and 1.5. Without a root
        // rectangle the former scale stays.
        m_fLocalScaleX = screen.width / m_fDesignWidth;
        m_fLocalScaleY = screen.height / m_fDesignHeight;
    }
    YFPictureWindow::UpdateLayout();
}

void OpenWaitClickWindow(int32_t depthOffset) {
    if (g_windowId != 0) {
        // A window already closing catches no press: a new one takes its place.
        if (YFQmWaitClickWindow* open = FindWaitClickWindow(); open && !open->m_bClosing) {
            open->m_nDepthOffset = depthOffset;
            return;
        }
    }
    g_clicked = false;
    g_windowId = 0;
    YFWindowManager& windows = YFWindowManager::Instance();
    auto window = std::make_unique<YFQmWaitClickWindow>();
    window->m_nFlags |= WF_SHOWN;
    window->AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    window->m_nDepthOffset = depthOffset;
    const int32_t id = windows.RegisterWindow(window, "wait_click_win");
    if (id == 0)
        return;
    g_windowId = id;
    YFGuiWindow* root = windows.GetRootWindow();
    if (!root) {
        // Already registered but left without a parent, so it is taken out again.
        windows.DestroyWindow(id);
        g_windowId = 0;
        return;
    }
    root->AddChild(id, 0.0f, 0.0f);
}

YFQmWaitClickWindow* FindWaitClickWindow() {
    if (g_windowId == 0)
        return nullptr;
    return dynamic_cast<YFQmWaitClickWindow*>(YFWindowManager::Instance().FindWindow(g_windowId));
}

void CloseWaitClickWindow() {
    if (YFQmWaitClickWindow* window = FindWaitClickWindow())
        window->Close();
}

bool IsWaitClickClicked() {
    return g_clicked;
}

void ResetWaitClickState() {
    g_windowId = 0;
    g_clicked = false;
}
