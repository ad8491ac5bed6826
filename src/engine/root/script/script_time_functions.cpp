// Script functions of the 3D block for waits, nested events and the engine's clocks.
#include <string>

#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/script_args.h"
#include "runtime/script_runner.h"

namespace {

int PushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}

// yfWait([motion seconds [, game seconds]]): frames until both times have passed. 0, or -1 when
// quit was requested (at once when it already had been); 0 after an error.
int ScriptWait(lua_State* L) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError("wait", "null 3d engine");
        return PushNumber(L, 0);
    }
    // After quit the windows, the message manager among them, are gone: the wait then returns its
    // quit result at once instead of reporting the missing manager.
    if (!engine->m_pMessageManager && !GetAppServices()->QuitRequested()) {
        yf::ShowScriptError("wait", "null gui mes mgr");
        return PushNumber(L, 0);
    }
    const int count = lua_gettop(L);
    if (count >= 3) {
        yf::ShowScriptError("wait", "bad argument number");
        return PushNumber(L, 0);
    }
    // No kind check: a value that is no number counts as 0.
    const double motion = count >= 1 ? lua_tonumber(L, 1) : 0.0;
    const bool hasGame = count >= 2;
    const double game = hasGame ? lua_tonumber(L, 2) : 0.0;
    const double motionTarget = engine->GetMotionTime() + motion;
    const double gameTarget = engine->GetGameTime() + game;

    YFAppServices* app = GetAppServices();
    app->RenderOneFrame();
    int r = app->PumpMessages(100);
    while (r == 0) {
        yf::platform::SleepMilliseconds(0);
        const bool motionAhead = motionTarget > engine->GetMotionTime();
        const bool gameAhead = hasGame && gameTarget > engine->GetGameTime();
        if (!motionAhead && !gameAhead)
            break;
        app->RenderOneFrame();
        r = app->PumpMessages(100);
    }
    return PushNumber(L, r);
}

// yfWait3DReady(): frames until the scene set-up is done. 0, or -1 on quit; 0 after an error.
int ScriptWait3DReady(lua_State* L) {
    if (lua_gettop(L) != 0) {
        yf::ShowScriptError("wait3dready", "bad argument number");
        return PushNumber(L, 0);
    }
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError("wait3dready", "null 3d engine");
        return PushNumber(L, 0);
    }
    YFAppServices* app = GetAppServices();
    for (;;) {
        const int r = app->PumpMessages(100);
        if (r != 0)
            return PushNumber(L, r);
        app->RenderOneFrame();
        yf::platform::SleepMilliseconds(10);
        if (engine->m_b3DReady)
            return PushNumber(L, 0);
    }
}

// yfCallEvent(name, folder): runs that event script now, nested in this one. 0 when it ran, -1
// when it reported quit, 0 after an error.
int ScriptCallEvent(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgString, 0};
    if (!yf::ScriptArgumentsFit(L, kKinds, "call_event"))
        return PushNumber(L, 0);
    const std::string name = lua_tostring(L, 1);
    const std::string folder = lua_tostring(L, 2);
    const int result = RunScript(name, folder);
    if (result == kResultQuit)
        return PushNumber(L, kEventReturnQuit);
    if (result > 0)
        return PushNumber(L, 0);
    yf::ShowScriptError("call_event", "can't call event< " + folder + " / " + name + " >");
    return PushNumber(L, 0);
}

// A function without arguments that needs the engine: false after its box.
bool CheckNoArgsAndEngine(lua_State* L, const char* errorName, YF3DEngine*& engine) {
    static const int kKinds[] = {0};
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return false;
    engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError(errorName, "null 3d engine");
        return false;
    }
    return true;
}

int ScriptTimeGetMotionTime(lua_State* L) {
    YF3DEngine* engine = nullptr;
    if (!CheckNoArgsAndEngine(L, "get_motion_time", engine))
        return PushNumber(L, 0);
    return PushNumber(L, engine->GetMotionTime());
}

int ScriptTimeGetGameTime(lua_State* L) {
    YF3DEngine* engine = nullptr;
    if (!CheckNoArgsAndEngine(L, "get_game_time", engine))
        return PushNumber(L, 0);
    return PushNumber(L, engine->GetGameTime());
}

int ScriptTimeEnableSpeedUpMotion(lua_State* L) {
    YF3DEngine* engine = nullptr;
    if (CheckNoArgsAndEngine(L, "time_enable_speed_up_motion", engine))
        engine->m_bSpeedUpEnabled = true;
    return 0;
}

int ScriptTimeDisableSpeedUpMotion(lua_State* L) {
    YF3DEngine* engine = nullptr;
    if (CheckNoArgsAndEngine(L, "time_disable_speed_up_motion", engine))
        engine->m_bSpeedUpEnabled = false;
    return 0;
}

} // namespace

void RegisterScriptTimeFunctions(lua_State* L) {
    lua_register(L, "yfWait3DReady", ScriptWait3DReady);
    lua_register(L, "yfWait", ScriptWait);
    lua_register(L, "yfCallEvent", ScriptCallEvent);
    lua_register(L, "yfTimeGetMotionTime", ScriptTimeGetMotionTime);
    lua_register(L, "yfTimeGetGameTime", ScriptTimeGetGameTime);
    lua_register(L, "yfTimeEnableSpeedUpMotion", ScriptTimeEnableSpeedUpMotion);
    lua_register(L, "yfTimeDisableSpeedUpMotion", ScriptTimeDisableSpeedUpMotion);
}
