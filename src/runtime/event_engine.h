#pragma once
#include <memory>
#include <string>

#include <lua.hpp>

// Registers every block of the game's script functions in a new state.
using YFScriptRegistrar = void (*)(lua_State* L);

// The one Lua state of the event scripts, with the engine-level script functions.
class YFEventEngine {
public:
    // Opens the state (stack size 200) with the Lua 4.0 libraries, registers the engine-level
    // functions, then the game's blocks through the registrar (may be null), then defines
    // YFForceGC and YFDoLoop.
    explicit YFEventEngine(YFScriptRegistrar registerGameFunctions = nullptr);
    ~YFEventEngine();
    YFEventEngine(const YFEventEngine&) = delete;
    YFEventEngine& operator=(const YFEventEngine&) = delete;

    // Runs a piece of script text as the body of an event function: 1, -1 or -7, with a report
    // in output. Uses the global engine.
    static int ExecEventText(const std::string& text, std::string& output);

    // Ends the state (lua_close); the engine stays.
    void CloseState();

    lua_State* m_pLuaState = nullptr; // null when the state could not be opened
};

// The global engine: null before CreateEventEngine and after DeleteEventEngine.
YFEventEngine* GetEventEngine();
// Creates the engine when none exists and returns it.
YFEventEngine* CreateEventEngine(YFScriptRegistrar registerGameFunctions = nullptr);
// Closes the state and deletes the engine.
void DeleteEventEngine();
