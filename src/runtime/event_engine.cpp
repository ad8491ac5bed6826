/*
 * Keeps a single Lua state behind a global engine and runs event script text in it. Creation
 * builds the state with its libraries and script functions; if that fails, the engine still exists
 * but has no state, and ExecEventText answers with an error. ExecEventText compiles the text into
 * a function, calls it and turns the number it returns into a result code, so CreateEventEngine
 * has to come first.
 */
#include "runtime/event_engine.h"

#include "runtime/lua_adapter.h"
#include "runtime/script_functions.h"
#include "runtime/script_runner.h"
#include "runtime/script_texts.h"

namespace {

std::unique_ptr<YFEventEngine> g_pEventEngine;

const char kForceGcText[] = "function YFForceGC()    \n  collectgarbage(0) \nend                 \n";
const char kDoLoopText[] = "function YFDoLoop() \nlocal res = yfWait( 10000000.0 ) \nreturn res \nend \n";

struct Setup {
    YFScriptRegistrar registrar;
};

// Everything that can raise a Lua error while the state is built runs protected.
int SetUpState(lua_State* L) {
    const auto* setup = static_cast<const Setup*>(lua_touserdata(L, 1));
    // Only drops the stack slot: setup points to the constructor's local, which outlives
    // lua_cpcall.
    lua_settop(L, 0);
    yf::lua::OpenBaseLib(L);
    yf::lua::OpenStrLib(L);
    yf::lua::OpenIoLib(L);
    yf::lua::OpenMathLib(L);
    yf::RegisterEngineScriptFunctions(L);
    if (setup->registrar)
        setup->registrar(L);
    return 0;
}

} // namespace

YFEventEngine::YFEventEngine(YFScriptRegistrar registerGameFunctions) {
    lua_State* L = yf::lua::Open(200);
    if (!L)
        return;
    Setup setup{registerGameFunctions};
    if (lua_cpcall(L, SetUpState, &setup) != 0) {
        yf::lua::Close(L);
        return;
    }
    m_pLuaState = L;
    yf::lua::DoString(L, kForceGcText);
    yf::lua::DoString(L, kDoLoopText);
    lua_settop(L, 0);
}

YFEventEngine::~YFEventEngine() {
    CloseState();
}

void YFEventEngine::CloseState() {
    if (m_pLuaState) {
        yf::lua::Close(m_pLuaState);
        m_pLuaState = nullptr;
    }
}

int YFEventEngine::ExecEventText(const std::string& text, std::string& output) {
    YFEventEngine* engine = GetEventEngine();
    if (!engine || !engine->m_pLuaState) {
        output = "YFEventEngine::ExecEventText() not initialized pEngine = NULL\n";
        return kResultError;
    }
    yf::ScriptRunScope scope;
    if (!scope.Entered()) {
        output = "YFEventEngine::ExecEventText() re-entried : error \n";
        return kResultError;
    }
    lua_State* L = engine->m_pLuaState;
    const int top = lua_gettop(L);
    // Running this chunk only returns a function, which DoString leaves on top of the stack for
    // Call. A syntax error therefore shows before any of the text has run.
    const std::string chunk = "return function ()\n" + text + "\nend\n";
    if (yf::lua::DoString(L, chunk.c_str()) != yf::lua::kOk) {
        output = yf::app_text::kTextExecSyntaxError;
        lua_settop(L, top);
        return kResultError;
    }
    int status = yf::lua::Call(L, 0, 1);
    if (status == yf::lua::kErrRun)
        yf::RememberScriptError(yf::lua::LastError(L));
    if (status != yf::lua::kOk)
        output = yf::ScriptFailureText(status);
    // Must be read before lua_settop drops it. A failed call pushes no result, so there is nothing
    // to read and 0 stands in.
    const int number = status == yf::lua::kOk ? yf::ScriptResultNumber(lua_tonumber(L, -1)) : 0;
    yf::CollectScriptGarbage(L);
    lua_settop(L, top);
    if (status != yf::lua::kOk)
        return kResultError;
    if (number == kEventReturnQuit) {
        output = yf::app_text::kTextQuitRequested;
        return kResultQuit;
    }
    return number == 0 ? kResultDone : kResultError;
}

YFEventEngine* GetEventEngine() {
    return g_pEventEngine.get();
}

YFEventEngine* CreateEventEngine(YFScriptRegistrar registerGameFunctions) {
    if (!g_pEventEngine)
        g_pEventEngine = std::make_unique<YFEventEngine>(registerGameFunctions);
    return g_pEventEngine.get();
}

void DeleteEventEngine() {
    // lua_close can run finalizers; closing first lets them still find the engine through
    // GetEventEngine, since reset empties the global pointer before the destructor runs.
    if (g_pEventEngine)
        g_pEventEngine->CloseState();
    g_pEventEngine.reset();
}
