// A character's marks (selection ring, blob shadow, emotion icon, condition icons) and the
// effects it carries on its model or weapon.
#include <vector>

#include "engine/scene_services.h"
#include "world/characters/billboard_effect.h"
#include "world/characters/char_cond_effect.h"
#include "world/characters/char_sel_effect.h"
#include "world/characters/char_shadow_effect.h"
#include "world/characters/character_object.h"
#include "world/effects/effect_object.h"
#include "world/world_services.h"

namespace {

// The emotion icons: the 32 x 32 cell of sys_emot.pic, its size and where it stands.
struct EmotionIcon {
    // u and v are in pixels of the picture, the other values in world units. The down offsets in
    // use are negative, so each icon's top edge lies above its anchor.
    float u, v, size, anchorHeight, rightOffset, downOffset;
};

EmotionIcon EmotionIconOf(int32_t kind) {
    switch (kind) {
    case 1:
        return {0, 0, 2.5f, 13.5f, 2.2f, -2.5f};
    case 2:
        return {32, 0, 3.0f, 15.0f, 1.5f, -1.0f};
    case 3:
        return {64, 0, 3.5f, 13.5f, 2.2f, -5.0f};
    case 4:
        return {96, 0, 3.5f, 13.5f, 2.2f, -5.0f};
    case 5:
        return {0, 32, 3.5f, 13.5f, 2.2f, -5.0f};
    case 6:
        return {32, 32, 4.3f, 13.5f, 2.2f, -5.0f};
    case 7:
        return {64, 32, 3.5f, 13.5f, 2.2f, -5.0f};
    default:
        // An unlisted kind shows the first cell at size 5. Kind 0 does not get this far, because
        // SetEmotion returns before asking.
        return {0, 0, 5.0f, 13.5f, 2.2f, -5.0f};
    }
}

} // namespace

void YFCharacterObject::DropMarkObject(YFEffectObject* mark) {
    if (!mark)
        return;
    // The engine's registry holds a plain pointer to the mark, so the entry must go before the
    // mark is deleted.
    if (m_pWorld)
        m_pWorld->GetEffects().Remove(mark);
    delete mark;
}

bool YFCharacterObject::EnterMark(YFEffectObject* mark) {
    // Without a world there is no registry to enter, which counts as success; an id of 0 from the
    // registry means the mark was refused.
    return !m_pWorld || m_pWorld->GetEffects().Register(mark, std::string()) != 0;
}

// The mark goes on owning its node and the main node receives a plain pointer. Nothing is hung
// when either node is missing.
void YFCharacterObject::HangMark(YFEffectObject* mark) {
    if (!mark->m_pNode || !m_pMainNode)
        return;
    mark->m_pNode->m_bVisible = true;
    m_pMainNode->AddChild(mark->m_pNode.get());
}

void YFCharacterObject::ShowSelectionMark(int32_t kind) {
    // A kind other than 2, 3 or 4 falls back to 1.
    const int32_t k = (kind == 2 || kind == 3 || kind == 4) ? kind : 1;
    // An existing mark is kept and passed to Build again, which rebuilds it only for a different
    // kind. The other marks are dropped and made anew.
    if (!m_pSelectionMark) {
        auto mark = std::make_unique<YFCharSelEffect>();
        m_pSelectionMark = RegisterMark(mark);
        if (!m_pSelectionMark)
            return;
    }
    m_pSelectionMark->Build(m_pScene ? static_cast<float>(m_pScene->GetMotionTime()) : 0.0f, k);
    HangMark(m_pSelectionMark);
}

void YFCharacterObject::HideSelectionMark() {
    DropMark(m_pSelectionMark);
}

void YFCharacterObject::ShowShadow() {
    // The old shadow goes first, so calling this again is how a changed m_fShadowSize takes
    // effect.
    DropMark(m_pShadow);
    auto made = std::make_unique<YFCharShadowEffect>();
    YFCharShadowEffect* shadow = RegisterMark(made);
    if (!shadow)
        return;
    m_pShadow = shadow;
    // The shadow keeps this character's pointer without owning it and reads the position from it
    // at each fill, so it must not outlive the character.
    shadow->Build(this, m_fShadowSize);
    HangMark(shadow);
}

void YFCharacterObject::HideShadow() {
    DropMark(m_pShadow);
}

void YFCharacterObject::SetEmotion(int32_t kind) {
    // Clearing comes before the test for 0, so kind 0 simply removes the icon.
    ClearEmotion();
    if (kind == 0)
        return;
    auto made = std::make_unique<YFBillboardEffect>();
    YFBillboardEffect* icon = RegisterMark(made);
    if (!icon)
        return;
    m_pEmotion = icon;
    const EmotionIcon e = EmotionIconOf(kind);
    // Kind 2 takes the cell at (32, 0) with size 3 and anchor height 15. Its top-left corner is
    // 1.5 to the right of the anchor and 1 above it, so the bottom edge lies 2 below the anchor.
    icon->Build("deco", "sys_emot.pic", 0.0f, e.anchorHeight, 0.0f, e.size, e.size, e.rightOffset,
                e.downOffset, e.u, e.v, 32.0f, 32.0f);
    HangMark(icon);
}

