#pragma once
#include <lua.hpp>

// Registers the ten decoration script functions (yfDecoAddTexture ... yfDecoImageChangeSize) as
// global functions of the script state. They create, change and delete the pictures under the
// engine's decoration root by the scripts' image names; none returns a value. Errors show the
// "Script Err at " box and the script goes on.
void RegisterScriptDecoFunctions(lua_State* L);
