// Script functions of the 3D block that put particle effects on the map and on characters.
#include <memory>
#include <string>

#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "runtime/script_args.h"
#include "world/characters/character_object.h"
#include "world/effects/particle_effect.h"
#include "world/map/landscape.h"

namespace {

constexpr int kNoArgs[] = {0};
constexpr int kMapAddArgs[] = {kScriptArgNumber, kScriptArgNumber, kScriptArgNumber,
                               kScriptArgNumber, kScriptArgString, 0};
constexpr int kCharAddArgs[] = {kScriptArgString,
                                kScriptArgNumber,
                                kScriptArgNumber,
                                kScriptArgNumber,
                                kScriptArgNumber,
                                kScriptArgString,
                                0};
constexpr int kCharEmbedArgs[] = {kScriptArgString, kScriptArgString, kScriptArgNumber, kScriptArgNumber,
                                  kScriptArgNumber, kScriptArgNumber, kScriptArgString, 0};
constexpr int kOneString[] = {kScriptArgString, 0};
constexpr int kMapEmbedArgs[] = {kScriptArgString,
                                 kScriptArgNumber,
                                 kScriptArgNumber,
                                 kScriptArgNumber,
                                 kScriptArgNumber,
                                 kScriptArgString,
                                 0};

// A started effect from the text with its placement at arguments first .. first + 4 (x, y, z,
// yaw in degrees, text); null after the box naming the failure.
std::unique_ptr<YFFixedStepParticleEffect> MakeEffect(lua_State* L, int first, const char* errorName) {
    std::unique_ptr<YFFixedStepParticleEffect> effect = CreateParticleEffect(
        yf::ScriptString(L, first + 4), yf::ScriptFloat(L, first), yf::ScriptFloat(L, first + 1),
        yf::ScriptFloat(L, first + 2), yf::ScriptFloat(L, first + 3));
    if (!effect)
        yf::ShowScriptError(errorName, "particle creation error");
    return effect;
}

// The map keeps an effect it takes; one it refuses (no map node) goes at once.
void GiveToMap(YF3DEngine* engine, std::unique_ptr<YFFixedStepParticleEffect> effect,
               const std::string* attachPoint) {
    YFLandscape* map = engine->m_pLandscape.get();
    if (!map)
        return;
    const int32_t kept =
        attachPoint ? map->EmbedEffect(*attachPoint, effect.get()) : map->AddEffect(effect.get());
    if (kept == 1)
        effect.release();
}

// yfMapAddParticle(x, y, z, yaw, text): an effect under the map's node.
int ScriptMapAddParticle(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kMapAddArgs, "map_add_particle"))
        return 0;
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError("map_add_particle", "null 3d engine");
        return 0;
    }
    if (auto effect = MakeEffect(L, 1, "map_add_particle"))
        GiveToMap(engine, std::move(effect), nullptr);
    return 0;
}

// yfMapEmbedParticle(attach point, x, y, z, yaw, text): an effect at an attach point of the map.
int ScriptMapEmbedParticle(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kMapEmbedArgs, "map_embed_particle"))
        return 0;
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError("map_embed_particle", "null 3d engine");
        return 0;
    }
    const std::string attachPoint = yf::ScriptString(L, 1);
    if (auto effect = MakeEffect(L, 2, "map_embed_particle"))
        GiveToMap(engine, std::move(effect), &attachPoint);
    return 0;
}

// yfMapDeleteParticles(): every effect on the map goes.
int ScriptMapDeleteParticles(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "map_del_particles"))
        return 0;
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError("map_del_particles", "null 3d engine");
        return 0;
    }
    if (engine->m_pLandscape)
        engine->m_pLandscape->RemoveAllEffects();
    return 0;
}

// ---- Characters ----

// The character named by the first argument, or null after the box "no char : " + name.
YFCharacterObject* CharacterArg(lua_State* L, const char* errorName) {
    const std::string name = yf::ScriptString(L, 1);
    std::string error;
    YFCharacterObject* character = FindCharacter(name, error);
    if (!character)
        yf::ShowScriptError(errorName, "no char : " + name);
    return character;
}

// Where a character carries an effect.
enum class Host { Child, Model, Weapon };

// The character's functions: (name, [attach point,] x, y, z, yaw, text). An effect the character
// does not take (no "_child" or weapon node) goes at once.
int CharacterParticle(lua_State* L, const int* kinds, const char* errorName, Host host) {
    if (!yf::ScriptArgumentsFit(L, kinds, errorName))
        return 0;
    YFCharacterObject* character = CharacterArg(L, errorName);
    if (!character)
        return 0;
    const int first = host == Host::Child ? 2 : 3;
    std::unique_ptr<YFFixedStepParticleEffect> effect = MakeEffect(L, first, errorName);
    if (!effect)
        return 0;
    // An effect the character refuses goes with this scope.
    if (host == Host::Child)
        character->AddEffect(effect, "");
    else if (host == Host::Model)
        character->EmbedEffect(yf::ScriptString(L, 2), effect, "");
    else
        character->EmbedEffectToWeapon(yf::ScriptString(L, 2), effect, "");
    return 0;
}

// yfCharAddParticle(name, x, y, z, yaw, text): an effect on the character's "_child" node.
int ScriptCharAddParticle(lua_State* L) {
    return CharacterParticle(L, kCharAddArgs, "char_add_particle", Host::Child);
}

// yfCharEmbedParticle(name, attach point, x, y, z, yaw, text): at an attach point of its model.
int ScriptCharEmbedParticle(lua_State* L) {
    return CharacterParticle(L, kCharEmbedArgs, "char_embed_particle", Host::Model);
}

// yfCharEmbedParticleToWeapon(name, attach point, x, y, z, yaw, text): at an attach point of its
// weapon.
int ScriptCharEmbedParticleToWeapon(lua_State* L) {
    return CharacterParticle(L, kCharEmbedArgs, "char_embed_particle_to_weapon", Host::Weapon);
}

// yfCharDeleteParticles(name): every effect the character carries goes.
int ScriptCharDeleteParticles(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kOneString, "char_del_particles"))
        return 0;
    if (YFCharacterObject* character = CharacterArg(L, "char_del_particles"))
        character->RemoveAllEffects();
    return 0;
}

} // namespace

void RegisterScriptCharParticleFunctions(lua_State* L) {
    lua_register(L, "yfCharAddParticle", ScriptCharAddParticle);
    lua_register(L, "yfCharEmbedParticle", ScriptCharEmbedParticle);
    lua_register(L, "yfCharEmbedParticleToWeapon", ScriptCharEmbedParticleToWeapon);
    lua_register(L, "yfCharDeleteParticles", ScriptCharDeleteParticles);
}

void RegisterScriptMapParticleFunctions(lua_State* L) {
    lua_register(L, "yfMapAddParticle", ScriptMapAddParticle);
    lua_register(L, "yfMapEmbedParticle", ScriptMapEmbedParticle);
    lua_register(L, "yfMapDeleteParticles", ScriptMapDeleteParticles);
}
