#pragma once
#include <cstdint>
#include <string>
#include <vector>

class YFQmBattleField;

// Which 3D object shows a weapon on a unit's model; the battle script sets the entries.
struct YFQmWeaponInfo {
    int32_t m_number = 0; // the entry's own index once set
    std::string m_objectName;
    std::string m_secondName;
};

// The weapon-info entries by weapon number 0..99.
class YFQmWeaponInfoTable {
public:
    static constexpr int32_t kCount = 100;

    YFQmWeaponInfoTable() { Reset(); }
    // Empties the table and fills it with 100 entries of number 0 and empty names.
    void Reset();
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

    // Sets entry index (number = index): 1, or -1 outside the table.
    int32_t SetWeaponInfo(int32_t index, const std::string& objectName, const std::string& secondName);
    // The entry, or null outside the table.
    const YFQmWeaponInfo* GetWeaponInfo(int32_t index) const;
    // The object name of the weapon unit 0..35 has equipped: 1, or -1 without a field, for
    // another unit, or for a weapon number outside the table.
    int32_t GetUnitWeaponObjectName(const YFQmBattleField* field, int32_t unit, std::string* name) const;

private:
    std::vector<YFQmWeaponInfo> m_entries;
};
