// Script functions of the 3D block for characters: creation and deletion, ground following,
// the vertical wave, the after-image colours, the shadow direction and hanging a character into
// the map.
#include <cstdio>
#include <new>
#include <string>

#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "engine/scene/scene_node.h"
#include "platform/text/sjis.h"
#include "runtime/script_args.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

constexpr int S = kScriptArgString;
constexpr int N = kScriptArgNumber;
// Radians per degree: a shadow direction of 90 from a script is stored as about 1.5708.
constexpr float kDegree = 0.01745328f;

// The engine, or null after the box.
YF3DEngine* EngineOrError(const char* errorName) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        yf::ShowScriptError(errorName, "null 3d engine");
    return engine;
}

// The character named by argument `index`, or null after the box "char<name> does not exist ".
YFCharacterObject* CharacterArg(lua_State* L, int index, const char* errorName) {
    // FindCharacter's own reason is dropped, so a missing engine would also read as a missing
    // character here. Callers that want the two told apart check the engine first. A successful
    // lookup also sets the character's clock.
    const std::string name = yf::ScriptString(L, index);
    std::string error;
    YFCharacterObject* character = FindCharacter(name, error);
    if (!character)
        yf::ShowScriptError(errorName, "char<" + name + "> does not exist ");
    return character;
}

// The same with the reason "no char : " + name.
YFCharacterObject* CharacterArgNoChar(lua_State* L, int index, const char* errorName) {
    const std::string name = yf::ScriptString(L, index);
    std::string error;
    YFCharacterObject* character = FindCharacter(name, error);
    if (!character)
        yf::ShowScriptError(errorName, "no char : " + name);
    return character;
}

int ScriptCharNew(lua_State* L) {
    static const int kKinds[] = {S, 0};
    const char* errorName = "charnew";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    YF3DEngine* engine = EngineOrError(errorName);
    if (!engine)
        return 0;
    const std::string name = yf::ScriptString(L, 1);
    // Names must be unique, because scripts reach a character by its name alone. A second
    // yfCharNew with the same name leaves the existing character untouched.
    if (engine->m_characters.FindIdByName(name) != 0) {
        yf::ShowScriptError(errorName, yf::platform::Sjis("同名の３Ｄキャラクターがすでに存在します"));
        return 0;
    }
    // The nothrow form gives null when memory runs out, which is what makes the test below
    // meaningful; plain new would throw instead.
    std::unique_ptr<YFCharacterObject> character(new (std::nothrow) YFCharacterObject());
    if (!character) {
        yf::ShowScriptError(errorName, "new 3d char is null");
        return 0;
    }
    character->SetName(name);
    // The character only points at the engine's game data, which is shared by the characters made
    // here and must outlive them.
    character->m_pAnimData = &engine->m_gameData;
    // Starts the clock at the present motion time. Name, data and clock are all set before
    // Register, since the pointer is handed to the registry there and may no longer be held here
    // afterwards.
    character->m_fClock = static_cast<float>(engine->GetMotionTime());
    // The registry refuses only when its ids are used up.
    if (engine->m_characters.Register(character, name) == 0)
        yf::ShowScriptError(errorName, "new 3d char is null");
    return 0;
}

int ScriptCharDelete(lua_State* L) {
    static const int kKinds[] = {S, 0};
    const char* errorName = "chardelete";
    // The engine is tested before the character, so its absence gets its own box. This also covers
    // the unguarded Get3DEngine() call below.
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName) || !EngineOrError(errorName))
        return 0;
    if (YFCharacterObject* character = CharacterArg(L, 1, errorName))
        Get3DEngine()->m_characters.Delete(character);
    return 0;
}

int ScriptCharFollowMapHeight(lua_State* L) {
    static const int kKinds[] = {S, N, 0};
    const char* errorName = "charfollowmapheight";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    if (YFCharacterObject* character = CharacterArg(L, 1, errorName))
        character->m_bFollowMapHeight = yf::ScriptInt(L, 2) != 0;
    return 0;
}

// Period, amplitude and the clock time of phase 0; a period of 0 keeps the character level.
int ScriptCharSetWaveY(lua_State* L) {
    static const int kKinds[] = {S, N, N, N, 0};
    const char* errorName = "char_set_wave_y";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    if (YFCharacterObject* character = CharacterArg(L, 1, errorName)) {
        character->m_fWavePeriod = yf::ScriptFloat(L, 2);
        character->m_fWaveAmplitude = yf::ScriptFloat(L, 3);
        // The origin is a point on the character's clock, not an offset from now as in the timed
        // functions. Passing the present motion time therefore starts the wave at phase 0.
        character->m_fWaveOrigin = yf::ScriptFloat(L, 4);
    }
    return 0;
}

