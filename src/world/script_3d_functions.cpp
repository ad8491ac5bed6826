#include "world/script_3d_functions.h"

// The block's names in their order; the particle functions of the map (after the background) and
// of the characters (after yfCharReleaseEmbedToMap) join with the particle effects.
void RegisterScript3DFunctions(lua_State* L) {
    RegisterScriptMapFunctions(L);
    RegisterScriptMapParticleFunctions(L);
    RegisterScriptWaterFogFunctions(L);
    RegisterScriptCharModelFunctions(L);
    RegisterScriptGridExFunctions(L);
    RegisterScriptCharFunctions(L);
    RegisterScriptCharTimingFunctions(L);
    RegisterScriptCharSettingFunctions(L);
    RegisterScriptCameraFunctions(L);
    RegisterScriptTimeFunctions(L);
}
