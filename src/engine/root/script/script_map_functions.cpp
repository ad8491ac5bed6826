// Script functions of the 3D block for the map and its grid, the background (sky, fixed picture,
// lens flare), the fog and the water table.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/height_map.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/water_param.h"
#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"
#include "world/map/landscape.h"

namespace {

constexpr float kDegree = 0.01745328f;
constexpr int kWaterTableSize = 100;

constexpr auto CheckArgs = yf::ScriptArgumentsFit;

// The engine, or null after the box.
YF3DEngine* EngineOrError(const char* errorName) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        yf::ShowScriptError(errorName, "null 3d engine");
    return engine;
}

// The engine for the functions that raise script errors: only "preinit" runs without one, and
// there a map or fog call is a fault of the script.
YF3DEngine* EngineOrRaise(lua_State* L, const char* shortName) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        yf::lua::Error(L, std::string(shortName) + ": null 3d engine");
    return engine;
}

// The low byte of a script number cut toward zero.
uint32_t LowByte(lua_State* L, int index) {
    return static_cast<uint32_t>(yf::lua::ToInt(lua_tonumber(L, index))) & 0xFFu;
}

constexpr auto Number = yf::ScriptFloat;

// Loading or clearing the map frees the old height map at once: the engine's pointer follows now,
// not at the next frame, so that no script function reads the freed one.
void RefreshHeightMap(YF3DEngine* engine) {
    engine->m_pHeightMap = engine->m_pLandscape ? GetLandscapeHeightMap() : nullptr;
}

// ---- Map and grid ----

int ScriptMapLoad(lua_State* L) {
    if (lua_gettop(L) != 1)
        yf::lua::Error(L, "loadmap: bad argument number");
    if (!lua_isstring(L, 1))
        yf::lua::Error(L, "loadmap: bad argument type");
    YF3DEngine* engine = EngineOrRaise(L, "loadmap");
    const std::string name = lua_tostring(L, 1);
    const int32_t result = engine->LoadMap(name);
    RefreshHeightMap(engine);
    if (result < 1)
        yf::platform::ShowMessageBox("load_map : " + yf::platform::Sjis("マップ<") + name +
                                     yf::platform::Sjis(">のロードに失敗しました\n"));
    return 0;
}

int ScriptMapClear(lua_State* L) {
    if (lua_gettop(L) != 0)
        yf::lua::Error(L, "loadmap: bad argument number");
    YF3DEngine* engine = EngineOrRaise(L, "loadmap");
    if (!engine->m_pLandscape)
        return 0;
    const int32_t result = engine->m_pLandscape->Clear();
    RefreshHeightMap(engine);
    if (result <= 0)
        yf::platform::ShowMessageBox("clear_map : " + yf::platform::Sjis("マップの消去に失敗しました\n"));
    return 0;
}

// yfMapGetHeight(x, z): the ground height there, 0 off the map or without one.
int ScriptMapGetHeight(lua_State* L) {
    static const int kKinds[] = {kScriptArgNumber, kScriptArgNumber, 0};
    if (!CheckArgs(L, kKinds, "getheight"))
        return 0;
    YF3DEngine* engine = EngineOrError("getheight");
    if (!engine)
        return 0;
    float height = 0.0f; // kept when no triangle lies under the point
    if (engine->m_pHeightMap)
        engine->m_pHeightMap->GetHeight(Number(L, 1), Number(L, 2), height);
    lua_pushnumber(L, height);
    return 1;
}

// The landscape, or null after the box.
YFLandscape* LandscapeOrError(const char* errorName) {
    YF3DEngine* engine = EngineOrError(errorName);
    if (!engine)
        return nullptr;
    if (!engine->m_pLandscape)
        yf::ShowScriptError(errorName, "null landscape");
    return engine->m_pLandscape.get();
}

// yfMapSetGridColorS("AARRGGBB"): the colour of the cells not marked, from the next grid build.
int ScriptMapSetGridColorS(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, 0};
    if (!CheckArgs(L, kKinds, "setgridcolors"))
        return 0;
    const std::string text = lua_tostring(L, 1);
    if (text.size() != 8) {
        yf::ShowScriptError("setgridcolors", "invalid color format");
        return 0;
    }
    unsigned int color = 0; // text that is no hexadecimal number leaves 0
    std::sscanf(text.c_str(), "%8x", &color);
    if (YFLandscape* landscape = LandscapeOrError("setgridcolors"))
        landscape->m_dwGridColor = color;
    return 0;
}

