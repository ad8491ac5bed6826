#pragma once
#include <lua.hpp>

// The screen block of script functions ("gui"): title, choices, game over, ending and quit,
// movies, load list, the resets of a new game, click waits, memories, options and difficulty.
void RegisterScriptGuiFunctions(lua_State* L);

// The block's functions, by the file that holds them (registered in the block's order).
namespace yf::gui_script {
// Title, choice, load list, new-game resets, options and difficulty.
int GuiQmTitle(lua_State* L);
int GuiSelection(lua_State* L);
int GameLoadWait(lua_State* L);
int GameInitEquipments(lua_State* L);
int GameInitCharParams(lua_State* L);
int OptionModeWait(lua_State* L);
int GuiChooseDifficultyWait(lua_State* L);
// Game over, ending and quit.
int QmGameOver(lua_State* L);
int QmEnding(lua_State* L);
int AppQuit(lua_State* L);
// The memories gallery.
int MemoriesInit(lua_State* L);
int MemoriesEnd(lua_State* L);
int MemoriesHide(lua_State* L);
int MemoriesAddMemory(lua_State* L);
int MemoriesWait(lua_State* L);
} // namespace yf::gui_script

// The wait for a click: yfWaitClickInit, yfWaitClickEnd, yfWaitClick, yfWaitMesOrClick (part of
// the screen block, registered by it).
void RegisterScriptWaitClickFunctions(lua_State* L);

// The movies: yfMovieInit, yfMovieStop, yfMovieIsPlaying (part of the screen block, registered by
// it).
void RegisterScriptMovieFunctions(lua_State* L);
