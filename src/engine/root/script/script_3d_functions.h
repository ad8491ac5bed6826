#pragma once
#include <string>

#include <lua.hpp>

class YFCharacterObject;

// The 3D block of script functions, group by group in this order: map and background, map
// particles, water and fog, character models, grids, characters, character particles, timed
// character items, character settings, cameras, and waits, events and time.
void RegisterScript3DFunctions(lua_State* L);

// yfMapLoad, yfMapClear, yfMapGetHeight, yfMapSetGridColorS, yfMapSetGridColor and the six
// background functions yfBGHideSky ... yfBGHideLenzFlare.
void RegisterScriptMapFunctions(lua_State* L);
// yfMapAddParticle, yfMapEmbedParticle and yfMapDeleteParticles.
void RegisterScriptMapParticleFunctions(lua_State* L);
// yfWaterSetParam, yfFogEnable, yfFogDisable and yfFogSet.
void RegisterScriptWaterFogFunctions(lua_State* L);
// yfEnableGridEx and yfCreateGridEx.
void RegisterScriptGridExFunctions(lua_State* L);

// yfCharLoad, yfCharUseAnim, yfCharUnuseAnim, yfCharPushRefState and yfCharPopRefState.
void RegisterScriptCharModelFunctions(lua_State* L);
// yfCharNew, yfCharDelete, yfCharFollowMapHeight, yfCharEmbedToMap and yfCharReleaseEmbedToMap.
void RegisterScriptCharFunctions(lua_State* L);
// yfCharAddParticle, yfCharEmbedParticle, yfCharEmbedParticleToWeapon and yfCharDeleteParticles.
void RegisterScriptCharParticleFunctions(lua_State* L);
// yfCharClearTimingItems and the 18 timed functions yfCharTimingShow ... yfCharTimingSetShadowSize.
void RegisterScriptCharTimingFunctions(lua_State* L);
// yfCharSetShadowDir, yfCharSetWaveY and yfCharSetWeaponEffectColorsS.
void RegisterScriptCharSettingFunctions(lua_State* L);
// The character of that name with its clock set to the motion time, so that the items queued
// next count from this moment; null with "null 3d engine" or "null 3d char status" in `error`.
YFCharacterObject* FindCharacter(const std::string& name, std::string& error);

// The 18 camera functions: yfCameraCreateNew ... yfCameraTimingSetStopCamera.
void RegisterScriptCameraFunctions(lua_State* L);

// yfWait3DReady, yfWait, yfCallEvent, yfTimeGetMotionTime, yfTimeGetGameTime,
// yfTimeEnableSpeedUpMotion and yfTimeDisableSpeedUpMotion.
void RegisterScriptTimeFunctions(lua_State* L);
