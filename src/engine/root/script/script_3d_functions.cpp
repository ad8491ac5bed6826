/*
 * Puts the whole 3D block of script functions into one Lua state by calling each group's registrar
 * in turn; it keeps no state of its own.
 */
#include "engine/root/script/script_3d_functions.h"

// The block's 81 names in their order.
void RegisterScript3DFunctions(lua_State* L) {
    RegisterScriptMapFunctions(L);
    RegisterScriptMapParticleFunctions(L);
    RegisterScriptWaterFogFunctions(L);
    RegisterScriptCharModelFunctions(L);
    RegisterScriptGridExFunctions(L);
    RegisterScriptCharFunctions(L);
    RegisterScriptCharParticleFunctions(L);
    RegisterScriptCharTimingFunctions(L);
    RegisterScriptCharSettingFunctions(L);
    RegisterScriptCameraFunctions(L);
    RegisterScriptTimeFunctions(L);
}
