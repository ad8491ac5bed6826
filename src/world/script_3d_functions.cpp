#include "world/script_3d_functions.h"

void RegisterScript3DFunctions(lua_State* L) {
    RegisterScriptCameraFunctions(L);
    RegisterScriptTimeFunctions(L);
}
