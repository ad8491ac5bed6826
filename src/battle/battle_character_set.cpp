/*
 * Keeps one engine character per unit number and the list of animations whose models it has asked
 * for. CreateCharacters fills the id table, SetUpCharacter then places a figure, counts its fight
 * motion and makes it a member, and TakeDownCharacter or RemoveAll undoes that. Figures are
 * reached through GetCharacter, which checks the id against the live engine, so a vanished
 * character shows up as null and not as a stale pointer. Reference counts change at once, while
 * models follow when an adjustment runs, which lets callers batch many changes.
 */
#include "battle/battle_character_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/random.h"
#include "battle/battle_picking.h"
#include "engine/anim/anim_sequence.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "game/data/battle_data.h"
#include "game/rules/unit_queries.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

std::string CharacterName(int32_t n) {
    char name[32];
    std::snprintf(name, sizeof(name), "battle_char:%d", n);
    return name;
}

// The weapon a unit without a weapon model of its own carries.
constexpr const char* kDefaultWeapon = "sword1";

// Adds or releases the render-object references of a sequence of the engine's animation data.
void ChangeSequenceRefs(const std::string& name, bool add) {
    YF3DEngine* engine = Get3DEngine();
    const YFAnimSequence* sequence = engine ? engine->m_gameData.FindSequence(name) : nullptr;
    if (!sequence)
        return;
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    const int32_t category = refs.GetBattleCharCategory();
    // Each step counts on its own, so a model used by three steps gets three references, and
    // adding and releasing must run over the same sequence to balance.
    for (const auto& step : sequence->m_steps) {
        if (add)
            refs.AddRef(category, step->m_objectName, step->m_animName);
        else
            refs.Release(category, step->m_objectName, step->m_animName);
    }
}

// Without adjust the result is 1 and nothing is loaded; the counts wait for a later adjustment.
int32_t Adjusted(bool adjust) {
    if (adjust && YFRenderObjectReferenceManager::Instance().AdjustObjects() <= 0)
        return -1;
    return 1;
}

} // namespace

YFQmBattleCharacterSet::YFQmBattleCharacterSet(const YFQmBattleData* data) : m_pData(data) {}

YFQmBattleCharacterSet::~YFQmBattleCharacterSet() {
    DeleteCharacters();
}

YF3DEngine* YFQmBattleCharacterSet::LiveEngine() const {
    // The engine deletes its characters itself when it goes; a later engine holds none of ours.
    return m_pEngine && m_pEngine == Get3DEngine() ? m_pEngine : nullptr;
}

int32_t YFQmBattleCharacterSet::GetCharacterId(int32_t n) const {
    if (n < 0 || n >= static_cast<int32_t>(m_ids.size()))
        return 0;
    return m_ids[static_cast<size_t>(n)];
}

YFCharacterObject* YFQmBattleCharacterSet::GetCharacter(int32_t n) const {
    const int32_t id = GetCharacterId(n);
    YF3DEngine* engine = LiveEngine();
    if (id == 0 || !engine)
        return nullptr;
    // The id must still name our character: the engine's clean-up empties its registry.
    if (engine->m_characters.FindIdByName(CharacterName(n)) != id)
        return nullptr;
    return engine->m_characters.FindById(id);
}

bool YFQmBattleCharacterSet::IsMember(int32_t n) const {
    return n >= 0 && n < static_cast<int32_t>(m_members.size()) && m_members[static_cast<size_t>(n)] != 0;
}

bool YFQmBattleCharacterSet::AnyCharacterLeft() const {
    for (int32_t n = 0; n < static_cast<int32_t>(m_ids.size()); ++n)
        if (GetCharacter(n))
            return true;
    return false;
}

void YFQmBattleCharacterSet::DeleteCharacters() {
    // GetCharacter skips ids the engine has dropped already, so nothing is unregistered twice. The
    // id table is emptied even when the engine is gone.
    if (LiveEngine())
        for (int32_t n = 0; n < static_cast<int32_t>(m_ids.size()); ++n)
            if (GetCharacter(n))
                UnregisterRenderObject(m_pEngine->m_characters, m_ids[static_cast<size_t>(n)]);
    m_ids.clear();
}

