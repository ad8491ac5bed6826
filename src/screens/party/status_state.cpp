/*
 * Runs the status screen as a blocking script call. ScriptDoStatusScreen installs the state
 * window, calls Init and then draws frames and pumps messages itself until the state finishes, is
 * replaced or the application quits. Init prepares the units and opens the status window with this
 * state as its owner, so that the window's return event arrives in OnNotify. OpenStatusWindow
 * swaps the map scene for a fixed picture and its own camera; RestoreScene undoes that before the
 * state finishes.
 */
#include "screens/party/status_state.h"

#include <string>

#include "battle/battle_state.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "gui/windows/deco_image_window.h"
#include "gui/windows/deco_root_window.h"
#include "gui/windows/window_manager.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/script_args.h"
#include "screens/party/status_window.h"
#include "screens/screen_waits.h"
#include "world/map/landscape.h"

// The groups and the units' values must be ready before the window opens, because the window reads
// both while it is being built.
void YFQmStatusState::Init(int32_t unit) {
    SetShown();
    m_strStateName = "status_state";
    SetDesignSize(800.0f, 600.0f);
    YFQmBattleState& state = YFQmBattleState::Instance();
    state.RebuildUnitGroups();
    // Every unit at full HP, MP 0 and without ailments, as at a battle's start.
    if (YFQmBattleField* field = state.BattleField())
        field->ResetUnitsForBattle();
    OpenStatusWindow(unit);
}

void YFQmStatusState::OpenStatusWindow(int32_t unit) {
    YF3DEngine* engine = Get3DEngine();
    if (engine)
        engine->EnableGrid(false);
    // The zero for restricted leaves the change buttons available for every commander.
    m_nStatusWindow = OpenCommanderStatusWindow(m_nId, unit, 0, 0);
    if (m_nStatusWindow == 0) {
        // Nothing would ever finish the state.
        Finish("error");
        return;
    }
    if (!engine)
        return;
    engine->SetBGFixedPicture("status_bg.pic", "deco");
    if (!engine->m_pLandscape)
        return;
    engine->m_pLandscape->SetVisible(false);
    engine->SetSkyVisible(false);
    // Clears the state's own shown flag while the status window is up; OnNotify sets it again on
    // the way back.
    m_nFlags &= ~WF_SHOWN;
    PlaceStatusCamera(true);
}

void YFQmStatusState::RestoreScene() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    engine->SetCurrentCamera("default");
    engine->HideBGFixedPicture();
    if (engine->m_pLandscape) {
        engine->m_pLandscape->SetVisible(true);
        engine->SetSkyVisible(true);
    }
    // The cast gives null for a missing root as well as for one of another type, so either skips
    // the mask. The mask is left opaque black.
    if (auto* deco = dynamic_cast<YFDecoRootWindow*>(engine->m_pDecoRoot)) {
        if (auto* mask = dynamic_cast<YFDecoImageWindow*>(deco->FindImageWindow("image:mask")))
            mask->SetPartColor(mask->m_nImageSpriteId, 0xFF000000);
    }
}

bool YFQmStatusState::OnNotify(const YFWindowEvent& event) {
    if (event.code == kEventStatusReturned) {
        SetShown();
        RestoreScene();
        Finish("");
    }
    return false;
}

int ScriptDoStatusScreen(lua_State* L) {
    constexpr const char* kAlias = "qm_status_screen";
    // The zero ends the list of argument kinds.
    static const int kinds[] = {kScriptArgNumber, 0};
    // Each way out names its word in the run log, as the other screens' waits do.
    const auto done = [L](const std::string& word) {
        yf::screens::LogScreenResult("yfQmDoStatusScreen", word);
        lua_pushlstring(L, word.data(), word.size());
        return 1;
    };
    if (!yf::ScriptArgumentsFit(L, kinds, kAlias))
        return done("error");
    YFWindowManager& windows = YFWindowManager::Instance();
    auto made = std::make_unique<YFQmStatusState>();
    YFQmStatusState* state = windows.SetStateWindow(made);
    if (!state) {
        yf::ShowScriptError(kAlias, "null status state win");
        return done("error");
    }
    state->Init(yf::ScriptInt(L, 1));
    // Kept apart from the pointer, so that the loop can ask whether the state still exists without
    // touching it.
    const int32_t id = state->m_nId;
    YFAppServices* app = GetAppServices();
    for (;;) {
        app->RenderOneFrame();
        if (app->PumpMessages(100) != 0)
            return done("quit");
        // A state replaced under the wait ends it as finished with nothing.
        if (windows.FindWindow(id) != state)
            return done("");
        // Must follow the check above, since state may be used only while it is still the
        // registered window. The result is copied before the last frame, so it no longer depends
        // on the state.
        if (state->IsFinished()) {
            const std::string result = state->GetResult();
            app->RenderOneFrame();
            return done(result);
        }
        yf::platform::SleepMilliseconds(0);
    }
}
