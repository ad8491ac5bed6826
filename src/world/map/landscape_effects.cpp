// The effects placed on the map: kept by the landscape, registered in the engine's effect
// registry, dropped when finished.
#include <algorithm>

#include "engine/scene/scene_node.h"
#include "world/effects/effect_object.h"
#include "world/effects/particle_effect.h"
#include "world/map/landscape.h"
#include "world/world_services.h"

// Both public add calls funnel into KeepEffect, which puts an effect into the registry first and
// the map's list second, then hangs its node. Both removal paths delete an effect only when the
// registry's Remove succeeds. CreateMapParticleEffect builds an effect and hands it over through
// AddEffect.
int32_t YFLandscape::KeepEffect(YFEffectObject* effect, const std::string* attachPoint) {
    // Once set, the registry pointer is kept, so later removals go to the registry that took the
    // effects.
    if (!m_pEffectRegistry)
        if (YFWorldServices* world = GetWorldServices())
            m_pEffectRegistry = &world->GetEffects();
    if (!effect || !m_pMapNode || !m_pEffectRegistry)
        return -1;
    if (std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end())
        return -1;
    // Registering comes before any change to the list or nodes, so a refusal leaves nothing to
    // undo.
    if (m_pEffectRegistry->Register(effect, "") == 0)
        return -1;
    m_effects.push_back(effect);
    if (YFSceneNode* node = effect->GetNode()) {
        if (attachPoint)
            m_pMapNode->AttachChildAt(*attachPoint, node);
        else
            m_pMapNode->AddChild(node);
    }
    return 1;
}

int32_t YFLandscape::AddEffect(YFEffectObject* effect) {
    return KeepEffect(effect, nullptr);
}

int32_t YFLandscape::EmbedEffect(const std::string& attachPoint, YFEffectObject* effect) {
    return KeepEffect(effect, &attachPoint);
}

void YFLandscape::RemoveAllEffects() {
    std::vector<YFEffectObject*> doomed;
    // The swap empties the member list before the first destructor runs.
    doomed.swap(m_effects);
    for (YFEffectObject* effect : doomed)
        if (m_pEffectRegistry && m_pEffectRegistry->Remove(effect))
            delete effect;
}

void YFLandscape::DropFinishedEffects() {
    // Survivors are compacted in place: with A, finished B and C, A and C move to slots 0 and 1
    // and slot 2 is erased.
    auto keep = m_effects.begin();
    for (YFEffectObject* effect : m_effects) {
        if (!effect)
            continue;
        if (!effect->IsFinished()) {
            *keep++ = effect;
            continue;
        }
        if (m_pEffectRegistry && m_pEffectRegistry->Remove(effect))
            delete effect;
    }
    m_effects.erase(keep, m_effects.end());
}

YFFixedStepParticleEffect* CreateMapParticleEffect(const yf::math::Vector3& position, float angle,
                                                   const std::string& text) {
    const YFWorldServices* world = GetWorldServices();
    YFLandscape* map = world ? world->GetLandscape() : nullptr;
    if (!map)
        return nullptr;
    std::unique_ptr<YFFixedStepParticleEffect> effect = CreateParticleEffectAt(text, position, angle);
    if (!effect || map->AddEffect(effect.get()) != 1)
        return nullptr;
    // Ownership is released only after the map accepts; earlier returns delete the effect.
    return effect.release();
}