void YFQmBattleCharacterSet::CreateCharacters() {
    // Characters recorded in an engine that is gone, or emptied by its clean-up, are made anew.
    if (m_pEngine != Get3DEngine() || !AnyCharacterLeft())
        m_ids.clear();
    // The comparison above needs the old engine, so the pointer is replaced after it.
    m_pEngine = Get3DEngine();
    m_members.assign(kCount, 0);
    // Surviving characters are reused as they are; only the member set starts afresh.
    if (!m_ids.empty())
        return;
    // Without an engine the table holds 40 zeros, which count as no character left, so the next
    // call tries again.
    m_ids.assign(kCount, 0);
    YF3DEngine* engine = LiveEngine();
    if (!engine)
        return;
    for (int32_t n = 0; n < kCount; ++n) {
        auto character = std::make_unique<YFCharacterObject>();
        character->SetName(CharacterName(n));
        character->m_bVisible = false;
        character->m_pAnimData = &engine->m_gameData;
        // A character the registry refuses is not kept.
        const int32_t id = engine->m_characters.Register(character, CharacterName(n));
        m_ids[static_cast<size_t>(n)] = id;
    }
}

int32_t YFQmBattleCharacterSet::SetUpCharacter(int32_t n, int32_t column, int32_t row, bool adjust) {
    YFCharacterObject* character = GetCharacter(n);
    if (!character)
        return -1;
    // A member is taken down first, so its earlier fight motion is not counted twice. The
    // adjustment waits for the LoadAnimation below; a motion that stays the same is then released
    // and counted again before models are adjusted.
    if (IsMember(n))
        TakeDownCharacter(n, false);
    character->m_bVisible = true;
    const YFQmUnitTypeActions* actions = m_pData ? m_pData->GetUnitActionNames(n) : nullptr;
    if (!actions)
        return 1;
    PlaceOnCell(n, column, row);
    character->m_bFollowMapHeight = true;
    const std::string fight = GetUnitTypeAction(actions, "fight");
    // Each figure starts its motion somewhere in the first two seconds, so they do not move in step.
    const double start = 2.0 * yf::GameRandom().Next() / yf::Random::kMax;
    character->SetBaseAnimation(fight, start);
    RefreshWeapon(n);
    YFQmBattleUnitInfo info;
    // Only units with a footprint above 1 get this shadow size, icon height and icon radius;
    // others keep what the character has.
    if (m_pData && m_pData->CopyUnitInfo(n, &info) == 1 && info.m_footprint > 1) {
        character->m_fShadowSize = 24.0f;
        character->ShowShadow();
        character->SetConditionIconHeight(28.0f);
        character->SetConditionIconRadius(10.5f);
    }
    LoadAnimation(fight, adjust);
    m_members[static_cast<size_t>(n)] = 1;
    RefreshConditionIcons(n);
    return 1;
}

void YFQmBattleCharacterSet::TakeDownCharacter(int32_t n, bool adjust) {
    YFCharacterObject* character = GetCharacter(n);
    if (!character)
        return;
    character->m_bVisible = false;
    if (!IsMember(n))
        return;
    const YFQmUnitTypeActions* actions = m_pData ? m_pData->GetUnitActionNames(n) : nullptr;
    if (!actions)
        return;
    // The name is worked out again from the unit's type, so it matches the reference taken at
    // set-up as long as that type has stayed the same.
    ReleaseAnimation(GetUnitTypeAction(actions, "fight"), adjust);
    m_members[static_cast<size_t>(n)] = 0;
}

int32_t YFQmBattleCharacterSet::RefreshConditionIcons(int32_t n) {
    YFCharacterObject* character = GetCharacter(n);
    if (!character)
        return -1;
    // With conditions 1 and 3 set the list is {1, 3}; with none set or no data it is empty and
    // replaces the earlier icons.
    std::vector<int32_t> icons;
    for (int32_t k = 0; k < 5; ++k) {
        uint8_t flag = 0;
        if (m_pData && GetUnitCondition(*m_pData, n, k, &flag) == 1 && flag != 0)
            icons.push_back(k);
    }
    character->SetConditionIcons(icons);
    return 1;
}

int32_t YFQmBattleCharacterSet::RefreshWeapon(int32_t n) {
    YFCharacterObject* character = GetCharacter(n);
    if (!character)
        return -1;
    std::string weapon;
    if (!m_pData || m_pData->GetUnitWeaponObjectName(n, &weapon) <= 0)
        weapon = kDefaultWeapon;
    character->SetWeapon(weapon);
    return 1;
}

