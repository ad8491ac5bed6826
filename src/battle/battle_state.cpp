/*
 * Holds the battle's central state: which units form which group, a per-unit info table copied
 * from the battle field's records, and the objects that show the units. RebuildUnitGroups reads
 * the field and refills both group lists and the info table; the lookups and unit lists then work
 * from those copies, so they are only as fresh as the last rebuild or direct change.
 * CreateBattleObjects has to come before the stage can be initialised. Other code reaches the
 * state through Instance(), which a ScopedBattleState can redirect for its lifetime.
 */
#include "battle/battle_state.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "battle/battle_character_set.h"
#include "battle/battle_message_stock.h"
#include "battle/battle_screen_state.h"
#include "battle/ui/radar_window.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/window_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "world/map/landscape.h"

using yf::platform::Sjis;

namespace {

// Also filters out the -1 that fills the empty member slots of a group.
bool ValidEntry(int32_t entry) {
    return entry >= 0 && entry < YFQmBattleData::kUnitInfoCount;
}

// A name may fill its field to the last byte with no terminator, so the length is capped at the
// field's size.
std::string RecordName(const char* field) {
    return std::string(field, strnlen(field, YFQmUnitParam::kNameSize));
}

} // namespace

// Returns a reference to the pointer, so callers both read and set it. Being a static inside the
// function, it exists from the first call on, whatever the order in which other statics are built.
YFQmBattleState*& YFQmBattleState::Override() {
    static YFQmBattleState* s_override = nullptr;
    return s_override;
}

YFQmBattleState& YFQmBattleState::Instance() {
    if (YFQmBattleState* state = Override())
        return *state;
    // Built on the first call that finds no override, so a program that always runs under an
    // override doesn't create it.
    static YFQmBattleState state;
    return state;
}

YFQmBattleState::YFQmBattleState() = default;

YFQmBattleState::~YFQmBattleState() {
    // The battle characters go first, the message stock after them; the battle field, the
    // soldier stock and the rest of the game data go with the base.
    m_characters.reset();
    m_messages.reset();
}