// Near and far after-image colours as "AARRGGBB"; text that is no hexadecimal number gives 0.
int ScriptCharSetWeaponEffectColorsS(lua_State* L) {
    static const int kKinds[] = {S, S, S, 0};
    const char* errorName = "char_set_weapon_effect_colors";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    const std::string nearText = yf::ScriptString(L, 2);
    const std::string farText = yf::ScriptString(L, 3);
    // Exactly eight characters are required, so "FF8000" without its alpha digits is refused. Both
    // texts are checked before the character is touched, and one bad colour leaves both old ones
    // in place.
    if (nearText.size() != 8) {
        yf::ShowScriptError(errorName, "invalid near color format");
        return 0;
    }
    if (farText.size() != 8) {
        yf::ShowScriptError(errorName, "invalid far color format");
        return 0;
    }
    // The zeros matter: sscanf leaves a variable alone when nothing matches. "80FF0000" gives
    // 0x80FF0000, while "12G45678" stops at the G and gives 0x12.
    unsigned int nearColour = 0, farColour = 0;
    std::sscanf(nearText.c_str(), "%8x", &nearColour);
    std::sscanf(farText.c_str(), "%8x", &farColour);
    if (YFCharacterObject* character = CharacterArg(L, 1, errorName)) {
        character->m_dwWeaponNearColor = nearColour;
        character->m_dwWeaponFarColor = farColour;
    }
    return 0;
}

// The direction belongs to the engine and not to one character, which is why this function takes
// no name.
int ScriptCharSetShadowDir(lua_State* L) {
    static const int kKinds[] = {N, 0};
    const char* errorName = "char_set_shadow_dir";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    if (YF3DEngine* engine = EngineOrError(errorName))
        engine->m_fShadowDirection = yf::ScriptFloat(L, 1) * kDegree;
    return 0;
}

// Hangs the character's main node at an attach point of the map; the map's subtree then draws it.
int ScriptCharEmbedToMap(lua_State* L) {
    static const int kKinds[] = {S, S, 0};
    const char* errorName = "char_embed_to_map";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    YFCharacterObject* character = CharacterArgNoChar(L, 1, errorName);
    if (!character)
        return 0;
    YFSceneNode* node = character->GetMainNode();
    if (!node) {
        yf::ShowScriptError(errorName, "no char substance");
        return 0;
    }
    YF3DEngine* engine = EngineOrError(errorName);
    if (!engine)
        return 0;
    // No landscape and a landscape without a map node end in the same box. This test comes before
    // the node is detached, so without a map the character stays with its earlier host.
    YFSceneNode* map = engine->m_pLandscape ? engine->m_pLandscape->GetMapNode() : nullptr;
    if (!map) {
        yf::ShowScriptError(errorName, "no map substance");
        return 0;
    }
    // Leaving any earlier host first keeps the node in one place of the graph.
    node->SetParent(nullptr, false);
    map->AttachChildAt(yf::ScriptString(L, 2), node);
    return 0;
}

int ScriptCharReleaseEmbedToMap(lua_State* L) {
    static const int kKinds[] = {S, 0};
    const char* errorName = "char_release_embed_to_map";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    YFCharacterObject* character = CharacterArgNoChar(L, 1, errorName);
    if (!character)
        return 0;
    YFSceneNode* node = character->GetMainNode();
    if (!node) {
        yf::ShowScriptError(errorName, "no char substance");
        return 0;
    }
    // Clears whatever parent the node has at the moment, so the map need not be looked up. The
    // character itself stays registered.
    node->SetParent(nullptr, false);
    return 0;
}

} // namespace

YFCharacterObject* FindCharacter(const std::string& name, std::string& error) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        error = "null 3d engine";
        return nullptr;
    }
    const int32_t id = engine->m_characters.FindIdByName(name);
    // An id of 0 means an unknown name and is not looked up. An unknown name and an id without an
    // object give the same reason.
    YFCharacterObject* character = id != 0 ? engine->m_characters.FindById(id) : nullptr;
    if (!character) {
        error = "null 3d char status";
        return nullptr;
    }
    // Refreshed on each successful lookup, whatever the caller does next. With a motion time of
    // 20, an item queued right after at offset 1.5 is meant for 21.5.
    character->m_fClock = static_cast<float>(engine->GetMotionTime());
    return character;
}

void RegisterScriptCharFunctions(lua_State* L) {
    lua_register(L, "yfCharNew", ScriptCharNew);
    lua_register(L, "yfCharDelete", ScriptCharDelete);
    lua_register(L, "yfCharFollowMapHeight", ScriptCharFollowMapHeight);
    lua_register(L, "yfCharEmbedToMap", ScriptCharEmbedToMap);
    lua_register(L, "yfCharReleaseEmbedToMap", ScriptCharReleaseEmbedToMap);
}

// Kept apart from RegisterScriptCharFunctions because the block registers the character particles
// and timed items between the two groups.
void RegisterScriptCharSettingFunctions(lua_State* L) {
    lua_register(L, "yfCharSetShadowDir", ScriptCharSetShadowDir);
    lua_register(L, "yfCharSetWaveY", ScriptCharSetWaveY);
    lua_register(L, "yfCharSetWeaponEffectColorsS", ScriptCharSetWeaponEffectColorsS);
}
