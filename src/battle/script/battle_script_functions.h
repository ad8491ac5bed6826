#pragma once
#include <lua.hpp>

// The 42 battle script functions, registered in their order: the battle's course
// (yfBattleInitStage ... yfBattleEnd), the stage set-up and the unit functions.
void RegisterScriptBattleFunctions(lua_State* L);

// The 22 functions of the battle animation scripts (yfBattleAnim..., yfBattleMes...,
// yfBattleLooks..., yfBattleUnfreezeStatWindow), registered right after the battle functions.
void RegisterScriptBattleAnimFunctions(lua_State* L);

// Functions for the program's own end-to-end tests, registered only with the test switch
// --test-probes: they read the battle state and stand in for the deployment screen, which scripts
// cannot reach.
void RegisterScriptBattleTestFunctions(lua_State* L);
