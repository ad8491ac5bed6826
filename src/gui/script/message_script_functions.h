#pragma once
#include <lua.hpp>

// Registers the 23 message script functions (yfMesOpenWinLeftFace ... yfMesDisableSkip): they
// open, fill, show, hide and close message windows by the scripts' window names, queue texts
// with voices, waits and choices on the engine's message manager, and wait for the messages.
// yfMesOpenWinLeftFace, yfMesWinShow and yfMesText raise script errors for bad calls; all others
// show the "Script Err at " box and the script goes on.
void RegisterScriptMessageFunctions(lua_State* L);

// The two waiting functions, in a file of their own.
int ScriptMesSelection(lua_State* L);
int ScriptWaitMes(lua_State* L);
