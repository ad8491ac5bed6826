/*
 * Runs typed script text as an event and reports the outcome in the message box. OnRun marks the
 * tool as running and posts the work to the tool queue; RunNow then executes it with the time
 * scales set to normal and puts the old scales back. The dialog may be destroyed before or during
 * the run, so an alive token decides whether its members may still be touched.
 */
#include "tools/event_tool.h"

#include <chrono>
#include <thread>

#include "engine/root/engine.h"
#include "platform/text/sjis.h"
#include "platform/window/message_pump.h"
#include "runtime/app_services.h"
#include "runtime/event_engine.h"
#include "tools/tool_command_queue.h"
#include "tools/tool_host.h"

using yf::platform::Sjis;

void CDialogEvent::OnClear() {
    m_strText.clear();
    m_strMessage.clear();
}

void CDialogEvent::OnRun() {
    if (m_bRunning)
        return;
    m_strMessage = Sjis("イベントを実行中です。");
    m_bRunning = true;
    // The queued run gets its own copy, so edits made after the click do not change what is
    // executed.
    const std::string text = m_strText;
    GetToolCommands().Post("event", [this, text, alive = AliveToken()] {
        if (*alive)
            RunNow(text);
        return false;
    });
}

bool CDialogEvent::RunNow(const std::string& text) {
    m_bRunning = true;
    m_strMessage = Sjis("イベントを実行中です。");
    // Without a view the engine stays null and the time scales are left alone.
    YF3DEngine* engine = GetToolHost()->HasView() ? Get3DEngine() : nullptr;
    float motionScale = 1.0f, gameScale = 1.0f;
    if (engine) {
        motionScale = engine->m_fMotionTimeScale;
        gameScale = engine->m_fGameTimeScale;
        engine->m_fMotionTimeScale = 1.0f;
        engine->m_fGameTimeScale = 1.0f;
    }
    std::string output;
    // Held in a local, because the dialog's own members cannot be read once it has been destroyed
    // during the run.
    const std::shared_ptr<const bool> alive = AliveToken();
    const int result = YFEventEngine::ExecEventText(text, output);
    // Tested first, as this path uses no members of the dialog.
    if (GetAppServices()->QuitRequested()) {
        yf::platform::GetMessagePump().PostQuit();
        return false;
    }
    if (!*alive)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The engine may have gone while the text ran (only at the end of the program).
    if (engine && engine == Get3DEngine()) {
        engine->m_fMotionTimeScale = motionScale;
        engine->m_fGameTimeScale = gameScale;
    }
    m_strMessage = (result > 0 ? Sjis("イベントの実行が終了しました。\r\n")
                               : Sjis("イベントがエラー終了しました。\r\n")) +
                   output;
    m_bRunning = false;
    return true;
}
