#pragma once
#include <lua.hpp>

// Registers the twenty flag script functions (yfQmFlagClearAll ... yfQmSystemFlagSave) as
// global functions of the script state. They give the event scripts the flag store and the
// system settings file; errors show the "Script Err at " box and the script goes on.
void RegisterScriptFlagFunctions(lua_State* L);
