// The two message script functions that wait: the choice and the wait for the messages. Both
// draw frames and pump window messages until the message runner is idle; a quit ends them at
// once, also one requested before they were called.
#include <string>

#include "engine/scene_services.h"
#include "gui/message/message_manager.h"
#include "gui/script/message_script_functions.h"
#include "gui/sprites/font.h"
#include "gui/window_services.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/script_args.h"

namespace {

constexpr int S = kScriptArgString;
constexpr int kSelectionArgs[] = {S, S, S, S, 0};

// The manager of the engine now: the windows, the manager among them, go at shut-down.
YFMessageManager* CurrentManager() {
    const YFWindowServices* windows = GetWindowServices();
    return windows ? windows->GetMessageManager() : nullptr;
}

bool RunnerIdle() {
    const YFMessageManager* manager = CurrentManager();
    return !manager || manager->IsIdle();
}

int PushString(lua_State* L, const char* text) {
    lua_pushstring(L, text);
    return 1;
}

} // namespace

// yfMesSelection(win, question, choice 1, choice 2): "1" or "2" for the button clicked in this
// selection, "error" when it could not be shown or its window went away, "quit" on quit.
int ScriptMesSelection(lua_State* L) {
    const char* alias = "mes_add_selection";
    if (!yf::ScriptArgumentsFit(L, kSelectionArgs, alias))
        return 0;
    const YFWindowServices* windows = GetWindowServices();
    if (!windows) {
        yf::ShowScriptError(alias, "null 3d engine");
        return 0;
    }
    YFAppServices* app = GetAppServices();
    if (app->QuitRequested())
        return PushString(L, "quit");
    YFMessageManager* manager = windows->GetMessageManager();
    if (!manager) {
        yf::ShowScriptError(alias, "null gui mes mgr");
        return 0;
    }
    const std::string name = yf::ScriptString(L, 1);
    const int32_t id = manager->FindWindowId(name);
    if (id == 0) {
        yf::ShowScriptError(alias,
                            yf::platform::Sjis("ウィンドウ<") + name + yf::platform::Sjis(">がありません\n"));
        return 0;
    }
    manager->AddSelection(id, SjisToCodes(yf::ScriptString(L, 2)), SjisToCodes(yf::ScriptString(L, 3)),
                          SjisToCodes(yf::ScriptString(L, 4)));
    const int32_t serial = manager->m_nLastSelectionSerial;

    // The whole queue runs out, this selection with it (later ones queued meanwhile too).
    app->RenderOneFrame();
    int r = app->PumpMessages(100);
    while (r == 0) {
        yf::platform::SleepMilliseconds(0);
        if (RunnerIdle())
            break;
        app->RenderOneFrame();
        r = app->PumpMessages(100);
    }
    manager = CurrentManager();
    if (r != 0 || !manager)
        return PushString(L, "quit");
    switch (manager->GetSelectionResult(serial)) {
    case 0:
        return PushString(L, "1");
    case 1:
        return PushString(L, "2");
    default:
        return PushString(L, "error");
    }
}

// yfWaitMes([motion seconds [, game seconds]]): frames until the message queue has run out and
// both times have passed. 0, or -1 on quit; 0 after an error.
int ScriptWaitMes(lua_State* L) {
    const char* alias = "waitmes";
    const YFSceneServices* scene = GetSceneServices();
    if (!scene) {
        yf::ShowScriptError(alias, "null 3d engine");
        lua_pushnumber(L, 0);
        return 1;
    }
    YFAppServices* app = GetAppServices();
    // After quit the manager is gone: the wait returns its quit result at once instead.
    if (!CurrentManager() && !app->QuitRequested()) {
        yf::ShowScriptError(alias, "null gui mes mgr");
        lua_pushnumber(L, 0);
        return 1;
    }
    const int count = lua_gettop(L);
    if (count > 2) {
        yf::ShowScriptError(alias, "bad argument number");
        lua_pushnumber(L, 0);
        return 1;
    }
    // No kind check: a value that is no number counts as 0.
    const double motionEnd = scene->GetMotionTime() + (count >= 1 ? lua_tonumber(L, 1) : 0.0);
    const bool hasGame = count >= 2;
    const double gameEnd = scene->GetGameTime() + (hasGame ? lua_tonumber(L, 2) : 0.0);

    app->RenderOneFrame();
    int r = app->PumpMessages(100);
    while (r == 0) {
        yf::platform::SleepMilliseconds(0);
        const bool motionAhead = motionEnd > scene->GetMotionTime();
        const bool gameAhead = hasGame && gameEnd > scene->GetGameTime();
        if (!motionAhead && !gameAhead && RunnerIdle())
            break;
        app->RenderOneFrame();
        r = app->PumpMessages(100);
    }
    lua_pushnumber(L, r);
    return 1;
}
