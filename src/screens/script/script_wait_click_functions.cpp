// Script functions of the screen block for the wait for a click: the catcher window opened and
// closed, and the two waits for a click (or the messages) with their optional time limits.
#include <string>

#include "engine/root/engine.h"
#include "gui/message/message_manager.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/script_args.h"
#include "screens/script/script_gui_functions.h"
#include "screens/wait_click_window.h"

namespace {

constexpr int kNoArgs[] = {0};
constexpr int kOneNumber[] = {kScriptArgNumber, 0};

int PushString(lua_State* L, const char* text) {
    lua_pushstring(L, text);
    return 1;
}

// yfWaitClickInit(depth offset): opens the catcher, or moves the open one to that depth.
int ScriptWaitClickInit(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kOneNumber, "wait_click_init"))
        OpenWaitClickWindow(yf::ScriptInt(L, 1));
    return 0;
}

int ScriptWaitClickEnd(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "wait_click_end"))
        CloseWaitClickWindow();
    return 0;
}

// Frames until a caught press ("click"), with `messages` until the message runner is idle
// ("mes"), or until the limits have passed ("timeout"): none, a motion-time limit, or a
// motion-time and a game-time limit, both to pass. "quit" on quit, also one requested before.
int WaitForClick(lua_State* L, const char* alias, bool messages) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError(alias, "null 3d engine");
        return PushString(L, "error");
    }
    YFAppServices* app = GetAppServices();
    if (app->QuitRequested())
        return PushString(L, "quit");
    if (!engine->m_pMessageManager) {
        yf::ShowScriptError(alias, "null gui mes mgr");
        return PushString(L, "error");
    }
    const int count = lua_gettop(L);
    if (count > 2) {
        yf::ShowScriptError(alias, "bad argument number");
        return PushString(L, "error");
    }
    // A value that is no number counts as 0.
    const float motionLimit =
        static_cast<float>(engine->GetMotionTime()) + static_cast<float>(lua_tonumber(L, 1));
    const float gameLimit =
        static_cast<float>(engine->GetGameTime()) + static_cast<float>(lua_tonumber(L, 2));

    app->RenderOneFrame();
    if (app->PumpMessages(100) != 0)
        return PushString(L, "quit");
    for (;;) {
        yf::platform::SleepMilliseconds(0);
        if (IsWaitClickClicked())
            return PushString(L, "click");
        const double motion = engine->GetMotionTime();
        const double game = engine->GetGameTime();
        if (messages) {
            const YFMessageManager* manager = engine->m_pMessageManager;
            if (!manager || manager->IsIdle())
                return PushString(L, "mes");
        }
        if (count >= 1 && !(motionLimit - motion > 0.0) && (count < 2 || !(gameLimit - game > 0.0)))
            return PushString(L, "timeout");
        app->RenderOneFrame();
        if (app->PumpMessages(100) != 0)
            return PushString(L, "quit");
    }
}

int ScriptWaitClick(lua_State* L) {
    return WaitForClick(L, "wait_click", false);
}

int ScriptWaitMesOrClick(lua_State* L) {
    return WaitForClick(L, "wait_mes_or_click", true);
}

} // namespace

void RegisterScriptWaitClickFunctions(lua_State* L) {
    lua_register(L, "yfWaitClickInit", ScriptWaitClickInit);
    lua_register(L, "yfWaitClickEnd", ScriptWaitClickEnd);
    lua_register(L, "yfWaitClick", ScriptWaitClick);
    lua_register(L, "yfWaitMesOrClick", ScriptWaitMesOrClick);
}
