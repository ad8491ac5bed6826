#pragma once
#include <string>

#include "tools/tool_window.h"

// The event-run tool: script text typed by the developer runs as the body of an event function,
// with the game's script functions, and the outcome shows in the message box. The run is queued
// and happens between frames (the script's own waits draw the frames meanwhile); the run button
// stays disabled until it has ended.
class CDialogEvent : public YFToolWindow {
public:
    enum : int {
        kEditText = 1135,
        kButtonClear = 1137,
        kButtonRun = 1139,
        kEditMessage = 1142,
        kButtonClose = 2
    };

    CDialogEvent() : YFToolWindow("event") {}

    // "クリア": both boxes empty.
    void OnClear();
    // "実行": the message box says the event runs, the run button is disabled and the run is
    // queued (see RunNow).
    void OnRun();
    // The run itself: motion and game time scales at 1.0 while the text runs, the message box
    // then holds the outcome and the run button is enabled again. Returns false when quit was
    // requested during the run (the quit message is posted again and nothing else changes).
    bool RunNow(const std::string& text);

    bool IsRunning() const { return m_bRunning; }

    void DrawView(yf::platform::ToolUi& ui) override;

    std::string m_strText;    // Shift-JIS, as the scripts are
    std::string m_strMessage; // Shift-JIS

private:
    bool m_bRunning = false;
};
