#pragma once
#include <functional>
#include <memory>
#include <string>

namespace yf::platform {
class ToolUi;
}

// The base of the developer tool windows: a modeless window that is hidden, not destroyed, when
// closed, and whose visibility the tool dialog bar mirrors. The window's state and commands are
// the model (tested without drawing); DrawView, defined beside each tool in its view file, only
// shows that state and forwards what the controls report.
class YFToolWindow {
public:
    explicit YFToolWindow(std::string key) : m_strKey(std::move(key)) {}
    virtual ~YFToolWindow() { *m_pAlive = false; }
    YFToolWindow(const YFToolWindow&) = delete;
    YFToolWindow& operator=(const YFToolWindow&) = delete;

    bool IsWindowVisible() const { return m_bVisible; }
    // Shows or hides the window; the window's own show handling runs when the state changes,
    // and the run log tells it.
    void ShowWindow(bool show);
    // A window disabled by a progress dialog takes no input until it is enabled again.
    bool IsWindowEnabled() const { return m_bEnabled; }
    void EnableWindow(bool enable) { m_bEnabled = enable; }
    // The close box: hides the window and lets the tool dialog bar update its check boxes.
    virtual void OnClose();

    // The bar showed the window (the object tool refreshes its lists).
    virtual void OnShownByBar() {}

    // One frame of the window (only while it is visible).
    virtual void DrawView(yf::platform::ToolUi& ui) = 0;

    const std::string& Key() const { return m_strKey; }
    // Stays true while the window exists: queued work that outlives a wait checks it before it
    // touches the window again (the program may close while a script runs).
    std::shared_ptr<const bool> AliveToken() const { return m_pAlive; }

protected:
    virtual void OnShowWindow(bool /*show*/) {}
    // Queues a handler that may block (a message box, a file load, a script) to run between
    // frames, outside the drawing of the tool windows; it is dropped when the window has gone.
    void Queue(const std::string& name, std::function<void()> handler);

private:
    std::string m_strKey;
    bool m_bVisible = false;
    bool m_bEnabled = true;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

// The tool dialog bar of the main frame, when there is one: updates its check boxes.
void UpdateToolChecksOfMainFrame();