// yfMapSetGridColor(red, green, blue, alpha): as above from four bytes.
int ScriptMapSetGridColor(lua_State* L) {
    static const int kKinds[] = {kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, 0};
    if (!CheckArgs(L, kKinds, "setgridcolor"))
        return 0;
    const uint32_t color = LowByte(L, 4) << 24 | LowByte(L, 1) << 16 | LowByte(L, 2) << 8 | LowByte(L, 3);
    if (YFLandscape* landscape = LandscapeOrError("setgridcolor"))
        landscape->m_dwGridColor = color;
    return 0;
}

int ScriptEnableGridEx(lua_State* L) {
    static const int kKinds[] = {kScriptArgNumber, 0};
    if (!CheckArgs(L, kKinds, "enablegridex"))
        return 0;
    if (YF3DEngine* engine = EngineOrError("enablegridex"))
        engine->EnableGrid(yf::lua::ToInt(lua_tonumber(L, 1)) != 0);
    return 0;
}

int ScriptCreateGridEx(lua_State* L) {
    static const int kKinds[] = {0};
    if (!CheckArgs(L, kKinds, "creategridex"))
        return 0;
    if (YF3DEngine* engine = EngineOrError("creategridex"))
        engine->CreateGrid();
    return 0;
}

// ---- Background ----

int ScriptBGHideSky(lua_State* L) {
    static const int kKinds[] = {0};
    if (!CheckArgs(L, kKinds, "BGHideSky"))
        return 0;
    if (YF3DEngine* engine = EngineOrError("BGHideSky"))
        engine->HideBGSky();
    return 0;
}

// yfBGSetSky(folder, file, first angle, second angle, repeat count): angles in degrees.
int ScriptBGSetSky(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgString, kScriptArgNumber,
                                 kScriptArgNumber, kScriptArgNumber, 0};
    if (!CheckArgs(L, kKinds, "BGSetSky"))
        return 0;
    YF3DEngine* engine = EngineOrError("BGSetSky");
    if (!engine)
        return 0;
    if (engine->SetBGSky(lua_tostring(L, 1), lua_tostring(L, 2), Number(L, 3), Number(L, 4), Number(L, 5)) <=
        0)
        yf::ShowScriptError("BGSetSky", "YF3DEngine::SetBGSky() error");
    return 0;
}

int ScriptBGSetFixedPicture(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgString, 0};
    if (!CheckArgs(L, kKinds, "BGSetFixedPic"))
        return 0;
    if (YF3DEngine* engine = EngineOrError("BGSetFixedPic"))
        engine->SetBGFixedPicture(lua_tostring(L, 1), lua_tostring(L, 2));
    return 0;
}

int ScriptBGHideFixedPicture(lua_State* L) {
    static const int kKinds[] = {0};
    if (!CheckArgs(L, kKinds, "BGHideFixedPic"))
        return 0;
    if (YF3DEngine* engine = EngineOrError("BGHideFixedPic"))
        engine->HideBGFixedPicture();
    return 0;
}

// yfBGSetLenzFlare(folder, file, first angle, second angle): the angles are set even when the
// texture does not load; a failed load is silent.
int ScriptBGSetLenzFlare(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgString, kScriptArgNumber, kScriptArgNumber, 0};
    if (!CheckArgs(L, kKinds, "BGSetLenzFlare"))
        return 0;
    YF3DEngine* engine = EngineOrError("BGSetLenzFlare");
    if (!engine)
        return 0;
    engine->SetBGLenzFlare(lua_tostring(L, 1), lua_tostring(L, 2));
    engine->SetLenzFlareAngles(Number(L, 3) * kDegree, Number(L, 4) * kDegree);
    return 0;
}

int ScriptBGHideLenzFlare(lua_State* L) {
    static const int kKinds[] = {0};
    if (!CheckArgs(L, kKinds, "BGHideLenzFlare"))
        return 0;
    if (YF3DEngine* engine = EngineOrError("BGHideLenzFlare"))
        engine->HideBGLenzFlare();
    return 0;
}

// ---- Water and fog ----

int WaterKind(const std::string& text) {
    if (text == "flow_lower")
        return 1;
    if (text == "flow_upper")
        return 2;
    if (text == "uv")
        return 3;
    return 0;
}

int WaterBlend(const std::string& text) {
    if (text == "normal")
        return 1;
    if (text == "add")
        return 2;
    if (text == "mul")
        return 3;
    return 0;
}

