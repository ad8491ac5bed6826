#pragma once
#include <lua.hpp>

// The 42 battle script functions, registered in their order: the battle's course
// (yfBattleInitStage ... yfBattleEnd), the stage set-up and the unit functions.
void RegisterScriptBattleFunctions(lua_State* L);

// Functions for the program's own end-to-end tests, registered only in headless runs: they read
// the battle state and stand in for the deployment screen, which scripts cannot reach.
void RegisterScriptBattleTestFunctions(lua_State* L);
