// Spells: the slots of magic-capable units, the aim range and area floods, and casting with a
// resistance roll for every unit in the area.
#include <algorithm>
#include <cstring>

#include "game/rules/battle_field.h"

using namespace yf::battle_event;
namespace effect = yf::spell_effect;

namespace {

constexpr int kSize = YFQmBattleMapGrid::kSize;

int Index(int x, int y) {
    return YFQmBattleMapGrid::Index(x, y);
}

// One row ties a code to the equipment field that TrySpellAilment asks for, the m_states index to
// set and the event to report. Poison has -1 because it is not kept in m_states.
struct AilmentRule {
    int code;  // spell effect / extra ailment code
    int field; // item field that must allow it
    int state; // -1 poison
    int event;
};

// CastSpell passes m_effect straight to TrySpellAilment, so these codes must stay equal to the
// matching effect constants.
constexpr AilmentRule kAilmentRules[] = {
    {2, yf::item_field::kPoison, -1, kPoisoned},
    {3, yf::item_field::kSleep, YFQmUnitParam::kSleep, kFellAsleep},
    {5, yf::item_field::kConfusion, YFQmUnitParam::kConfusion, kConfused},
    {6, yf::item_field::kCharm, YFQmUnitParam::kCharm, kCharmed},
    {7, yf::item_field::kFear, YFQmUnitParam::kFear, kFrightened},
};

// Returns null for a code without a row, such as 0 or 4, which TrySpellAilment takes as no
// ailment.
const AilmentRule* FindAilment(int code) {
    for (const AilmentRule& rule : kAilmentRules)
        if (rule.code == code)
            return &rule;
    return nullptr;
}

} // namespace

void YFQmBattleField::InitMagicTable() {
    m_magicTable.Fill();
}

// Packs the filled slots to the front and returns how many there are; out needs one record per
// slot. Slots 4, 0, 9 become 4, 9 with a count of 2, as the 0 written for the empty slot is
// overwritten by the 9. Rely on the count, not on a closing 0.
int YFQmBattleField::GetUnitSpells(YFQmMagicInfo* out, int unit) const {
    if (!out || !ValidUnit(unit) || !m_units[unit].m_magicCapable)
        return 0;
    int count = 0;
    for (int16_t slot : m_units[unit].m_spells) {
        // A slot naming no spell of the table counts as empty.
        const YFQmMagicInfo* info = slot != 0 ? m_magicTable.Get(slot) : nullptr;
        if (!info) {
            out[count].m_number = 0;
            continue;
        }
        out[count] = *info;
        out[count].m_number = slot;
        ++count;
    }
    return count;
}

bool YFQmBattleField::GetSpellSlots(int* out, int unit) const {
    if (!out || !ValidUnit(unit))
        return false;
    for (int i = 0; i < 10; ++i)
        out[i] = m_units[unit].m_spells[i];
    return true;
}

// Numbers are stored unchecked; GetUnitSpells passes over those the table does not know. The input
// must hold ten values.
bool YFQmBattleField::SetSpellSlots(const int* in, int unit) {
    if (!in || !ValidUnit(unit))
        return false;
    for (int i = 0; i < 10; ++i)
        m_units[unit].m_spells[i] = static_cast<int16_t>(in[i]);
    return true;
}

// The buffer needs kNameSize bytes, terminator included. An unknown spell leaves it untouched.
void YFQmBattleField::GetSpellName(int spell, char* buffer) const {
    const YFQmMagicInfo* info = m_magicTable.Get(spell);
    if (!info || !buffer)
        return;
    const size_t length = strnlen(info->m_name, YFQmMagicInfo::kNameSize - 1);
    std::memcpy(buffer, info->m_name, length);
    buffer[length] = '\0';
}

int YFQmBattleField::GetSpellAttribute(int spell) const {
    const YFQmMagicInfo* info = m_magicTable.Get(spell);
    return info ? info->m_attribute : 0;
}

void YFQmBattleField::ClearRangeLayers(int unit) {
    if (!ValidUnit(unit))
        return;
    std::fill(std::begin(m_layers[unit].cost), std::end(m_layers[unit].cost), 0);
    std::fill(std::begin(m_layers[unit].mark), std::end(m_layers[unit].mark), 0);
}

