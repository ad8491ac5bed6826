// Script functions of the 3D block that put particle effects on the map and on characters.
#include <memory>
#include <string>

#include "app/script_args.h"
#include "engine/engine.h"
#include "world/landscape.h"
#include "world/particle_effect.h"
#include "world/script_3d_functions.h"

namespace {

constexpr int kNoArgs[] = {0};
constexpr int kMapAddArgs[] = {kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber,
                               kScriptArgString, 0};
constexpr int kMapEmbedArgs[] = {kScriptArgString, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber,
                                 kScriptArgNumber, kScriptArgString, 0};

// A started effect from the text with its placement at arguments first .. first + 4 (x, y, z,
// yaw in degrees, text); null after the box naming the failure.
std::unique_ptr<YFFixedStepParticleEffect> MakeEffect(lua_State* L, int first, const char* errorName) {
    std::unique_ptr<YFFixedStepParticleEffect> effect =
        CreateParticleEffect(yf::ScriptString(L, first + 4), yf::ScriptFloat(L, first), yf::ScriptFloat(L, first + 1),
                             yf::ScriptFloat(L, first + 2), yf::ScriptFloat(L, first + 3));
    if (!effect)
        yf::ShowScriptError(errorName, "particle creation error");
    return effect;
}

// The map keeps an effect it takes; one it refuses (no map node) goes at once.
void GiveToMap(YF3DEngine* engine, std::unique_ptr<YFFixedStepParticleEffect> effect, const std::string* attachPoint) {
    YFLandscape* map = engine->m_pLandscape.get();
    if (!map)
        return;
    const int32_t kept = attachPoint ? map->EmbedEffect(*attachPoint, effect.get()) : map->AddEffect(effect.get());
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

} // namespace

void RegisterScriptMapParticleFunctions(lua_State* L) {
    lua_register(L, "yfMapAddParticle", ScriptMapAddParticle);
    lua_register(L, "yfMapEmbedParticle", ScriptMapEmbedParticle);
    lua_register(L, "yfMapDeleteParticles", ScriptMapDeleteParticles);
}
