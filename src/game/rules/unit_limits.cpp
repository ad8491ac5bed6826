/*
 * Checks a unit record's numeric codes against the table sizes in unit_limits and answers false at
 * the first one outside its table.
 */
#include "game/rules/unit_limits.h"

namespace yf {
namespace {

// Below the size of a table.
bool InTable(int value, int size) {
    return value >= 0 && value < size;
}

} // namespace

bool UnitRecordCodesInTables(const YFQmUnitParam& r) {
    using namespace unit_limits;
    // Attribute, class and weapon kind are limited by their highest code, so one is added to get a
    // size: kClass 4 lets 0..4 through.
    const struct {
        int value;
        int size;
    } codes[] = {
        {r.m_weapon, kWeapons},
        {r.m_armor, kArmours},
        {r.m_accessory, kAccessories},
        {r.m_jewel, kJewels},
        {r.m_attribute, kAttribute + 1},
        {r.m_class, kClass + 1},
        {r.m_weaponKind, kWeaponKind + 1},
    };
    for (const auto& code : codes)
        if (!InTable(code.value, code.size))
            return false;
    for (const int16_t spell : r.m_spells)
        if (!InTable(spell, kSpells))
            return false;
    for (const int16_t skill : r.m_skills)
        if (!InTable(skill, kSkills))
            return false;
    return true;
}

} // namespace yf
