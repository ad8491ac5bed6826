#pragma once
#include <cstdint>
#include <string>

// The definition of one soldier kind, given by the battle script.
struct YFQmSoldierInfo {
    std::string m_displayName;   // shown in the deployment list
    std::string m_soldierId;     // the key of the definition
    std::string m_parameterFile; // single-record file of the soldier's unit record
    int32_t m_iconX = 0;         // icon rectangle in "sys_buka_icon.pic"
    int32_t m_iconY = 0;
    int32_t m_iconWidth = 0;
    int32_t m_iconHeight = 0;
    std::string m_secondText;
    std::string m_thirdText;
};

// Where the unit of one battle slot came from, and what the battle windows show of it.
struct YFQmBattleUnitInfo {
    enum SourceKind : int32_t { kFromParamsStock = 0, kFromSoldierStock = 1, kPlacedByScript = 2, kNone = 3 };

    std::string m_name;
    int32_t m_unitTypeId = 0; // 0: type not registered
    int32_t m_sourceKind = kNone;
    std::string m_sourceName; // params-stock name (kind 0) or soldier id (kind 1)
    int32_t m_unitNumber = 0;
    int32_t m_groupNumber = 0;
    int32_t m_cellX = 0;
    int32_t m_cellY = 0;
    uint8_t m_onField = 0;
    uint8_t m_alive = 1;
    uint8_t m_ally = 1;
    uint8_t m_leader = 1;
    int32_t m_footprint = 1; // 1, or 3 for a large unit
};