void YFQmBattleField::ShowCostLayer(int unit) {
    if (!ValidUnit(unit) || !m_grid)
        return;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (m_grid->GetTerrain(x, y) == 0)
                m_grid->SetRangeMark(x, y, m_layers[unit].cost[Index(x, y)]);
}

// --- flood fill ---

bool YFQmBattleField::FloodMarksOccupant(int unit, int other, int from, int filter) const {
    // Decides whether an occupied cell is marked; it does not stop the flood. For an uncharmed
    // caster, filter 0 leaves out living units of its own side and filter 2 those of the other
    // side. Charm swaps the two, and a dead occupant is marked under both. Filter 1 looks only at
    // from, which is 0 on the first call.
    const YFQmUnitParam& caster = m_units[unit];
    const YFQmUnitParam& o = m_units[other];
    const bool charmed = caster.m_states[YFQmUnitParam::kCharm].m_flag == 1;
    const bool sameSide = o.m_side == caster.m_side;
    switch (filter) {
    case 0: // a charmed caster spares the other side instead
        return !(o.m_alive && sameSide != charmed);
    case 1:
        return from != 0;
    case 2:
        return !(o.m_alive && sameSide == charmed);
    case 3:
        return true;
    default:
        return false;
    }
}

// Marks cells within budget steps of (x, y) by calling itself for the neighbours. The from value
// tells where the cell was entered from: 2 and 8 for lesser and greater y, 6 and 4 for lesser and
// greater x, 0 for the first call. The step straight back is skipped. Cells can be visited
// repeatedly, with up to three branches per step, so the work roughly triples with each point of
// budget.
void YFQmBattleField::MarkRangeFlood(int x, int y, int unit, int budget, int from, int filter) {
    if (!ValidUnit(unit) || !m_grid || !YFQmBattleMapGrid::InGrid(x, y))
        return;
    // Terrain of 2 or more ends the branch, while MarkLine stops at anything but 0. A budget of 0
    // still marks the cell itself.
    if (m_grid->GetTerrain(x, y) >= 2 || budget < 0)
        return;
    const int other = m_grid->GetUnitAt(x, y);
    if (!ValidUnit(other) || FloodMarksOccupant(unit, other, from, filter))
        m_layers[unit].mark[Index(x, y)] = 1;
    if (from != 8 && y < kSize - 1)
        MarkRangeFlood(x, y + 1, unit, budget - 1, 2, filter);
    if (from != 2 && y > 0)
        MarkRangeFlood(x, y - 1, unit, budget - 1, 8, filter);
    if (from != 4 && x < kSize - 1)
        MarkRangeFlood(x + 1, y, unit, budget - 1, 6, filter);
    if (from != 6 && x > 0)
        MarkRangeFlood(x - 1, y, unit, budget - 1, 4, filter);
}

// --- aim and area ---

void YFQmBattleField::MarkLine(int unit, int dx, int dy, int length) {
    // The caller must have checked unit and m_grid. If the user's own cell has terrain other than
    // 0, the line ends before it starts.
    const YFQmUnitParam& u = m_units[unit];
    for (int step = 0; step <= length; ++step) {
        const int x = u.m_x + dx * step, y = u.m_y + dy * step;
        if (!YFQmBattleMapGrid::InGrid(x, y) || m_grid->GetTerrain(x, y) != 0)
            break;
        m_layers[unit].mark[Index(x, y)] = 1;
    }
    // The walk starts on the user's own cell, which is not part of the line.
    if (YFQmBattleMapGrid::InGrid(u.m_x, u.m_y))
        m_layers[unit].mark[Index(u.m_x, u.m_y)] = 0;
}

// Adds to the layers without clearing them. A large unit is marked at its corner cell only. The
// cost is set too, since ShowCostLayer draws from that layer.
void YFQmBattleField::MarkSideUnits(int unit, bool ownSide) {
    const int side = m_units[unit].m_side;
    for (int i = 0; i < kUnitCount; ++i) {
        const YFQmUnitParam& o = m_units[i];
        if (!o.m_alive || !o.m_onField || (o.m_side == side) != ownSide)
            continue;
        if (!YFQmBattleMapGrid::InGrid(o.m_x, o.m_y))
            continue;
        m_layers[unit].mark[Index(o.m_x, o.m_y)] = 1;
        m_layers[unit].cost[Index(o.m_x, o.m_y)] = 1;
    }
}

