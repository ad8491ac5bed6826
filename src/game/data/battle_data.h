#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/named_object_list.h"
#include "game/data/battle_files.h"
#include "game/data/game_enums.h"
#include "game/data/param_texts.h"
#include "game/data/params_stock.h"
#include "game/data/soldier_info.h"
#include "game/data/soldier_stock.h"
#include "game/data/unit_type_table.h"
#include "game/data/weapon_info.h"

class YFBinaryArchive;
class YFQmBattleField;
class YFQmBattleMapGrid;
class YFQmItemDatabase;

// The game data of the battle module that lives from start-up to the end of the program: the
// battle field (which owns the map grid and the item database), the soldier stock and soldier
// definitions, the party, the unit info table, the unit types, the weapon-info table, the stage
// codes and the terrain-kind map, with the operations that move units between the stocks and
// the battle field. The battle state derives from it and adds the battle flow: the unit groups
// (RebuildUnitGroups, GetGroupMembers, ClearUnitGroups) and the 3D map (CopyTerrainToLandscape).
class YFQmBattleData {
public:
    static constexpr int32_t kUnitInfoCount = 40;
    static constexpr uint32_t kStageUseSoldiers = 0x1; // bit of the stage flags word

    YFQmBattleData();
    virtual ~YFQmBattleData();
    YFQmBattleData(const YFQmBattleData&) = delete;
    YFQmBattleData& operator=(const YFQmBattleData&) = delete;

    // --- creation (once, at start-up) ---
    // Makes the soldier stock, the unit types, the map grid, the item database (filled) and the
    // battle field with its test units, spells, techniques, grid, item database and skill names, and the 100
    // weapon-info entries: 1; -1 when already created or when an object cannot be made.
    int32_t CreateBattleObjects();
    bool IsCreated() const { return m_created; }

    YFQmBattleField* BattleField() const { return m_battleField.get(); }
    YFQmBattleMapGrid* MapGrid() const;
    YFQmItemDatabase* ItemDatabase() const;
    YFQmSoldierStock* SoldierStock() const { return m_soldierStock.get(); }
    YFQmUnitTypeTable& UnitTypes() { return m_unitTypes; }
    YFQmWeaponInfoTable& WeaponInfos() { return m_weaponInfos; }
    YFQmParamsStock& ParamsStock() { return m_paramsStock; }

    // --- stage ---
    uint32_t GetStageFlags() const { return m_stageFlags; }
    void SetStageFlags(uint32_t flags) { m_stageFlags = flags; }
    bool UsesSoldiers() const { return (m_stageFlags & kStageUseSoldiers) != 0; }
    int32_t GetWeather() const { return m_weather; }
    int32_t GetTimeOfDay() const { return m_timeOfDay; }
    int32_t GetTerrain() const { return m_terrain; }
    void SetWeather(int32_t code) { m_weather = code; }
    void SetTimeOfDay(int32_t code) { m_timeOfDay = code; }
    void SetTerrain(int32_t code) { m_terrain = code; }
    void GetWeatherText(std::string* out) const;
    void GetTimeOfDayText(std::string* out) const;
    void GetTerrainText(std::string* out) const;
    const std::string& GetVictoryConditionText() const { return m_victoryText; }
    void SetVictoryConditionText(const std::string& text) { m_victoryText = text; }

    // --- attributes, keys and stat texts of this field's units and items (see YFQmParamTexts) ---
    int32_t GetWeaponAttribute(int32_t weapon, int32_t* out) const {
        return YFQmParamTexts::GetWeaponAttribute(BattleField(), weapon, out);
    }
    int32_t GetUnitWeaponAttribute(int32_t unit, int32_t* out) const {
        return YFQmParamTexts::GetUnitWeaponAttribute(BattleField(), unit, out);
    }
    int32_t GetArmorAttribute(int32_t armour, int32_t* out) const {
        return YFQmParamTexts::GetArmorAttribute(BattleField(), armour, out);
    }
    int32_t GetUnitDefenceAttribute(int32_t unit, int32_t* out) const {
        return YFQmParamTexts::GetUnitDefenceAttribute(BattleField(), unit, out);
    }
    int32_t GetUnitClassName(int32_t unit, std::string* out) const {
        return YFQmParamTexts::GetUnitClassName(BattleField(), unit, out);
    }
    int32_t GetUnitWeaponKindName(int32_t unit, std::string* out) const {
        return YFQmParamTexts::GetUnitWeaponKindName(BattleField(), unit, out);
    }
    int32_t GetWeaponKindName(int32_t weapon, std::string* out) const {
        return YFQmParamTexts::GetWeaponKindName(BattleField(), weapon, out);
    }
    int32_t GetArmorKindName(int32_t armour, std::string* out) const {
        return YFQmParamTexts::GetArmorKindName(BattleField(), armour, out);
    }
    int32_t BuildWeaponStatText(int32_t weapon, std::string* out) const {
        return YFQmParamTexts::BuildWeaponStatText(BattleField(), weapon, out);
    }
    int32_t BuildArmorStatText(int32_t armour, std::string* out) const {
        return YFQmParamTexts::BuildArmorStatText(BattleField(), armour, out);
    }
    int32_t BuildAccessoryStatText(int32_t accessory, std::string* out) const {
        return YFQmParamTexts::BuildAccessoryStatText(BattleField(), accessory, out);
    }

