#include "runtime/script_functions.h"

#include <memory>
#include <string>
#include <string_view>

#include "io/game_path.h"
#include "platform/dialog/message_box.h"
#include "runtime/app_services.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"
#include "runtime/task_queue.h"

namespace {

// YFSetNextEvent(name, folder): queues the next event script. Both must be strings, and the
// script must lie inside the game's folders; otherwise nothing is queued.
int ScriptSetNextEvent(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgString, 0};
    if (!yf::ScriptArgumentsFit(L, kKinds, "setnextevent"))
        return 0;
    std::string name = lua_tostring(L, 1);
    std::string folder = lua_tostring(L, 2);
    if (name.empty() || !yf::NormalizeGamePath("data\\" + folder + "\\" + name)) {
        yf::ShowScriptError("setnextevent", "bad script name < " + folder + " / " + name + " >");
        return 0;
    }
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>(std::move(name), std::move(folder)));
    return 0;
}

int ScriptNoEffect(lua_State*) {
    return 0;
}

// YFTest2DMessage(text): the engine's on-screen debug text.
int ScriptTest2DMessage(lua_State* L) {
    size_t len = 0;
    const char* text = lua_tolstring(L, 1, &len);
    GetAppServices()->SetDebugText(text ? std::string_view(text, len) : std::string_view());
    return 0;
}

// YFTestLoop(n): pumps up to n messages; 0, or -1 when the quit message arrived.
int ScriptTestLoop(lua_State* L) {
    const int count = yf::lua::ToInt(lua_tonumber(L, 1));
    lua_pushnumber(L, GetAppServices()->PumpMessages(count));
    return 1;
}

// yfAlert(text) and the error handler: "LUA Alert: " and the text.
int ScriptAlert(lua_State* L) {
    size_t len = 0;
    const char* text = lua_tolstring(L, 1, &len);
    std::string message = "LUA Alert: ";
    if (text)
        message.append(text, len);
    yf::platform::ShowMessageBox(message);
    return 0;
}

// A debugging aid: raises a script error instead of faulting the processor.
int ScriptForceException(lua_State* L) {
    yf::lua::Error(L, "yfForceException: forced script error");
}

} // namespace

namespace yf {

void RegisterEngineScriptFunctions(lua_State* L) {
    lua_register(L, "YFSetNextEvent", ScriptSetNextEvent);
    lua_register(L, "YFTestLoop", ScriptTestLoop);
    lua_register(L, "YFTestMessage", ScriptNoEffect);
    lua_register(L, "YFTest2DMessage", ScriptTest2DMessage);
    lua_register(L, "YFTestIntMessage", ScriptNoEffect);
    lua_register(L, "yfAlert", ScriptAlert);
    lua_register(L, "yfForceException", ScriptForceException);
    lua_register(L, "_ERRORMESSAGE", ScriptAlert);
}

} // namespace yf
