#include "game/rules/unit_limits.h"

#include <cstring>

namespace yf {
namespace {

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Below the size of a table.
bool InTable(int value, int size) {
    return InRange(value, 0, size - 1);
}

bool EndsInside(const char (&field)[YFQmUnitParam::kNameSize]) {
    return std::memchr(field, '\0', sizeof(field)) != nullptr;
}

} // namespace

bool UnitRecordInPlayRange(const YFQmUnitParam& r) {
    using namespace unit_limits;
    const struct {
        int value;
        int high;
    } ranges[] = {
        {r.m_maxHp, kHp},
        {r.m_hp, kHp},
        {r.m_maxMp, kMaxMp},
        {r.m_mp, kMaxMp},
        {r.m_str, kStat},
        {r.m_baseStr, kStat},
        {r.m_def, kStat},
        {r.m_baseDef, kStat},
        {r.m_agl, kStat},
        {r.m_baseAgl, kStat},
        {r.m_mag, kStat},
        {r.m_baseMag, kStat},
        {r.m_mov, kMov},
        {r.m_baseMov, kMov},
        {r.m_comLv, kComLv},
        {r.m_baseComLv, kComLv},
        {r.m_attribute, kAttribute},
        {r.m_baseAttribute, kAttribute},
        {r.m_class, kClass},
        {r.m_weaponKind, kWeaponKind},
        {r.m_commander, kUnitSlots - 1},
        {r.m_weapon, kWeapons - 1},
        {r.m_armor, kArmours - 1},
        {r.m_accessory, kAccessories - 1},
        {r.m_jewel, kJewels - 1},
    };
    for (const auto& range : ranges)
        if (!InRange(range.value, 0, range.high))
            return false;
    for (const int16_t spell : r.m_spells)
        if (!InTable(spell, kSpells))
            return false;
    for (const int16_t skill : r.m_skills)
        if (!InTable(skill, kSkills))
            return false;
    return EndsInside(r.m_name) && EndsInside(r.m_unitType);
}

} // namespace yf
