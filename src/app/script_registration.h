#pragma once
#include <lua.hpp>

// Registers every block of the game's script functions in the order the scripts were written
// against: 3D, sound, screens, message windows, decorations, battle, battle animation, world
// map, flags; then the battle probes when they are switched on.
void RegisterScriptFunctions(lua_State* L);

// The battle probes (yfTest*) through which the project's own end-to-end tests look into the
// battle state: registered only while switched on (--test-probes), never for players.
void SetScriptTestProbesEnabled(bool enabled);
bool ScriptTestProbesEnabled();
