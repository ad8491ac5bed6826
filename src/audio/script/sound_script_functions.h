#pragma once
#include <lua.hpp>

// Registers the fifteen sound script functions (yfBGMPlay ... yfSoundAdjustVolume) as global
// functions of the script state. They post requests to the sound controller or ask it at once;
// none waits for the sound. Errors show the "Script Err at " box and the script goes on.
void RegisterScriptSoundFunctions(lua_State* L);
