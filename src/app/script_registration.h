#pragma once
#include <lua.hpp>

// Registers every block of the game's script functions in the order the scripts were written
// against: 3D, sound, screens, message windows, decorations, battle, battle animation, world
// map, flags. Blocks not in this build are absent.
void RegisterScriptFunctions(lua_State* L);
