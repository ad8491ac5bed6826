/*
 * Blocks the caller while frames keep being drawn and messages handled, until a screen has its
 * answer. One loop watches a state window, the other asks a callback.
 */
#include "screens/screen_waits.h"

#include "gui/windows/state_window.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/run_log.h"

namespace yf::screens {

std::string RunStateLoop(int32_t stateWindowId) {
    YFAppServices* app = GetAppServices();
    for (;;) {
        app->RenderOneFrame();
        if (app->PumpMessages(100) != 0)
            return kWordQuit;
        // Looked up anew after each pump, because handling messages may have destroyed the window.
        auto* state = dynamic_cast<YFStateWindow*>(YFWindowManager::Instance().FindWindow(stateWindowId));
        if (!state)
            return kWordError;
        if (state->IsFinished()) {
            // The word is copied before the last frame, so it no longer depends on the state
            // window.
            std::string word = state->GetResult();
            app->RenderOneFrame();
            return word;
        }
        yf::platform::SleepMilliseconds(0);
    }
}

// One frame is drawn and pumped before the first `step`, so even a screen that is already finished
// appears once.
LoopStep RunWindowLoop(const std::function<LoopStep()>& step) {
    YFAppServices* app = GetAppServices();
    app->RenderOneFrame();
    if (app->PumpMessages(100) != 0)
        return LoopStep::kQuit;
    for (;;) {
        yf::platform::SleepMilliseconds(0);
        const LoopStep result = step();
        if (result != LoopStep::kGoOn)
            return result;
        app->RenderOneFrame();
        if (app->PumpMessages(100) != 0)
            return LoopStep::kQuit;
    }
}

void LogScreenResult(const char* function, const std::string& word) {
    yf::WriteRunLog(std::string("screen ") + function + " " +
                    yf::EscapeRunLogText(yf::platform::SjisToUtf8(word)));
}

} // namespace yf::screens
