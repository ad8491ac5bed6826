#pragma once
#include <lua.hpp>

// The screen block of script functions ("gui"): title, choices, game over, ending and quit,
// movies, load list, click waits, memories, options and difficulty. Functions not in this build
// are absent.
void RegisterScriptGuiFunctions(lua_State* L);

// The wait for a click: yfWaitClickInit, yfWaitClickEnd, yfWaitClick, yfWaitMesOrClick (part of
// the screen block, registered by it).
void RegisterScriptWaitClickFunctions(lua_State* L);