int32_t YFQmBattleCharacterSet::PlaceOnCell(int32_t n, int32_t column, int32_t row) {
    YFCharacterObject* character = GetCharacter(n);
    if (!character)
        return -1;
    const YF3DEngine* engine = LiveEngine();
    const YFLandscape* map = engine ? engine->m_pLandscape.get() : nullptr;
    character->m_vPosition = map ? map->GetCellPosition(column, row, false) : yf::math::Vector3();
    return 1;
}

void YFQmBattleCharacterSet::ShowCharacters(bool shown) {
    // Non-members stay as they are, so showing the set does not bring up figures that were never
    // placed.
    for (int32_t n = 0; n < static_cast<int32_t>(m_ids.size()); ++n)
        if (IsMember(n))
            if (YFCharacterObject* character = GetCharacter(n))
                character->m_bVisible = shown;
}

// The figures go before the references of their models. The release works from the recorded names
// and not from the member list, so it also covers animations loaded directly through
// LoadAnimation.
void YFQmBattleCharacterSet::RemoveAll(bool adjust) {
    DeleteCharacters();
    m_members.clear();
    ReleaseAllAnimations(adjust);
}

int32_t YFQmBattleCharacterSet::LoadPendingModels() {
    return YFRenderObjectReferenceManager::Instance().AdjustObjects();
}

int32_t YFQmBattleCharacterSet::LoadAnimation(const std::string& name, bool adjust) {
    // One entry per load, duplicates included: two units with the same fight motion record it
    // twice, and each take-down removes one. The name is recorded even when the engine has no such
    // sequence.
    m_loadedAnimations.push_back(name);
    ChangeSequenceRefs(name, true);
    return Adjusted(adjust);
}

int32_t YFQmBattleCharacterSet::ReleaseAnimation(const std::string& name, bool adjust) {
    const auto it = std::find(m_loadedAnimations.begin(), m_loadedAnimations.end(), name);
    if (it == m_loadedAnimations.end())
        return -1;
    m_loadedAnimations.erase(it);
    ChangeSequenceRefs(name, false);
    return Adjusted(adjust);
}

int32_t YFQmBattleCharacterSet::LoadAnimations(const std::vector<std::string>& names, bool adjust) {
    for (const std::string& name : names)
        LoadAnimation(name, false);
    return Adjusted(adjust);
}

// Names not found are skipped; the result speaks only for the final adjustment.
int32_t YFQmBattleCharacterSet::ReleaseAnimations(const std::vector<std::string>& names, bool adjust) {
    for (const std::string& name : names)
        ReleaseAnimation(name, false);
    return Adjusted(adjust);
}

int32_t YFQmBattleCharacterSet::ReleaseAllAnimations(bool adjust) {
    // A copy, since ReleaseAnimation erases from m_loadedAnimations while the loop runs over the
    // names.
    const std::vector<std::string> names = m_loadedAnimations;
    return ReleaseAnimations(names, adjust);
}

int32_t YFQmBattleCharacterSet::GetScreenPos(int32_t n, const yf::math::Vector3& offset,
                                             yf::math::Vector3* screen) const {
    yf::math::Matrix world;
    if (GetCharacterWorldMatrix(GetCharacter(n), &world) != 1)
        return -1;
    return ProjectToScreen(offset, world, screen);
}

int32_t YFQmBattleCharacterSet::PickNearest(float x, float y, const std::vector<int32_t>& numbers,
                                            const yf::math::Vector3& offset, int32_t* chosen,
                                            float* distance) const {
    std::vector<int32_t> ids;
    ids.reserve(numbers.size());
    // A missing character still takes a place, as 0, because the pick answers with a position in
    // this list. For numbers 4, 9 and 12 with 9 gone, position 2 still means 12.
    for (int32_t n : numbers)
        ids.push_back(GetCharacter(n) ? GetCharacterId(n) : 0);
    int32_t position = -1;
    const int32_t result = PickNearestCharacter(x, y, ids, offset, &position, distance);
    if (result == 1 && chosen)
        *chosen = numbers[static_cast<size_t>(position)];
    return result;
}
