/*
 * Keeps a fixed table of weapon display names, set by index and read back by index or through the
 * weapon a unit has equipped.
 */
#include "game/data/weapon_info.h"

#include "game/rules/battle_field.h"

void YFQmWeaponInfoTable::Reset() {
    m_entries.clear();
    // Clearing first makes resize build fresh default entries; without it the old ones would
    // survive.
    m_entries.resize(kCount);
}

int32_t YFQmWeaponInfoTable::SetWeaponInfo(int32_t index, const std::string& objectName,
                                           const std::string& secondName) {
    if (index < 0 || index >= GetCount())
        return -1;
    YFQmWeaponInfo& entry = m_entries[static_cast<size_t>(index)];
    entry.m_number = index;
    entry.m_objectName = objectName;
    entry.m_secondName = secondName;
    return 1;
}

const YFQmWeaponInfo* YFQmWeaponInfoTable::GetWeaponInfo(int32_t index) const {
    return index >= 0 && index < GetCount() ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

// Works on a copy of the unit's record and looks up its weapon number; on -1 the caller's string
// keeps its old value.
int32_t YFQmWeaponInfoTable::GetUnitWeaponObjectName(const YFQmBattleField* field, int32_t unit,
                                                     std::string* name) const {
    YFQmUnitParam record;
    if (!field || !name || !field->GetUnitParam(unit, &record))
        return -1;
    const YFQmWeaponInfo* entry = GetWeaponInfo(record.m_weapon);
    if (!entry)
        return -1;
    *name = entry->m_objectName;
    return 1;
}
