#pragma once
#include <cstdint>
#include <string>

#include <lua.hpp>

// Runs event scripts in the engine's Lua state. Results: 1 done, -1 error, -7 quit. The three
// runners (RunScript, CallScriptFunction, YFEventEngine::ExecEventText) share one nesting count
// and refuse to start when 6 runs are active.

// Results of a script run (and of the tasks and loaders that pass them on).
constexpr int kResultDone = 1;
constexpr int kResultError = -1;
constexpr int kResultQuit = -7;
// A script loader's result when the pack holds no member of that name.
constexpr int kResultNotInPack = -6;
// What an event function returns to ask for quit (0 is done, anything else an error).
constexpr int kEventReturnQuit = -1;

constexpr int kScriptNestingLimit = 6;
constexpr int32_t kScriptBufferSize = 200000;

// Runs the script folder\name (".lb" or ".lua", from data\ev.pak, else loose below data). The
// chunk returns the event function, which is called with the argument as a user value (no
// argument when null).
int RunScript(const std::string& name, const std::string& folder, void* argument = nullptr);
// Calls the global script function of that name with the argument (as RunScript).
int CallScriptFunction(const std::string& name, void* argument = nullptr);

// The member folder\name.lb (else .lua) of data\ev.pak: 1, -1, or -6 when the pack has neither.
int32_t LoadScriptFromPack(const std::string& name, const std::string& folder, char* buffer, int32_t capacity,
                           int32_t& size);
// The loose file data\folder\name.lb (else .lua): 1 (the data is followed by a zero byte) or -1.
int32_t LoadScriptFromFile(const std::string& name, const std::string& folder, char* buffer, int32_t capacity,
                           int32_t& size);

namespace yf {

// Runs active now.
int ScriptNestingDepth();
// The text the runtime-error reports append: the message of the last script error.
const std::string& ScriptLastError();

// Counts one run for as long as it lives; Entered() is false when the limit was reached.
class ScriptRunScope {
public:
    ScriptRunScope();
    ~ScriptRunScope();
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

// The message of the last failed call, kept as the last-error text.
void RememberScriptError(const std::string& text);
// The text of a failed call's status: the runtime error with the last-error text, the file,
// syntax or memory error texts, or empty.
std::string ScriptFailureText(int status);
// A script's own result as an int, cut toward zero; a value that is no int counts as an error.
int ScriptResultNumber(double value);
// Runs YFForceGC, when it is defined.
void CollectScriptGarbage(lua_State* L);

} // namespace yf