    // --- weapon info and unit types ---
    int32_t SetWeaponInfo(int32_t index, const std::string& objectName, const std::string& secondName);
    const YFQmWeaponInfo* GetWeaponInfo(int32_t index) const { return m_weaponInfos.GetWeaponInfo(index); }
    int32_t GetUnitWeaponObjectName(int32_t unit, std::string* name) const;
    // The action map of the unit's type (by its unit info entry's type id), else the type named
    // "default", else null.
    const YFQmUnitTypeActions* GetUnitActionNames(int32_t unit) const;

    // --- soldier definitions and unit info ---
    // The newest definition of an id wins and moves to the end of the list.
    void AddSoldierInfo(const YFQmSoldierInfo& info);
    const YFQmSoldierInfo* FindSoldierInfo(const std::string& id) const { return m_soldierInfos.Find(id); }
    int32_t GetSoldierInfoCount() const { return m_soldierInfos.GetCount(); }
    YFQmBattleUnitInfo* GetUnitInfo(int32_t index);
    // 1 after copying entry 0..39; -1 otherwise.
    int32_t CopyUnitInfo(int32_t index, YFQmBattleUnitInfo* out) const;

    // --- battle files (see YFQmBattleFiles) ---
    int32_t LoadBattleMap(const std::string& name);
    int32_t LoadBattleParams(const std::string& name);
    int32_t LoadAllEnemies(const std::string& name);
    int32_t LoadUnitParamFile(const std::string& name, YFQmUnitParam* record) const;
    // Loads a map, places the on-field units, rebuilds the terrain-kind map and copies it to the
    // 3D map: 1, or -1.
    int32_t LoadAndShowBattleMap(const std::string& name);
    // The same from the plain map file at that path (a developer tool's file dialog).
    int32_t LoadAndShowBattleMapFile(const std::string& path);
    void BuildTerrainMap();
    const YFQmBattleFiles::TerrainKindMap& GetTerrainMap() const { return m_terrainMap; }

    // --- party and stage set-up ---
    // Each operation below but the first two gives -1 and changes nothing without a battle field.
    int32_t SerializeParamsStock(YFBinaryArchive& archive);
    // Copies the record into the entry of that name (its lists, texts and soldier stay), or adds
    // a new entry at the end: 1; -1 without a record.
    int32_t StoreParamsStockEntry(const std::string& name, const YFQmUnitParam* record);
    int32_t WriteBackUnit(const std::string& name, int32_t slot);
    int32_t WriteBackParams();
    int32_t ResetStage();
    int32_t ClearUnit(int32_t slot);
    int32_t JoinAllyCommander(const std::string& name, int32_t slot, bool useSoldiers, bool indoor,
                              bool writeRecord);
    int32_t PlaceUnit(int32_t slot, const YFQmUnitParam* record, int32_t sourceKind,
                      const std::string& sourceName);
    // 1; -10 when the commander already has a soldier; -1 otherwise.
    int32_t DeploySoldier(int32_t index, const std::string& soldierId);
    int32_t WithdrawSoldier(int32_t index);

    // --- battle flow, given by the battle state ---
    // Regroups the units on the field and refreshes their unit info entries: 1, 0 or less on
    // failure (without the battle flow: -1).
    virtual int32_t RebuildUnitGroups() { return -1; }
    // The two member units (-1 for none) of the group the unit leads: true when it leads one.
    virtual bool GetGroupMembers(int32_t /*leader*/, int32_t* /*members*/) const { return false; }
    virtual void ClearUnitGroups() {}
    virtual void CopyTerrainToLandscape() {}

private:
    bool ValidInfo(int32_t index) const { return index >= 0 && index < kUnitInfoCount; }
    void ResetInfoSource(int32_t index);
    // The params-stock entry a unit info entry of a living, on-field commander names, or null.
    YFQmParamsStockEntry* CommanderEntryOf(int32_t index);

    uint32_t m_stageFlags = 0;
    YFQmParamsStock m_paramsStock;
    YFNamedObjectList<YFQmSoldierInfo> m_soldierInfos;
    std::unique_ptr<YFQmSoldierStock> m_soldierStock;
    std::vector<YFQmBattleUnitInfo> m_unitInfos;
    YFQmWeaponInfoTable m_weaponInfos;
    YFQmUnitTypeTable m_unitTypes;
    std::unique_ptr<YFQmBattleField> m_battleField;
    bool m_created = false;
    int32_t m_weather = kWeatherFine;
    int32_t m_timeOfDay = kTimeMorning;
    int32_t m_terrain = kTerrainSteep;
    std::string m_victoryText;
    YFQmBattleFiles::TerrainKindMap m_terrainMap{};
};