void YFQmBattleField::MarkSpellAimRange(int unit, int spell) {
    const YFQmMagicInfo* info = m_magicTable.Get(spell);
    if (!info || !ValidUnit(unit) || !m_grid)
        return;
    ClearRangeLayers(unit);
    const YFQmUnitParam& u = m_units[unit];
    switch (info->m_shape) {
    case 0:
    case 1: {
        const int filter = info->m_shape == 0 ? 0 : 2;
        // A large caster aims from the middle of its body with 4 more steps: range 3 becomes 7,
        // which along an open row reaches 6 cells beyond the body.
        if (u.m_large)
            MarkRangeFlood(u.m_x + 1, u.m_y + 1, unit, info->m_range + 4, 0, filter);
        else
            MarkRangeFlood(u.m_x, u.m_y, unit, info->m_range, 0, filter);
        break;
    }
    case 2:
        MarkLine(unit, 0, 1, 5);
        MarkLine(unit, 0, -1, 5);
        MarkLine(unit, 1, 0, 5);
        MarkLine(unit, -1, 0, 5);
        break;
    case 3:
        MarkRangeFlood(u.m_x, u.m_y, unit, info->m_range, 0, 1);
        break;
    case 4:
    case 5:
        MarkSideUnits(unit, info->m_shape == 4);
        break;
    case 6:
        MarkRangeFlood(u.m_x, u.m_y, unit, info->m_range, 0, 2);
        break;
    default:
        MarkRangeFlood(u.m_x, u.m_y, unit, info->m_range, 0, 0);
        break;
    }
    ShowRange(unit);
}

void YFQmBattleField::MarkSpellArea(int unit, int spell, int x, int y) {
    const YFQmMagicInfo* info = m_magicTable.Get(spell);
    if (!info || !ValidUnit(unit) || !m_grid)
        return;
    const YFQmUnitParam& u = m_units[unit];
    switch (info->m_shape) {
    case 0:
    case 1:
    case 6:
        ClearRangeLayers(unit);
        // Shape 0 takes in whoever is in the area. Shapes 1 and 6 leave out living units of the
        // other side, or of the caster's own side while it is charmed.
        MarkRangeFlood(x, y, unit, info->m_area, 0, info->m_shape == 0 ? 3 : 2);
        ShowRange(unit);
        break;
    case 2:
        ClearRangeLayers(unit);
        if (x == u.m_x && y != u.m_y)
            MarkLine(unit, 0, y > u.m_y ? 1 : -1, 5);
        else if (y == u.m_y && x != u.m_x)
            MarkLine(unit, x > u.m_x ? 1 : -1, 0, 5);
        ShowRange(unit);
        break;
    case 3:
    case 4:
    case 5:
        // These shapes do not clear the layers but work on what is already there, so
        // MarkSpellAimRange must have run for the same unit and spell first. The target cell is
        // ignored.
        FlagUnitsInRange(unit);
        ShowCostLayer(unit);
        break;
    default:
        ClearRangeLayers(unit);
        // The single target is flagged directly, so flags from an earlier area must go first or
        // CastSpell would hit those units too.
        m_grid->ClearUnitFlags();
        if (YFQmBattleMapGrid::InGrid(x, y)) {
            m_layers[unit].mark[Index(x, y)] = 1;
            const int other = m_grid->GetUnitAt(x, y);
            if (ValidUnit(other))
                m_grid->SetUnitFlag(other, 1);
        }
        break;
    }
}

// --- casting ---

bool YFQmBattleField::TrySpellAilment(int unit, int ailment) {
    // Fails without pushing an event, which leaves the caller to decide whether to report it as
    // resisted.
    const AilmentRule* rule = FindAilment(ailment);
    if (!rule || IsAilmentImmune(unit) || !HasEquipmentProperty(unit, rule->field))
        return false;
    SetAilment(unit, rule->state, rule->event, 0);
    return true;
}

