// The battle state's side of the arrangement: running the arrange state in a frame loop of its
// own and finding it while it runs.
#include "battle/battle_character_set.h"
#include "battle/battle_state.h"
#include "battle/ui/arrange_state.h"
#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "gui/windows/window_manager.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"

// The stored id starts each run at 0, so the first lookup goes through the window manager's
// current state window and keeps its id for later calls. The name test fails until Setup has named
// the state, so a lookup before that returns null.
YFQmArrangeState* YFQmBattleState::FindArrangeState() {
    YFWindowManager& windows = YFWindowManager::Instance();
    // The id is checked against the window manager, so a destroyed arrangement is never returned.
    if (m_arrangeStateId != 0) {
        if (auto* kept = dynamic_cast<YFQmArrangeState*>(windows.FindWindow(m_arrangeStateId)))
            return kept;
        m_arrangeStateId = 0;
    }
    auto* current = dynamic_cast<YFQmArrangeState*>(windows.m_pStateWindow);
    if (!current || current->GetStateName() != "arrange_state")
        return nullptr;
    m_arrangeStateId = windows.m_nStateWindowId;
    return current;
}

// Returns false when PumpMessages reports a non-zero result, which RunArrange passes on as "quit".
// A null state counts as finished.
bool YFQmBattleState::WaitStateFinished(YFQmArrangeState* state, int32_t messageLimit) {
    if (!state)
        return true;
    YFAppServices* app = GetAppServices();
    // The id is copied before the loop because a frame or a message may destroy the state. The
    // check below compares pointers first and calls the state only when the window manager still
    // holds it under this id.
    const int32_t id = state->m_nId;
    YFWindowManager& windows = YFWindowManager::Instance();
    for (;;) {
        app->RenderOneFrame();
        if (app->PumpMessages(messageLimit) != 0)
            return false;
        // A state destroyed under the wait counts as finished rather than leaving it waiting.
        if (windows.FindWindow(id) != state || state->IsArrangeFinished()) {
            app->RenderOneFrame();
            return true;
        }
        yf::platform::SleepMilliseconds(0);
    }
}

// Blocks until the arrangement ends. The result is empty after a normal finish, "quit" when the
// message pump stopped the wait, and "error" when the run could not start.
std::string YFQmBattleState::RunArrange(const std::string& word) {
    if (!IsCreated() || !BattleField() || IsRunning())
        return "error";
    YF3DEngine* engine = Get3DEngine();
    if (engine) {
        if (YFCamera* camera = engine->GetCamera("camera_arrange")) {
            camera->m_vPosition = yf::math::Vector3{40.0f, 15.0f, -150.0f};
            camera->m_vTarget = yf::math::Vector3{-15.0f, -20.0f, 10.0f};
        }
        engine->SetCurrentCamera("camera_arrange");
    }
    if (YFQmBattleCharacterSet* characters = Characters())
        characters->CreateCharacters();
    int32_t mode = 0;
    if (word == "return")
        mode = YFQmArrangeState::kModeReturn;
    else if (word == "start")
        mode = YFQmArrangeState::kModeStart;
    else
        return "error";

    YFWindowManager& windows = YFWindowManager::Instance();
    auto made = std::make_unique<YFQmArrangeState>();
    YFQmArrangeState* state = windows.SetStateWindow(made);
    if (!state)
        return "error";
    // An id left from an earlier run must not hide the new state from FindArrangeState.
    m_arrangeStateId = 0;
    // Setup follows the handover to the window manager because it uses the window's id as the
    // owner of its button.
    state->Setup(mode);
    if (!WaitStateFinished(state, 100))
        return "quit";
    // Another state window may have taken the place during the wait, and that one must stay.
    if (windows.m_pStateWindow == state)
        windows.SetStateWindow(nullptr);
    if (engine)
        engine->SetCurrentCamera("default");
    m_arrangeStateId = 0;
    if (YFQmBattleCharacterSet* characters = Characters())
        characters->RemoveAll(false);
    return "";
}