// Returns -1 when the objects already exist or memory runs out, else the base class's result. If
// the second allocation fails, the message stock already made stays until a later call replaces
// it.
int32_t YFQmBattleState::CreateBattleObjects() {
    if (IsCreated())
        return -1;
    try {
        m_messages = std::make_unique<YFQmBattleMessageStock>();
        m_characters = std::make_unique<YFQmBattleCharacterSet>(this);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The windows draw their icons from the battle state's table from now on; the world map
    // makes the battle's radar.
    InstallBattleWindows();
    return YFQmBattleData::CreateBattleObjects();
}

// --- stage ---

int32_t YFQmBattleState::InitBattleStage() {
    if (!IsCreated() || !BattleField())
        return -1;
    // Resetting the stage under a running battle is refused with a message; EndBattle clears
    // m_running and so allows it again.
    if (m_running) {
        yf::platform::ShowMessageBox(
            Sjis("YFQmBattleState::InitBattleStage() : 戦闘中にステージ初期化が呼ばれました！"));
        return -1;
    }
    SetStageFlags(kStageFlagsAtInit);
    ResetStage();
    return 1;
}

void YFQmBattleState::SetStageCodes(int32_t weather, int32_t timeOfDay, int32_t terrain) {
    SetWeather(weather);
    SetTimeOfDay(timeOfDay);
    SetTerrain(terrain);
    // The field takes the same three codes in another order: terrain, time of day, weather. All
    // are int32_t, so the compiler would not notice a swap.
    if (YFQmBattleField* field = BattleField())
        field->SetStageSituation(terrain, timeOfDay, weather);
}

// --- unit info lookups ---

int32_t YFQmBattleState::GetUnitCell(int32_t entry, int32_t* x, int32_t* y) const {
    // Reads a copy of the info. Either pointer may be null, and on failure neither output is
    // written.
    YFQmBattleUnitInfo info;
    if (CopyUnitInfo(entry, &info) != 1)
        return -1;
    if (x)
        *x = info.m_cellX;
    if (y)
        *y = info.m_cellY;
    return 1;
}

int32_t YFQmBattleState::GetUnitCenterCell(int32_t entry, int32_t* x, int32_t* y) const {
    YFQmBattleUnitInfo info;
    if (CopyUnitInfo(entry, &info) != 1)
        return -1;
    // A footprint of 3 gives half = 1, so a unit at (10, 4) has its centre at (11, 5). A footprint
    // of 1 gives 0, and the centre is the cell itself.
    const int32_t half = (info.m_footprint - 1) / 2;
    if (x)
        *x = info.m_cellX + half;
    if (y)
        *y = info.m_cellY + half;
    return 1;
}

// Changes only the info table. The field's record keeps its own position, which the next
// RebuildUnitGroups copies back over this one.
int32_t YFQmBattleState::SetUnitCell(int32_t entry, int32_t x, int32_t y) {
    YFQmBattleUnitInfo* info = GetUnitInfo(entry);
    if (!info)
        return -1;
    info->m_cellX = x;
    info->m_cellY = y;
    return 1;
}

int32_t YFQmBattleState::GetUnitParam(int32_t unit, YFQmUnitParam* record) const {
    const YFQmBattleField* field = BattleField();
    return field && field->GetUnitParam(unit, record) ? 1 : -1;
}

bool YFQmBattleState::IsCommander(int32_t unit) const {
    const YFQmBattleField* field = BattleField();
    return field && field->IsCommander(unit);
}

// --- groups ---

const YFQmUnitGroup* YFQmBattleState::FindUnitGroup(int32_t leader) const {
    // Allies are searched first. The pointer returned points into a group vector, so it must not
    // be kept across RebuildUnitGroups or ClearUnitGroups.
    for (const std::vector<YFQmUnitGroup>* list : {&m_allyGroups, &m_enemyGroups})
        for (const YFQmUnitGroup& group : *list)
            if (group.m_leader == leader)
                return &group;
    return nullptr;
}

const YFQmUnitGroup* YFQmBattleState::GetAllyGroup(int32_t index) const {
    return index >= 0 && index < GetAllyGroupCount() ? &m_allyGroups[static_cast<size_t>(index)] : nullptr;
}

const YFQmUnitGroup* YFQmBattleState::GetEnemyGroup(int32_t index) const {
    return index >= 0 && index < GetEnemyGroupCount() ? &m_enemyGroups[static_cast<size_t>(index)] : nullptr;
}

// Sorts and removes duplicates over all of out, including what it held before, which is why the
// callers here clear it first. A group with leader 4 and members 2 and -1 gives 2, 4.
void YFQmBattleState::ListGroups(const std::vector<YFQmUnitGroup>& groups, std::vector<int32_t>* out) {
    for (const YFQmUnitGroup& group : groups)
        for (int32_t unit : {group.m_leader, group.m_members[0], group.m_members[1]})
            if (ValidEntry(unit))
                out->push_back(unit);
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
}

void YFQmBattleState::ListAllyGroupUnits(std::vector<int32_t>* out) const {
    out->clear();
    ListGroups(m_allyGroups, out);
}

void YFQmBattleState::ListEnemyGroupUnits(std::vector<int32_t>* out) const {
    out->clear();
    ListGroups(m_enemyGroups, out);
}

// Unlike the two lists above, this one doesn't clear out: what it already holds is merged in, so
// callers wanting only the grouped units must pass an empty vector. The same goes for
// ListAliveGroupedUnits.
void YFQmBattleState::ListGroupedUnits(std::vector<int32_t>* out) const {
    std::vector<int32_t> allies, enemies;
    ListAllyGroupUnits(&allies);
    ListEnemyGroupUnits(&enemies);
    out->insert(out->end(), allies.begin(), allies.end());
    out->insert(out->end(), enemies.begin(), enemies.end());
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
}

void YFQmBattleState::ListAliveGroupedUnits(std::vector<int32_t>* out) const {
    std::vector<int32_t> all;
    ListGroupedUnits(&all);
    for (int32_t unit : all) {
        YFQmBattleUnitInfo info;
        if (CopyUnitInfo(unit, &info) == 1 && info.m_alive)
            out->push_back(unit);
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
}

// The array needs room for two entries. An empty slot comes back as -1, and the array is untouched
// when no group has this leader.
bool YFQmBattleState::GetGroupMembers(int32_t leader, int32_t* members) const {
    const YFQmUnitGroup* group = FindUnitGroup(leader);
    if (!group)
        return false;
    members[0] = group->m_members[0];
    members[1] = group->m_members[1];
    return true;
}

void YFQmBattleState::ClearUnitGroups() {
    m_allyGroups.clear();
    m_enemyGroups.clear();
}

std::string YFQmBattleState::GetUnitLabel(int32_t unit) const {
    // The leading :: picks the free function; without it the name would find this member. The
    // lambda lets that function look up a group by its leader.
    return ::GetUnitLabel(*this, unit, [this](int32_t leader, yf::UnitGroupRef* ref) {
        const YFQmUnitGroup* group = FindUnitGroup(leader);
        if (!group)
            return false;
        ref->number = group->m_groupNumber;
        ref->members[0] = group->m_members[0];
        ref->members[1] = group->m_members[1];
        return true;
    });
}

int32_t YFQmBattleState::RebuildUnitGroups() {
    const YFQmBattleField* field = BattleField();
    std::vector<std::vector<int32_t>> allyLists, enemyLists;
    YFQmUnitParam record;
    // First pass: a unit on the field that is its own commander starts a list, and its side
    // decides the side of the whole group. Without a field both lists stay empty, the groups are
    // cleared and the result is still 1.
    for (int32_t unit = 0; field && unit < YFQmBattleField::kUnitCount; ++unit) {
        if (!field->GetUnitParam(unit, &record) || !record.m_onField || record.m_commander != unit)
            continue;
        (field->IsAlly(unit) ? allyLists : enemyLists).push_back({unit});
    }
    for (auto* lists : {&allyLists, &enemyLists}) {
        for (std::vector<int32_t>& list : *lists) {
            const int32_t leader = list.front();
            // Second pass: the commander's other units on the field join in ascending order. Units
            // whose commander is off the field have no list and end up in no group. The field
            // needs no null check here, since lists exist only if it was there.
            for (int32_t unit = 0; unit < YFQmBattleField::kUnitCount; ++unit)
                if (unit != leader && field->GetUnitParam(unit, &record) && record.m_onField &&
                    record.m_commander == leader)
                    list.push_back(unit);
        }
    }
    RebuildSide(false, allyLists);
    RebuildSide(true, enemyLists);
    return 1;
}

void YFQmBattleState::RebuildSide(bool enemy, const std::vector<std::vector<int32_t>>& lists) {
    std::vector<YFQmUnitGroup>& groups = enemy ? m_enemyGroups : m_allyGroups;
    groups.clear();
    const YFQmBattleField* field = BattleField();
    for (const std::vector<int32_t>& list : lists) {
        YFQmUnitGroup group;
        group.m_leader = list[0];
        // Units beyond the third stay out of the group record, not out of the unit info.
        group.m_members[0] = list.size() > 1 ? list[1] : -1;
        group.m_members[1] = list.size() > 2 ? list[2] : -1;
        // Taken before the push, so numbers start at 0 on each side; an ally group and an enemy
        // group can share one.
        group.m_groupNumber = static_cast<int32_t>(groups.size());
        group.m_enemy = enemy ? 1 : 0;
        groups.push_back(group);
        for (size_t p = 0; p < list.size(); ++p) {
            YFQmUnitParam record;
            YFQmBattleUnitInfo* entry = GetUnitInfo(list[p]);
            if (!entry || !field->GetUnitParam(list[p], &record))
                continue;
            // Starts from fresh info and carries over only the source kind and name. Anything else
            // set earlier, such as a cell from SetUnitCell, is replaced by the record's value or
            // the default.
            YFQmBattleUnitInfo info;
            info.m_sourceKind = entry->m_sourceKind;
            info.m_sourceName = entry->m_sourceName;
            info.m_name = RecordName(record.m_name);
            info.m_unitTypeId = UnitTypes().FindIdByName(RecordName(record.m_unitType));
            info.m_unitNumber = list[p];
            info.m_groupNumber = group.m_groupNumber;
            info.m_cellX = record.m_x;
            info.m_cellY = record.m_y;
            info.m_onField = record.m_onField;
            info.m_alive = record.m_alive;
            info.m_ally = enemy ? 0 : 1;
            // The list's first unit is the commander. A fourth unit still gets its info and group
            // number here, though it is missing from lists built on the group record.
            info.m_leader = p == 0 ? 1 : 0;
            info.m_footprint = record.m_large ? 3 : 1;
            *entry = info;
        }
    }
}

// --- battle characters ---

int32_t YFQmBattleState::RefreshAllConditionIcons() {
    const YFQmBattleField* field = BattleField();
    for (int32_t unit = 0; field && m_characters && unit < YFQmBattleField::kUnitCount; ++unit)
        if (field->GetParamFlag(unit, 33))
            m_characters->RefreshConditionIcons(unit);
    return 1;
}

void YFQmBattleState::OnUnitDied(int32_t unit) {
    const YFQmUnitTypeActions* actions = GetUnitActionNames(unit);
    // A type whose "dead_type" is "notdead" keeps its character standing; the unit still counts as
    // dead below.
    const bool staysStanding = actions && GetUnitTypeAction(actions, "dead_type") == "notdead";
    if (!staysStanding && m_characters)
        m_characters->TakeDownCharacter(unit, true);
    // Has to come before UpdateRadar, which skips units that are not alive; in the other order the
    // dead unit would stay on the radar.
    if (YFQmBattleUnitInfo* info = GetUnitInfo(unit))
        info->m_alive = 0;
    if (YFQmBattleScreenState* screen = FindBattleScreenState())
        screen->UpdateRadar();
}

void YFQmBattleState::ClearMessageStock() {
    if (m_messages)
        m_messages->Clear();
}

// --- the 3D map ---

void YFQmBattleState::CopyTerrainToLandscape() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->m_pLandscape)
        return;
    const YFQmBattleFiles::TerrainKindMap& terrain = GetTerrainMap();
    auto& cells = engine->m_pLandscape->m_cellStates;
    // Kinds other than 1 to 3 are written as 0, which also clears old cell states. The terrain map
    // must be built before this call, as BeginBattleState does.
    for (size_t i = 0; i < cells.size() && i < terrain.size(); ++i)
        cells[i] = terrain[i] >= 1 && terrain[i] <= 3 ? terrain[i] : 0;
}

namespace yf {

ScopedBattleState::ScopedBattleState()
    : m_state(std::make_unique<YFQmBattleState>()), m_previous(YFQmBattleState::Override()) {
    // The earlier override was saved above, so scopes can be nested as long as they end in reverse
    // order.
    YFQmBattleState::Override() = m_state.get();
}

ScopedBattleState::~ScopedBattleState() {
    // Destroyed while the override still points to it, so code run by its destructor gets this
    // state from Instance() and not the previous one.
    m_state.reset();
    YFQmBattleState::Override() = m_previous;
}

} // namespace yf
