/*
 * Publishes the screen block's C functions as Lua globals, which scripts can call only after this
 * has run on their state. Movies and click waits are added by their own registration functions,
 * called from here.
 */
#include "screens/script/script_gui_functions.h"

// lua_register assigns a global, so a name registered twice keeps the later function.
void RegisterScriptGuiFunctions(lua_State* L) {
    using namespace yf::gui_script;
    lua_register(L, "yfGuiQmTitle", GuiQmTitle);
    lua_register(L, "yfGuiSelection", GuiSelection);
    lua_register(L, "yfQmGameOver", QmGameOver);
    lua_register(L, "yfQmEnding", QmEnding);
    lua_register(L, "yfAppQuit", AppQuit);
    RegisterScriptMovieFunctions(L);
    lua_register(L, "yfGameLoadWait", GameLoadWait);
    lua_register(L, "yfGameInitEquipments", GameInitEquipments);
    lua_register(L, "yfGameInitCharParams", GameInitCharParams);
    RegisterScriptWaitClickFunctions(L);
    lua_register(L, "yfMemoriesInit", MemoriesInit);
    lua_register(L, "yfMemoriesEnd", MemoriesEnd);
    lua_register(L, "yfMemoriesHide", MemoriesHide);
    lua_register(L, "yfMemoriesAddMemory", MemoriesAddMemory);
    lua_register(L, "yfMemoriesWait", MemoriesWait);
    lua_register(L, "yfOptionModeWait", OptionModeWait);
    lua_register(L, "yfGuiChooseDifficultyWait", GuiChooseDifficultyWait);
}
