/*
 * Handles the visibility of the tool windows and hands their blocking work to the command queue.
 */
#include "tools/tool_window.h"

#include "runtime/run_log.h"
#include "tools/tool_command_queue.h"
#include "tools/tool_dialog_bar.h"
#include "tools/tool_host.h"

void YFToolWindow::ShowWindow(bool show) {
    if (show == m_bVisible)
        return;
    m_bVisible = show;
    yf::WriteRunLog(std::string(show ? "tool show " : "tool hide ") + m_strKey);
    OnShowWindow(show);
}

void YFToolWindow::OnClose() {
    // Hidden first, because the bar reads the visibility when it refreshes.
    ShowWindow(false);
    UpdateToolChecksOfMainFrame();
}

void UpdateToolChecksOfMainFrame() {
    YFToolHost* host = GetToolHost();
    if (!host->HasView())
        return;
    if (YFToolDialogBar* bar = host->ToolBar())
        bar->UpdateToolChecks();
}

void YFToolWindow::Queue(const std::string& name, std::function<void()> handler) {
    // The shared token outlives the window and reads false after its destructor, so a handler that
    // captured the window is skipped. Answering false makes it run once.
    GetToolCommands().Post(m_strKey + " " + name, [alive = AliveToken(), handler = std::move(handler)] {
        if (*alive)
            handler();
        return false;
    });
}
