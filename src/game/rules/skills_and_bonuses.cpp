// Skills, stat bonuses, command range and movement points.
#include <cstdlib>
#include <cstring>

#include "game/data/item_tables.h"
#include "game/rules/battle_field.h"

using namespace yf::item_field;

// --- skills ---

void YFQmBattleField::InitSkillNames() {
    for (int id = 0; id < kSkillCount; ++id) {
        m_skillNames[id].id = id;
        // The memset and the size - 1 limit together keep the last byte zero, so a long name is
        // cut rather than left unterminated.
        std::memset(m_skillNames[id].name, 0, sizeof(m_skillNames[id].name));
        std::strncpy(m_skillNames[id].name, yf::items::SkillNameText(id), sizeof(m_skillNames[id].name) - 1);
    }
}

// Only a side 1 unit that is its own commander can have a skill, whatever its slots hold. Skill 0
// is refused because it would match any slot holding 0.
bool YFQmBattleField::HasSkill(int unit, int skill) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u || skill == 0 || u->m_side != 1 || u->m_commander != unit)
        return false;
    for (int16_t slot : u->m_skills)
        if (slot == skill)
            return true;
    return false;
}

void YFQmBattleField::GetUnitSkills(int unit, int* out) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u || !out)
        return;
    for (int i = 0; i < 5; ++i)
        out[i] = u->m_skills[i];
}

// A value outside 0..16 leaves its slot as it was, so {3, -1, 40, 0, 5} changes slots 0, 3 and 4
// only.
void YFQmBattleField::SetUnitSkills(int unit, const int* in) {
    YFQmUnitParam* u = Unit(unit);
    if (!u || !in)
        return;
    for (int i = 0; i < 5; ++i)
        if (in[i] >= 0 && in[i] <= 16)
            u->m_skills[i] = static_cast<int16_t>(in[i]);
}

void YFQmBattleField::GetSkillName(int skill, char* buffer) const {
    if (skill < 0 || skill >= kSkillCount || !buffer)
        return;
    const size_t length = strnlen(m_skillNames[skill].name, sizeof(m_skillNames[skill].name) - 1);
    std::memcpy(buffer, m_skillNames[skill].name, length);
    buffer[length] = '\0';
}

// --- command range and stat bonuses ---

int YFQmBattleField::GetCommandBonus(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    const int commander = CommanderOf(unit);
    if (!u || commander < 0)
        return 0;
    const YFQmUnitParam& m = m_units[commander];
    const int total = m.m_comLv + GetComLvBonus(commander);
    if (!m.m_alive || m.m_states[YFQmUnitParam::kCharm].m_flag == 1)
        return 0;
    // The range grows with the total: a level of 12 with a bonus of 2 gives 14 and reaches 6
    // cells, while 15 reaches 7. The result is all or nothing, the full total within range and 0
    // beyond it.
    const int range = total <= 7 ? 5 : total <= 14 ? 6 : total <= 21 ? 7 : 8;
    // A large body is measured from its middle cell, one step in from the corner at m_x, m_y.
    // Distance counts steps along rows and columns.
    const int centre = u->m_large ? 1 : 0;
    const int distance = std::abs(u->m_x + centre - m.m_x) + std::abs(u->m_y + centre - m.m_y);
    return distance <= range ? total : 0;
}

// Each test wants a different attribute, so at most one applies and the result is 0 or 2.
int YFQmBattleField::SituationTerm(int unit) const {
    const int attribute = m_units[unit].m_attribute;
    int term = 0;
    if (m_timeOfDay == 1 && attribute == 1)
        term += 2; // light
    if (m_timeOfDay == 2 && attribute == 6)
        term += 2; // dark
    if (m_weather == 1 && attribute == 2)
        term += 2; // fire
    if (m_weather == 2 && attribute == 5)
        term += 2; // water
    if (m_terrain == 1 && attribute == 3)
        term += 2; // wind
    if (m_terrain == 2 && attribute == 4)
        term += 2; // ground
    return term;
}

// Steps shared by the four stat modifiers; the caller adds its own terms for the player's side.
int YFQmBattleField::StatBonus(int unit, int favouredStat) const {
    // The unit must be valid, which the four callers check first. Side 0 stops at the command
    // bonus, so a side 0 commander gets 0.
    const YFQmUnitParam& u = m_units[unit];
    const bool commander = u.m_commander == unit;
    int bonus = commander ? 0 : GetCommandBonus(unit);
    if (u.m_side == 0)
        return bonus;
    bonus += SituationTerm(unit);
    if (commander && u.m_hitsTaken > 4 && u.m_favouredStat == favouredStat)
        bonus += 2;
    const int m = CommanderOf(unit);
    if (!commander && m >= 0 && u.m_class == m_units[m].m_class)
        bonus += 2;
    return bonus;
}

