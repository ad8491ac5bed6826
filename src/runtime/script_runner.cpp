/*
 * Loads an event script, calls the function it returns in the engine's Lua state and turns the
 * outcome into a kResult code. RunScript goes from loader to chunk to event function, while
 * CallScriptFunction starts from a global that is already defined. Both take a ScriptRunScope
 * first, call through CallEventFunction and FinishCall, and set the Lua stack back to its earlier
 * height after the call. The nesting count, the last-error text and the script buffer are shared
 * by all runs.
 */
#include "runtime/script_runner.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/dialog/message_box.h"
#include "runtime/app_services.h"
#include "runtime/event_engine.h"
#include "runtime/lua_adapter.h"
#include "runtime/run_log.h"
#include "runtime/script_texts.h"

namespace {

int g_nScriptNesting = 0;
std::string g_strLastError;

// The one script buffer; a nested run reuses it once the outer chunk is in Lua's hands.
std::array<char, kScriptBufferSize>& ScriptBuffer() {
    // Static, since 200000 bytes for each of up to six nested runs would weigh on the thread's
    // stack.
    static std::array<char, kScriptBufferSize> buffer;
    return buffer;
}

} // namespace

namespace yf {

int ScriptNestingDepth() {
    return g_nScriptNesting;
}
const std::string& ScriptLastError() {
    return g_strLastError;
}
void RememberScriptError(const std::string& text) {
    g_strLastError = text;
}

// m_entered records whether this scope raised the count. With six runs active, 6 < 6 fails, the
// count stays 6, and the destructor leaves it alone.
ScriptRunScope::ScriptRunScope() : m_entered(g_nScriptNesting < kScriptNestingLimit) {
    if (m_entered)
        ++g_nScriptNesting;
}

ScriptRunScope::~ScriptRunScope() {
    if (m_entered)
        --g_nScriptNesting;
}

// Only the runtime error appends the last-error text, so FinishCall must have stored the message
// first.
std::string ScriptFailureText(int status) {
    switch (status) {
    case lua::kErrRun:
        return std::string(app_text::kTextRuntimeError) + g_strLastError;
    case lua::kErrFile:
        return app_text::kTextFileError;
    case lua::kErrSyntax:
        return app_text::kTextSyntaxError;
    case lua::kErrMem:
        return app_text::kTextMemoryError;
    default:
        return std::string();
    }
}

int ScriptResultNumber(double value) {
    // Casting a double outside int's range is undefined, so it is tested first; the negated form
    // also catches NaN. The bounds are open because the cast truncates: 2147483647.9 still fits.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return 2; // NaN or out of range: neither done nor quit
    return static_cast<int>(value);
}

// The lookup pushes one value whether or not the global exists, hence the pop.
void CollectScriptGarbage(lua_State* L) {
    lua_getglobal(L, "YFForceGC");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua::Call(L, 0, 0);
}

} // namespace yf

namespace {

// Calls the function on top with the argument, if any: the 4.0 status.
int CallEventFunction(lua_State* L, void* argument) {
    if (argument) {
        yf::lua::PushUserTag(L, argument, yf::lua::kAnyTag);
        return yf::lua::Call(L, 1, 1);
    }
    return yf::lua::Call(L, 0, 1);
}

// Other statuses leave the earlier message in place.
int FinishCall(lua_State* L, int status) {
    if (status == yf::lua::kErrRun)
        yf::RememberScriptError(yf::lua::LastError(L));
    return status;
}

} // namespace

int RunScript(const std::string& name, const std::string& folder, void* argument) {
    YFEventEngine* engine = GetEventEngine();
    if (!engine || !engine->m_pLuaState)
        return kResultError;
    // Held until return, so the count also covers loading and garbage collection, and each early
    // return lowers it.
    yf::ScriptRunScope scope;
    if (!scope.Entered())
        return kResultError;
    lua_State* L = engine->m_pLuaState;

    // The loaders append ".lb" and ".lua" themselves: "intro.lua" becomes "intro".
    std::string cutName = name;
    if (const size_t dot = cutName.rfind('.'); dot != std::string::npos)
        cutName.resize(dot);

    auto& buffer = ScriptBuffer();
    int32_t size = 0;
    // Any pack result but done, an error included, falls through to the loose file.
    if (LoadScriptFromPack(cutName, folder, buffer.data(), kScriptBufferSize, size) != kResultDone &&
        LoadScriptFromFile(cutName, folder, buffer.data(), kScriptBufferSize, size) != kResultDone)
        return kResultError;

    // Taken before the chunk runs, so that an unchanged height shows it returned nothing.
    const int top = lua_gettop(L);
    if (yf::lua::DoBuffer(L, buffer.data(), static_cast<size_t>(size), name.c_str()) != yf::lua::kOk) {
        const std::string_view format(yf::app_text::kTextLoadError);
        const size_t at = format.find("%s");
        std::string text(format.substr(0, at));
        text += name;
        text += format.substr(at + 2);
        yf::platform::ShowMessageBox(text);
        return kResultError;
    }
    if (lua_gettop(L) == top)
        lua_pushnil(L); // the chunk returned no event function: the call fails as a runtime error

    // Where the story went: each event run, and how it ended, in the run log.
    const std::string where = folder + "/" + cutName;
    yf::WriteRunLog("event " + where);
    const int status = FinishCall(L, CallEventFunction(L, argument));
    if (status != yf::lua::kOk)
        yf::platform::ShowMessageBox(yf::ScriptFailureText(status));
    // Read before lua_settop drops it; a result that is not a number reads as 0, which means done.
    const int number = status == yf::lua::kOk ? yf::ScriptResultNumber(lua_tonumber(L, -1)) : 0;
    yf::CollectScriptGarbage(L);
    lua_settop(L, top);

    // The order matters: a failed call outranks a quit request, which outranks the script's
    // number. A returned 3 gives -1, or -7 if quit was requested.
    const int result = status != yf::lua::kOk                                            ? kResultError
                       : number == kEventReturnQuit || GetAppServices()->QuitRequested() ? kResultQuit
                       : number != 0                                                     ? kResultError
                                                                                         : kResultDone;
    yf::WriteRunLog("event " + where + " end " +
                    (result == kResultDone   ? "done"
                     : result == kResultQuit ? "quit"
                                             : "error"));
    return result;
}

// Unlike RunScript, it ignores the function's return value and shows no box on failure.
int CallScriptFunction(const std::string& name, void* argument) {
    YFEventEngine* engine = GetEventEngine();
    if (!engine || !engine->m_pLuaState)
        return kResultError;
    yf::ScriptRunScope scope;
    if (!scope.Entered())
        return kResultError;
    lua_State* L = engine->m_pLuaState;
    const int top = lua_gettop(L);
    lua_getglobal(L, name.c_str());
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_settop(L, top);
        return kResultError;
    }
    const int status = FinishCall(L, CallEventFunction(L, argument));
    yf::CollectScriptGarbage(L);
    lua_settop(L, top);
    if (status != yf::lua::kOk)
        return kResultError;
    return GetAppServices()->QuitRequested() ? kResultQuit : kResultDone;
}