void YFQmBattleField::CastSpell(int unit, int spell) {
    const YFQmMagicInfo* info = m_magicTable.Get(spell);
    if (!info || !ValidUnit(unit) || !m_grid)
        return;
    YFQmUnitParam& caster = m_units[unit];
    caster.m_moved = 1;
    caster.m_acted = 1;
    caster.m_mp = static_cast<int16_t>(caster.m_mp - info->m_cost);
    const int same = caster.m_attribute == info->m_attribute ? 2 : 0;
    const int casterMagic = caster.m_mag + GetMagBonus(unit);

    for (int t = 0; t < kUnitCount; ++t) {
        YFQmUnitParam& target = m_units[t];
        // Unlike in UseSpecial, the flag is tested before the roll, so units outside the area use
        // none up.
        if (!target.m_onField || !target.m_alive || m_grid->GetUnitFlag(t) == 0)
            continue;
        const int margin = casterMagic + same - (target.m_mag + GetMagBonus(t));
        bool hold = RandomInt(100) < 2 * margin + 50;
        // Tested after the roll, so a shielded target still uses one up. It then escapes every
        // effect, healing included.
        if (target.m_states[YFQmUnitParam::kBarrier].m_flag == 1 ||
            HasEquipmentProperty(t, yf::item_field::kReflect))
            continue;
        const int defence = GetDefenceAttribute(t);
        switch (info->m_effect) {
        case effect::kDamage: {
            // With magic 20, power 13 and a matching attribute the start is 35. A failed hold
            // makes it 17, skill 15 makes it 8, and an opposite attribute doubles that to 16.
            // Doubling first would give 17, so the order matters.
            int damage = casterMagic + info->m_power + same;
            if (!hold)
                damage /= 2;
            if (HasSkill(t, 15))
                damage /= 2;
            if (info->m_attribute != 0 && info->m_attribute == defence)
                damage = 0;
            if (info->m_attribute + defence == 7)
                damage *= 2;
            ApplyDamage(t, damage);
            break;
        }
        case effect::kHeal: {
            const int heal = std::min(casterMagic + info->m_power + same, target.m_maxHp - target.m_hp);
            PushBattleEvent(t, kHpRestored, heal);
            target.m_hp = static_cast<int16_t>(target.m_hp + heal);
            // Overrides the roll, so the extra ailment below is tried even when the hold had
            // failed.
            hold = true;
            break;
        }
        case effect::kPoison:
        case effect::kSleep:
        case effect::kConfusion:
        case effect::kCharm:
            if (!hold || !TrySpellAilment(t, info->m_effect))
                PushBattleEvent(t, kResisted, 0);
            break;
        case effect::kCureAll:
            target.m_poisoned = 0;
            target.m_poisonTurns = 0;
            // Flag and turns are cleared while m_pad keeps its value. Barrier and status immunity
            // are not in the list and stay.
            for (int state : {YFQmUnitParam::kFear, YFQmUnitParam::kConfusion, YFQmUnitParam::kCharm,
                              YFQmUnitParam::kSleep})
                target.m_states[state] = {0, target.m_states[state].m_pad, 0};
            PushBattleEvent(t, kHealthy, 0);
            break;
        case effect::kStatusImmunity:
            target.m_states[YFQmUnitParam::kStatusImmunity].m_turns = 5;
            break;
        case effect::kBarrier:
            target.m_states[YFQmUnitParam::kBarrier].m_flag = 1;
            target.m_states[YFQmUnitParam::kBarrier].m_turns = 5;
            break;
        case effect::kThirdOfMaxHp:
            // The + 1 keeps the damage above 0 for small totals; 100 maximum hit points give 34.
            // Attributes and skill 15 are not applied here.
            if (hold)
                ApplyDamage(t, target.m_maxHp / 3 + 1);
            else
                PushBattleEvent(t, kResisted, 0);
            break;
        default:
            break;
        }
        // A target the spell has killed takes no further ailment.
        if (hold && target.m_alive)
            TrySpellAilment(t, info->m_extraAilment);
    }
}