void YFCharacterObject::ClearEmotion() {
    DropMark(m_pEmotion);
}

void YFCharacterObject::SetConditionIcons(const std::vector<int32_t>& codes) {
    // An empty list therefore leaves the character without icons.
    ClearConditionIcons();
    if (codes.empty())
        return;
    auto made = std::make_unique<YFCharCondEffect>();
    YFCharCondEffect* icons = RegisterMark(made);
    if (!icons)
        return;
    m_pConditionIcons = icons;
    // Both values must be set before Build, because Build fills the vertices at once and would
    // otherwise place the first ring with the defaults.
    icons->m_fHeight = m_fIconHeight;
    icons->m_fRadius = m_fIconRadius;
    icons->Build(m_pScene ? static_cast<float>(m_pScene->GetMotionTime()) : 0.0f, codes);
    HangMark(icons);
}

void YFCharacterObject::ClearConditionIcons() {
    DropMark(m_pConditionIcons);
}

// The value is stored for icons made later, and also given to the present ones, which move at
// their next fill because the ring is recomputed each time.
void YFCharacterObject::SetConditionIconHeight(float height) {
    m_fIconHeight = height;
    if (m_pConditionIcons)
        m_pConditionIcons->m_fHeight = height;
}

// Works like the height: stored for later icons and picked up by the present ones at their next
// fill.
void YFCharacterObject::SetConditionIconRadius(float radius) {
    m_fIconRadius = radius;
    if (m_pConditionIcons)
        m_pConditionIcons->m_fRadius = radius;
}

// ---- Carried effects ----

int32_t YFCharacterObject::CarryEffect(YFEffectObject* effect, const std::string& name, YFSceneNode* host,
                                       const std::string* attachPoint) {
    // A name already used there leaves it to the engine's registry alone.
    m_effects.Register(effect, name);
    // An effect without a node is still registered, just not hung anywhere. With an attach point
    // the node goes to that named place on the host, otherwise it becomes a direct child.
    if (YFSceneNode* node = effect->m_pNode.get()) {
        if (attachPoint)
            host->AttachChildAt(*attachPoint, node);
        else
            host->AddChild(node);
    }
    // The effect now stands in two registries, which is why DropEffect and RemoveAllEffects take
    // it out of the engine's as well. The result of this entry does not change the returned 1.
    if (m_pWorld)
        m_pWorld->GetEffects().Register(effect, std::string());
    return 1;
}

int32_t YFCharacterObject::AddEffect(YFEffectObject* effect, const std::string& name) {
    if (!effect || !m_pChildNode)
        return -1;
    // The test is by pointer, so the same effect cannot be carried twice, even under another name.
    if (m_effects.FindIdOf(effect) != 0)
        return kResultExists;
    return CarryEffect(effect, name, m_pChildNode.get(), nullptr);
}

int32_t YFCharacterObject::EmbedEffect(const std::string& attachPoint, YFEffectObject* effect,
                                       const std::string& name) {
    if (!effect || !m_pChildNode)
        return -1;
    if (m_effects.FindIdOf(effect) != 0)
        return kResultExists;
    return CarryEffect(effect, name, m_pChildNode.get(), &attachPoint);
}

int32_t YFCharacterObject::EmbedEffectToWeapon(const std::string& attachPoint, YFEffectObject* effect,
                                               const std::string& name) {
    if (!effect || !m_pWeaponNode)
        return -1;
    if (m_effects.FindIdOf(effect) != 0)
        return kResultExists;
    // Unlike the two functions above, this one refuses an effect without a node. The test for an
    // effect already carried comes first and decides the result.
    if (!effect->m_pNode)
        return -1;
    return CarryEffect(effect, name, m_pWeaponNode.get(), &attachPoint);
}

void YFCharacterObject::RemoveAllEffects() {
    // The character's own list must still be full during this walk, since it tells which effects
    // to take out of the engine's registry; it is emptied only afterwards.
    if (m_pWorld)
        for (int32_t i = 0; i < m_effects.GetCount(); ++i)
            m_pWorld->GetEffects().Remove(m_effects.GetAt(i));
    m_effects.DeleteAll();
}

// Both registries let go of the effect before it is deleted, and the caller's pointer is dead on
// return.
void YFCharacterObject::DropEffect(YFEffectObject* effect) {
    if (m_pWorld)
        m_pWorld->GetEffects().Remove(effect);
    m_effects.Remove(effect);
    delete effect;
}