// yfWaterSetParam(index, kind, blend, rate u, rate v): entry `index` of the water table; the
// table grows with zero entries up to it.
int ScriptWaterSetParam(lua_State* L) {
    static const char* const kName = "water_set_param";
    static const int kKinds[] = {kScriptArgNumber, kScriptArgString, kScriptArgString,
                                 kScriptArgNumber, kScriptArgNumber, 0};
    if (!CheckArgs(L, kKinds, kName))
        return 0;
    const std::string kindText = lua_tostring(L, 2);
    const std::string blendText = lua_tostring(L, 3);
    const int kind = WaterKind(kindText);
    if (kind == 0) {
        yf::ShowScriptError(kName, "bad water type<" + kindText + ">");
        return 0;
    }
    const int blend = WaterBlend(blendText);
    if (blend == 0) {
        yf::ShowScriptError(kName, "bad tex-op type<" + blendText + ">");
        return 0;
    }
    YF3DEngine* engine = EngineOrError(kName);
    if (!engine)
        return 0;
    if (!engine->m_pSceneRenderer) {
        yf::ShowScriptError(kName, "null 3d renderer");
        return 0;
    }
    const int index = yf::lua::ToInt(lua_tonumber(L, 1));
    if (index < 0 || index >= kWaterTableSize) {
        yf::ShowScriptError(kName, "set water param error");
        return 0;
    }
    std::vector<YFWaterParam>& table = engine->m_pSceneRenderer->GetWaterTable();
    if (table.size() <= static_cast<size_t>(index))
        table.resize(static_cast<size_t>(index) + 1);
    YFWaterParam& entry = table[static_cast<size_t>(index)];
    entry.m_nKind = kind;
    entry.m_nBlend = blend;
    entry.m_fRateU = Number(L, 4);
    entry.m_fRateV = Number(L, 5);
    return 0;
}

int ScriptFogEnable(lua_State* L) {
    if (lua_gettop(L) != 0)
        yf::lua::Error(L, "enablefog: bad argument number");
    EngineOrRaise(L, "enablefog")->m_fog.m_bEnabled = 1;
    return 0;
}

int ScriptFogDisable(lua_State* L) {
    if (lua_gettop(L) != 0)
        yf::lua::Error(L, "disablefog: bad argument number");
    EngineOrRaise(L, "disablefog")->m_fog.m_bEnabled = 0;
    return 0;
}

// yfFogSet(start, end, red, green, blue): fog on with that colour and range; density and mode
// stay as they are.
int ScriptFogSet(lua_State* L) {
    if (lua_gettop(L) != 5)
        yf::lua::Error(L, "loadmap: bad argument number");
    for (int k = 1; k <= 5; ++k) {
        if (!lua_isnumber(L, k))
            yf::lua::Error(L, "loadmap: bad argument type " + std::to_string(k));
    }
    YFFogSettings& fog = EngineOrRaise(L, "loadmap")->m_fog;
    fog.m_bEnabled = 1;
    fog.m_dwColor = LowByte(L, 3) << 16 | LowByte(L, 4) << 8 | LowByte(L, 5);
    fog.m_fStart = Number(L, 1);
    fog.m_fEnd = Number(L, 2);
    return 0;
}

} // namespace

void RegisterScriptMapFunctions(lua_State* L) {
    lua_register(L, "yfMapLoad", ScriptMapLoad);
    lua_register(L, "yfMapClear", ScriptMapClear);
    lua_register(L, "yfMapGetHeight", ScriptMapGetHeight);
    lua_register(L, "yfMapSetGridColorS", ScriptMapSetGridColorS);
    lua_register(L, "yfMapSetGridColor", ScriptMapSetGridColor);
    lua_register(L, "yfBGHideSky", ScriptBGHideSky);
    lua_register(L, "yfBGSetSky", ScriptBGSetSky);
    lua_register(L, "yfBGSetFixedPicture", ScriptBGSetFixedPicture);
    lua_register(L, "yfBGHideFixedPicture", ScriptBGHideFixedPicture);
    lua_register(L, "yfBGSetLenzFlare", ScriptBGSetLenzFlare);
    lua_register(L, "yfBGHideLenzFlare", ScriptBGHideLenzFlare);
}

void RegisterScriptWaterFogFunctions(lua_State* L) {
    lua_register(L, "yfWaterSetParam", ScriptWaterSetParam);
    lua_register(L, "yfFogEnable", ScriptFogEnable);
    lua_register(L, "yfFogDisable", ScriptFogDisable);
    lua_register(L, "yfFogSet", ScriptFogSet);
}

void RegisterScriptGridExFunctions(lua_State* L) {
    lua_register(L, "yfEnableGridEx", ScriptEnableGridEx);
    lua_register(L, "yfCreateGridEx", ScriptCreateGridEx);
}
