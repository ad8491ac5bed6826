#include "world/script_3d_functions.h"

void RegisterScript3DFunctions(lua_State* L) {
    RegisterScriptMapFunctions(L);
    RegisterScriptWaterFogFunctions(L);
    RegisterScriptGridExFunctions(L);
    RegisterScriptCameraFunctions(L);
    RegisterScriptTimeFunctions(L);
}
