#pragma once
#include <lua.hpp>

// The 3D block of script functions: maps, background, fog, water, characters, cameras, waits,
// events and time. Each group registers itself here; groups not in this build are absent.
void RegisterScript3DFunctions(lua_State* L);

// yfMapLoad, yfMapClear, yfMapGetHeight, yfMapSetGridColorS, yfMapSetGridColor and the six
// background functions yfBGHideSky ... yfBGHideLenzFlare.
void RegisterScriptMapFunctions(lua_State* L);
// yfWaterSetParam, yfFogEnable, yfFogDisable and yfFogSet.
void RegisterScriptWaterFogFunctions(lua_State* L);
// yfEnableGridEx and yfCreateGridEx.
void RegisterScriptGridExFunctions(lua_State* L);

// The 18 camera functions: yfCameraCreateNew ... yfCameraTimingSetStopCamera.
void RegisterScriptCameraFunctions(lua_State* L);

// yfWait, yfWait3DReady, yfCallEvent, yfTimeGetMotionTime, yfTimeGetGameTime,
// yfTimeEnableSpeedUpMotion and yfTimeDisableSpeedUpMotion.
void RegisterScriptTimeFunctions(lua_State* L);
