#pragma once
#include <lua.hpp>

// The world-map block of script functions ("worldmap"): the world map, its points and routes,
// the status screen, the shop and its goods.
void RegisterScriptWorldMapFunctions(lua_State* L);