// The second argument of StatBonus is the stat compared with m_favouredStat: 0 here, then 1, 2 and
// 3 for defence, agility and magic.
int YFQmBattleField::GetStrBonus(int unit) const {
    if (!ValidUnit(unit))
        return 0;
    int bonus = StatBonus(unit, 0);
    if (m_units[unit].m_side == 0)
        return bonus;
    if (HasSkill(unit, 12))
        bonus -= 10;
    bonus += EquipmentSum(unit, kStr);
    // Attribute 0 is ruled out so that a unit and a weapon both holding 0 do not count as a match.
    const int attribute = m_units[unit].m_attribute;
    if (attribute != 0 && attribute == WeaponField(unit, kAttribute))
        bonus += 2;
    return bonus;
}

int YFQmBattleField::GetDefBonus(int unit) const {
    if (!ValidUnit(unit))
        return 0;
    int bonus = StatBonus(unit, 1);
    if (m_units[unit].m_side == 0)
        return bonus;
    bonus += EquipmentSum(unit, kDef);
    const int attribute = m_units[unit].m_attribute;
    if (attribute != 0 && attribute == ArmorField(unit, kAttribute))
        bonus += 2;
    return bonus;
}

int YFQmBattleField::GetAglBonus(int unit) const {
    if (!ValidUnit(unit))
        return 0;
    int bonus = StatBonus(unit, 2);
    if (m_units[unit].m_side == 0)
        return bonus;
    // Skill 12 trades 10 points: GetStrBonus takes them away and this adds them.
    if (HasSkill(unit, 12))
        bonus += 10;
    return bonus + EquipmentSum(unit, kAgl);
}

int YFQmBattleField::GetMagBonus(int unit) const {
    if (!ValidUnit(unit))
        return 0;
    int bonus = StatBonus(unit, 3);
    if (m_units[unit].m_side == 0)
        return bonus;
    return bonus + EquipmentSum(unit, kMag);
}

// Feeds GetCommandBonus, where it can widen the range as well as raise the bonus. Skill 7 counts
// on non-zero m_terrain and skill 8 on terrain 0, so they never add up.
int YFQmBattleField::GetComLvBonus(int unit) const {
    if (!IsCommander(unit))
        return 0;
    int bonus = EquipmentSum(unit, kComLv);
    if (m_terrain != 0 ? HasSkill(unit, 7) : HasSkill(unit, 8))
        bonus += 1;
    return bonus;
}

// --- movement ---

int YFQmBattleField::GetMoveRange(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u)
        return 0;
    if (u->m_states[YFQmUnitParam::kConfusion].m_flag == 1 || u->m_states[YFQmUnitParam::kFear].m_flag == 1)
        return 1;
    // A commander gets its bare m_mov; GetMoveBonus is added below only for the units that follow
    // it.
    if (u->m_commander == unit)
        return u->m_mov;
    const int m = CommanderOf(unit);
    // A record whose commander is not a commander itself moves like one without a commander.
    if (m < 0 || m_units[m].m_commander != m)
        return 1;
    const YFQmUnitParam& c = m_units[m];
    if (!c.m_alive || c.m_states[YFQmUnitParam::kCharm].m_flag == 1 ||
        c.m_states[YFQmUnitParam::kConfusion].m_flag == 1)
        return 1;
    // The recursion goes one level, since m is its own commander. With m_mov 5, equipment 1 and
    // skill 11 the follower gets 5 + 1 + 2 = 8. If fear holds m, its range is 1 and its bonus 0,
    // so the follower gets 1 as well.
    return GetMoveRange(m) + GetMoveBonus(m);
}

int YFQmBattleField::GetMoveBonus(int unit) const {
    if (!IsCommander(unit))
        return 0;
    const YFQmUnitParam& u = m_units[unit];
    if (u.m_states[YFQmUnitParam::kConfusion].m_flag == 1 || u.m_states[YFQmUnitParam::kFear].m_flag == 1)
        return 0;
    return EquipmentSum(unit, kMov) + (HasSkill(unit, 11) ? 2 : 0);
}

// Size is tested first, so a large unit is class 1 even with a teleport accessory.
int YFQmBattleField::GetMoveClass(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u)
        return 0;
    if (u->m_large)
        return 1;
    return AccessoryField(unit, kTeleport) == 1 ? 2 : 0;
}
