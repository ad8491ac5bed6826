/*
 * Draws the event tool's window: a multiline edit for the script, a message box, and buttons that
 * lead to OnRun, OnClear and OnClose.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/event_tool.h"

using yf::platform::Sjis;

void CDialogEvent::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    if (ui.BeginWindow("event", Sjis("ｲﾍﾞﾝﾄ実行"), 243, 227, 200, 40, &close)) {
        ui.Label({7, 3, 29, 9}, Sjis("ｲﾍﾞﾝﾄ"));
        ui.Edit(kEditText, {7, 14, 190, 164}, &m_strText, yf::platform::kToolEditMultiline);
        // Shares the flag with the window's close box, so both ways of closing reach OnClose once,
        // after EndWindow.
        if (ui.Button(kButtonClose, {212, 7, 24, 20}, Sjis("閉じる")))
            close = true;
        // Disabled from the click until RunNow clears the running flag.
        if (ui.Button(kButtonRun, {209, 125, 27, 29}, Sjis("実行"), !IsRunning()))
            OnRun();
        if (ui.Button(kButtonClear, {209, 164, 27, 22}, Sjis("クリア")))
            OnClear();
        ui.Label({7, 182, 39, 8}, Sjis("ﾒｯｾｰｼﾞ"));
        ui.Edit(kEditMessage, {7, 191, 191, 29}, &m_strMessage, yf::platform::kToolEditMultiline);
    }
    ui.EndWindow();
    if (close)
        OnClose();
}
