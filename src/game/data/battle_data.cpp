/*
 * Builds the battle objects once, then passes text requests, lookups and file loads on to the
 * parts that do the work. CreateBattleObjects has to succeed before the field, the grid or the
 * item database can be reached; until then their accessors give null. The unit info table has its
 * 40 entries from construction on, and access by index is range-checked. The two load-and-show
 * methods also fill the terrain-kind map and supply a callback that leads to the virtual 3D copy.
 */
#include "game/data/battle_data.h"

#include <new>

#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"

YFQmBattleData::YFQmBattleData()
    : m_unitInfos(kUnitInfoCount), m_victoryText(YFQmParamTexts::kDefaultVictoryConditionText) {}

// Defined here because the header only forward-declares YFQmBattleField, and unique_ptr needs the
// complete type to delete it.
YFQmBattleData::~YFQmBattleData() = default;

int32_t YFQmBattleData::CreateBattleObjects() {
    if (m_created)
        return -1;
    try {
        m_soldierStock = std::make_unique<YFQmSoldierStock>();
        m_unitTypes.BuildUnitTypeTable();
        auto grid = std::make_unique<YFQmBattleMapGrid>();
        auto items = std::make_unique<YFQmItemDatabase>();
        items->Fill();
        auto field = std::make_unique<YFQmBattleField>();
        field->FillTestUnits();
        field->InitMagicTable();
        field->InitSpecialTable();
        // Ownership moves to the field, so MapGrid later reads the grid back through it.
        field->AttachGrid(std::move(grid));
        field->PlaceAllUnits();
        field->ResetUnitsForBattle();
        field->AttachItemDatabase(std::move(items));
        field->InitSkillNames();
        // Stored last: if an allocation above fails, m_battleField stays null and the local
        // objects are freed on the way out.
        m_battleField = std::move(field);
    } catch (const std::bad_alloc&) {
        // What was made before stays made; only the grid, item database and field go.
        return -1;
    }
    m_weaponInfos.Reset();
    // Set only after full success, so a call that ran out of memory can be repeated.
    m_created = true;
    return 1;
}

YFQmBattleMapGrid* YFQmBattleData::MapGrid() const {
    return m_battleField ? m_battleField->Grid() : nullptr;
}

YFQmItemDatabase* YFQmBattleData::ItemDatabase() const {
    return m_battleField ? m_battleField->Items() : nullptr;
}

void YFQmBattleData::GetWeatherText(std::string* out) const {
    YFQmParamTexts::GetWeatherText(m_weather, out);
}

void YFQmBattleData::GetTimeOfDayText(std::string* out) const {
    YFQmParamTexts::GetTimeOfDayText(m_timeOfDay, out);
}

void YFQmBattleData::GetTerrainText(std::string* out) const {
    YFQmParamTexts::GetTerrainText(m_terrain, out);
}

int32_t YFQmBattleData::SetWeaponInfo(int32_t index, const std::string& objectName,
                                      const std::string& secondName) {
    return m_weaponInfos.SetWeaponInfo(index, objectName, secondName);
}

int32_t YFQmBattleData::GetUnitWeaponObjectName(int32_t unit, std::string* name) const {
    return m_weaponInfos.GetUnitWeaponObjectName(m_battleField.get(), unit, name);
}

// An index outside 0..39 and a type id the table does not know both fall through to "default".
const YFQmUnitTypeActions* YFQmBattleData::GetUnitActionNames(int32_t unit) const {
    if (ValidInfo(unit))
        if (const YFQmUnitTypeActions* map =
                m_unitTypes.FindById(m_unitInfos[static_cast<size_t>(unit)].m_unitTypeId))
            return map;
    return m_unitTypes.FindByName("default");
}

void YFQmBattleData::AddSoldierInfo(const YFQmSoldierInfo& info) {
    // The list destroys a definition already held under the id.
    m_soldierInfos.Add(std::make_unique<YFQmSoldierInfo>(info), info.m_soldierId);
}

// The pointer leads into the table itself, so writing through it changes the entry; CopyUnitInfo
// gives a detached copy.
YFQmBattleUnitInfo* YFQmBattleData::GetUnitInfo(int32_t index) {
    return ValidInfo(index) ? &m_unitInfos[static_cast<size_t>(index)] : nullptr;
}

int32_t YFQmBattleData::CopyUnitInfo(int32_t index, YFQmBattleUnitInfo* out) const {
    if (!ValidInfo(index) || !out)
        return -1;
    *out = m_unitInfos[static_cast<size_t>(index)];
    return 1;
}

int32_t YFQmBattleData::LoadBattleMap(const std::string& name) {
    return YFQmBattleFiles::LoadBattleMap(m_battleField.get(), name);
}

int32_t YFQmBattleData::LoadBattleParams(const std::string& name) {
    return YFQmBattleFiles::LoadBattleParams(m_battleField.get(), name);
}

int32_t YFQmBattleData::LoadAllEnemies(const std::string& name) {
    return YFQmBattleFiles::LoadAllEnemies(m_battleField.get(), name);
}

int32_t YFQmBattleData::LoadUnitParamFile(const std::string& name, YFQmUnitParam* record) const {
    return YFQmBattleFiles::LoadUnitParamFile(name, record);
}

// The callback ignores its argument because CopyTerrainToLandscape takes none. In this class that
// virtual does nothing, so without an override only m_terrainMap is updated.
int32_t YFQmBattleData::LoadAndShowBattleMap(const std::string& name) {
    return YFQmBattleFiles::LoadAndShowBattleMap(
        m_battleField.get(), name, &m_terrainMap,
        [this](const YFQmBattleFiles::TerrainKindMap&) { CopyTerrainToLandscape(); });
}

int32_t YFQmBattleData::LoadAndShowBattleMapFile(const std::string& path) {
    return YFQmBattleFiles::LoadAndShowBattleMapFile(
        m_battleField.get(), path, &m_terrainMap,
        [this](const YFQmBattleFiles::TerrainKindMap&) { CopyTerrainToLandscape(); });
}

// Refreshes m_terrainMap alone; the 3D map is not touched.
void YFQmBattleData::BuildTerrainMap() {
    YFQmBattleFiles::BuildTerrainMap(m_battleField.get(), &m_terrainMap);
}
