// The computer side's choices: which unit acts, which action it takes, whom it attacks and which
// spell it casts where. Only range layers, the candidate map and the spell choice change.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "game/rules/battle_field.h"

namespace action = yf::computer_action;

namespace {

constexpr int kSize = YFQmBattleMapGrid::kSize;

int Index(int x, int y) {
    return YFQmBattleMapGrid::Index(x, y);
}

// Compared with the spell numbers stored in m_spells, not with slot positions. These two spells
// skip the random roll and look for a patient instead of a crowd of enemies.
constexpr int kHealSpell = 7;
constexpr int kCureSpell = 10;

} // namespace

// --- supporting rules ---

int YFQmBattleField::EffectiveSide(int unit) const {
    // Charm flips sides 0 and 1 while m_side itself stays as it was, so code that compares m_side
    // directly does not see the flip. The unit number is not checked here.
    const YFQmUnitParam& u = m_units[unit];
    return u.m_states[YFQmUnitParam::kCharm].m_flag == 1 ? (u.m_side ? 0 : 1) : u.m_side;
}

// Compares the whole code, not a prefix. strnlen bounds the read, so a code that fills m_unitType
// without a terminating zero still compares correctly.
bool YFQmBattleField::UnitTypeIs(int unit, const char* code) const {
    if (!ValidUnit(unit) || !code)
        return false;
    const YFQmUnitParam& u = m_units[unit];
    return std::string_view(u.m_unitType, strnlen(u.m_unitType, sizeof(u.m_unitType))) == code;
}

// A match opens the special action in ChooseComputerAction and lowers the chance of ordinary
// spells in ChooseComputerSpell.
bool YFQmBattleField::HasOwnTechnique(int unit) const {
    for (const char* code : {"wic", "dov", "sod", "rif", "quz", "gim", "vop", "jek"})
        if (UnitTypeIs(unit, code))
            return true;
    return false;
}

// Asks the question for a cell the unit need not stand on. Sides are compared through m_side, so
// charm makes no difference, and a large unit gets false at once.
bool YFQmBattleField::HasAdjacentEnemyAt(int unit, int x, int y) const {
    if (!ValidUnit(unit) || !m_grid || m_units[unit].m_large)
        return false;
    for (auto [cx, cy] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
        const int other = m_grid->GetUnitAt(cx, cy);
        if (ValidUnit(other) && m_units[other].m_side != m_units[unit].m_side)
            return true;
    }
    return false;
}

bool YFQmBattleField::HasAdjacentEnemy(int unit) const {
    if (!ValidUnit(unit) || !m_grid)
        return false;
    const int x = m_units[unit].m_x, y = m_units[unit].m_y;
    for (auto [cx, cy] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
        const int other = m_grid->GetUnitAt(cx, cy);
        if (ValidUnit(other) && m_units[other].m_side != m_units[unit].m_side)
            return true;
    }
    return false;
}

// Runs a trial flood from the given cell without moving the unit. It overwrites the shared scratch
// layers, so an earlier counter range is gone afterwards. Marks are set only on cells holding a
// target, hence one nonzero mark is enough.
bool YFQmBattleField::CanAttackFrom(int unit, int x, int y) {
    if (!ValidUnit(unit))
        return false;
    // Behaviour 10 uses a fixed reach of 3 in place of the weapon's range field.
    const int range = m_units[unit].m_behaviour == 10 ? 3 : WeaponField(unit, yf::item_field::kRange);
    ComputeCounterRangeFrom(unit, range, x, y);
    return std::any_of(m_scratchMark.begin(), m_scratchMark.end(), [](int32_t mark) { return mark != 0; });
}

bool YFQmBattleField::IsWithinCommandRange(int unit, int x, int y) const {
    if (!ValidUnit(unit))
        return false;
    // A unit that is its own commander is in range wherever it stands, even when no cell is given.
    if (m_units[unit].m_commander == unit)
        return true;
    if (x == kNoUnit || y == kNoUnit)
        return false;
    const int commander = CommanderOf(unit);
    if (commander < 0)
        return false;
    const YFQmUnitParam& c = m_units[commander];
    // Distance is counted in steps along the axes. With the commander at (10, 10) and a bonus of
    // 3, cell (12, 11) is 2 + 1 = 3 away and inside, while (12, 12) is 4 away and outside.
    return std::abs(c.m_x - x) + std::abs(c.m_y - y) <= GetCommandBonus(commander);
}

// Covers poison, fear, charm and confusion. Sleep is not looked at, so a unit that is merely
// asleep counts as free.
bool YFQmBattleField::IsFreeOfAilments(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u)
        return false;
    return u->m_poisoned == 0 && u->m_states[YFQmUnitParam::kFear].m_flag == 0 &&
           u->m_states[YFQmUnitParam::kCharm].m_flag == 0 &&
           u->m_states[YFQmUnitParam::kConfusion].m_flag == 0;
}

// True means a living unit on the field stands there. Only then is the optional result written, so
// a caller must not read it after false.
bool YFQmBattleField::UnitOnCellSide(int unit, int x, int y, int* same) const {
    if (!ValidUnit(unit) || !m_grid || !YFQmBattleMapGrid::InGrid(x, y))
        return false;
    const int other = m_grid->GetUnitAt(x, y);
    if (!ValidUnit(other) || !m_units[other].m_alive || !m_units[other].m_onField)
        return false;
    if (same)
        *same = m_units[other].m_side == m_units[unit].m_side ? 1 : 0;
    return true;
}

// Raises exactly one of the two counters, or neither for an empty cell. Both pointers must be
// valid.
void YFQmBattleField::CountCell(int unit, int x, int y, int* own, int* other) const {
    int same = 0;
    if (UnitOnCellSide(unit, x, y, &same))
        ++(same ? *own : *other);
}

int YFQmBattleField::GetMoveCandidate(int x, int y) const {
    return YFQmBattleMapGrid::InGrid(x, y) ? m_candidates[Index(x, y)] : 0;
}

// Needs the unit's layers filled by ComputeMoveRange beforehand. The map is shared with
// ChooseSpellArea, which overwrites it, so the candidates must be read before a spell is
// considered.
void YFQmBattleField::BuildMoveCandidates(int unit) {
    m_candidates.fill(0);
    if (!ValidUnit(unit) || !m_grid)
        return;
    // The destination rule of the move display, written into the candidate map.
    const RangeLayers& layers = m_layers[unit];
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            // The destination rule does not test whether the cell can be reached. An unreached
            // cell passes it but copies mark 0, which still reads as no candidate.
            if (IsMoveDestination(unit, x, y))
                m_candidates[Index(x, y)] = layers.mark[Index(x, y)];
        }
    }
}

// --- which unit, which action ---

int YFQmBattleField::PickNextActingUnit() const {
    // Searches from the highest unit number down, so among waiting units the last one goes first.
    for (int i = kUnitCount - 1; i >= 0; --i) {
        if (m_units[i].m_acted != 0 || m_units[i].m_onField != 1)
            continue;
        const int commander = CommanderOf(i);
        // A waiting commander with an enemy beside it goes ahead of the subordinate that was
        // found.
        if (commander >= 0 && m_units[commander].m_acted == 0 && HasAdjacentEnemy(commander))
            return commander;
        return i;
    }
    return -1;
}

// The tests form a priority list and the first that holds decides: turn gates, moving, waiting,
// special, magic, weapon, then the fallback. Moving a test changes behaviour, and also which
// random numbers are drawn.
int YFQmBattleField::ChooseComputerAction(int unit) {
    // Reset before any return, so a choice other than magic cannot leave an older spell slot
    // behind.
    m_computerSpell = -1;
    if (!ValidUnit(unit))
        return action::kDefence;
    const YFQmUnitParam& u = m_units[unit];
    if (u.m_side == 0 && u.m_acted)
        return action::kNothing;
    if (u.m_side == 1 && u.m_states[YFQmUnitParam::kConfusion].m_flag != 1 &&
        u.m_states[YFQmUnitParam::kCharm].m_flag != 1)
        return action::kNothing; // the player commands it
    const int behaviour = u.m_behaviour;
    // These behaviours move before anything else is weighed. Once m_moved is set, the next call
    // goes on to the later tests.
    if ((behaviour == 2 || behaviour == 3 || behaviour == 10) && !u.m_moved)
        return action::kMove;
    // Holds the unit in defence until the count reaches its waiting time. With a wait of 3, counts
    // 0 to 2 defend and count 3 passes.
    if (GetActionCount(0) < GetWaitTurns(unit))
        return action::kDefence;
    int x = 0, y = 0;
    // The special's cell is dropped here; only the yes or no matters. m_mp must be exactly 5, not
    // at least 5.
    if (HasOwnTechnique(unit) && u.m_mp == 5 && ChooseComputerSpecial(unit, &x, &y))
        return action::kSpecial;
    if (behaviour == 6 || behaviour == 7 || behaviour == 8 || behaviour == 10) {
        // The result is a slot of m_spells from 0 to 9, not a spell number, and slot 0 is a valid
        // choice, hence the test for >= 0.
        m_computerSpell = ChooseComputerSpell(unit);
        if (m_computerSpell >= 0)
            return action::kMagic;
    }
    // The roll stands last, so a random number is used up only when a special is really possible.
    if (u.m_large && u.m_mp > 1 && ChooseComputerSpecial(unit, &x, &y) && RandomInt(100) < 80)
        return action::kSpecial;
    if (u.m_weapon != 0 && behaviour != 10 && CanAttackFrom(unit, u.m_x, u.m_y))
        return action::kAttack;
    return u.m_moved ? action::kDefence : action::kMove;
}

// --- spells ---

bool YFQmBattleField::IsAimedAt(int unit, int other) const {
    // Reads the unit's own layer, so MarkSpellAimRange must have run for the spell in question.
    // For a large unit only its corner cell counts.
    const YFQmUnitParam& o = m_units[other];
    return YFQmBattleMapGrid::InGrid(o.m_x, o.m_y) && m_layers[unit].mark[Index(o.m_x, o.m_y)] == 1;
}

bool YFQmBattleField::NeedsHelp(int unit, bool heal) const {
    const YFQmUnitParam& u = m_units[unit];
    // The limit is strict. With 50 maximum points, 9 points need healing and 10 do not.
    return heal ? u.m_hp < 0.2 * u.m_maxHp : !IsFreeOfAilments(unit);
}

// Tries the slots in order and returns the first usable one, so earlier slots are favoured. The
// range layers serve as workspace: they are cleared when nothing is found, but keep working marks
// when a slot is returned.
int YFQmBattleField::ChooseComputerSpell(int unit) {
    const YFQmUnitParam& u = m_units[unit];
    const int base = u.m_behaviour == 10 ? 80 : 50;
    const bool ownTechnique = HasOwnTechnique(unit);
    const int side = EffectiveSide(unit);
    for (int k = 0; k < 10; ++k) {
        const int spell = u.m_spells[k];
        const YFQmMagicInfo* info = spell != 0 ? m_magicTable.Get(spell) : nullptr;
        if (!info)
            continue;
        if (spell == kHealSpell || spell == kCureSpell) {
            if (u.m_mp < info->m_cost)
                continue;
            const bool heal = spell == kHealSpell;
            MarkSpellAimRange(unit, spell);
            const int commander = CommanderOf(unit);
            // All three searches return the same slot, so their order does not matter here;
            // ChooseComputerSpellTarget picks the patient later. The commander and the caster are
            // accepted without a side test, the others must be on the effective side.
            if (commander >= 0 && m_units[commander].m_alive && m_units[commander].m_onField &&
                IsAimedAt(unit, commander) && NeedsHelp(commander, heal))
                return k;
            if (u.m_alive && IsAimedAt(unit, unit) && NeedsHelp(unit, heal))
                return k;
            for (int i = 0; i < kUnitCount; ++i) {
                const YFQmUnitParam& o = m_units[i];
                if (o.m_side == side && o.m_alive && o.m_onField && IsAimedAt(unit, i) && NeedsHelp(i, heal))
                    return k;
            }
            continue;
        }
        const int roll = RandomInt(100);
        // Integer division lowers the chance slot by slot. With base 50, slot 0 has 50 and slot 5
        // has 50 - 200 / 11 = 32. A unit with its own technique falls from 30 to 30 - 180 / 11 =
        // 14 at slot 9.
        const int chance = ownTechnique ? 30 - (20 * k / 11) : base - (40 * k / 11);
        if (roll >= chance || u.m_mp < info->m_cost)
            continue;
        MarkSpellAimRange(unit, spell);
        int x = 0, y = 0;
        if (ChooseSpellArea(unit, info->m_area, &x, &y))
            return k;
    }
    ClearRangeLayers(unit);
    return -1;
}

// Expects the aim range in the unit's mark layer and destroys it. Each aim cell is tried in turn,
// and the outputs are written only when a better cell turns up.
bool YFQmBattleField::ChooseSpellArea(int unit, int area, int* x, int* y) {
    if (!ValidUnit(unit) || area < 0 || !m_grid)
        return false;
    // The aim cells are saved first, because the trials below reuse the same layer for the spell's
    // area.
    std::copy(std::begin(m_layers[unit].mark), std::end(m_layers[unit].mark), m_candidates.begin());
    int best = 0;
    for (int cx = 0; cx < kSize; ++cx) {
        for (int cy = 0; cy < kSize; ++cy) {
            if (m_candidates[Index(cx, cy)] <= 0)
                continue;
            ClearRangeLayers(unit);
            if (area > 0)
                MarkRangeFlood(cx, cy, unit, area, 0, 3);
            else
                m_layers[unit].mark[Index(cx, cy)] = 1;
            // Cells are counted, not units, so a large unit weighs as much as the number of its
            // cells the area covers.
            int own = 0, other = 0;
            for (int mx = 0; mx < kSize; ++mx)
                for (int my = 0; my < kSize; ++my)
                    if (m_layers[unit].mark[Index(mx, my)] != 0)
                        CountCell(unit, mx, my, &own, &other);
            // One cell of the caster's own side rules the aim out. The strict comparison keeps the
            // first of equals: with counts 2, 3 and 3 the second cell wins.
            if (own == 0 && other > best) {
                best = other;
                if (x)
                    *x = cx;
                if (y)
                    *y = cy;
            }
        }
    }
    return best > 0;
}

// Takes a spell number, not a slot, and marks the aim range anew. Invalid arguments return false
// and leave the unit alone, while a failed search also ends its turn.
bool YFQmBattleField::ChooseComputerSpellTarget(int unit, int spell, int* x, int* y) {
    const YFQmMagicInfo* info = m_magicTable.Get(spell);
    if (!ValidUnit(unit) || !info || !m_grid)
        return false;
    MarkSpellAimRange(unit, spell);
    YFQmUnitParam& u = m_units[unit];
    const int side = EffectiveSide(unit);
    int found = -1;
    bool ok = false;
    int cx = u.m_x, cy = u.m_y;
    if (spell == kHealSpell || spell == kCureSpell) {
        const bool heal = spell == kHealSpell;
        auto candidate = [&](int i) {
            const YFQmUnitParam& o = m_units[i];
            return o.m_alive && o.m_side == side && o.m_onField && NeedsHelp(i, heal) && IsAimedAt(unit, i);
        };
        const int commander = CommanderOf(unit);
        if (commander >= 0 && candidate(commander))
            found = commander;
        for (int i = 0; i < kUnitCount && found < 0; ++i)
            if (candidate(i))
                found = i;
        // A charmed caster's m_side differs from its effective side, so the candidate test rejects
        // the caster itself. This lets it still cure its own charm.
        if (found < 0 && !heal && NeedsHelp(unit, false) && IsAimedAt(unit, unit))
            found = unit;
        if (found >= 0) {
            cx = m_units[found].m_x;
            cy = m_units[found].m_y;
        }
        ok = heal || found >= 0; // nobody wounded: the healer aims at its own cell
    } else {
        ok = ChooseSpellArea(unit, info->m_area, &cx, &cy);
    }
    ClearRangeLayers(unit);
    if (!ok) {
        // Spends the turn, so PickNextActingUnit does not return a unit that found nothing to aim
        // at.
        u.m_acted = 1;
        u.m_moved = 1;
        return false;
    }
    if (x)
        *x = cx;
    if (y)
        *y = cy;
    return true;
}

// --- attacks ---

bool YFQmBattleField::FindComputerAttackTarget(int unit, int* target) {
    if (!ValidUnit(unit) || !m_grid)
        return false;
    const YFQmUnitParam& u = m_units[unit];
    if (u.m_states[YFQmUnitParam::kFear].m_flag == 1 || u.m_weapon == 0)
        return false;
    // Uses the scratch layers, so the unit's own range layers stay intact.
    ComputeCounterRange(unit, WeaponField(unit, yf::item_field::kRange));
    int found = -1;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            const int other = m_grid->GetUnitAt(x, y);
            // Each match replaces the one before, so the highest x wins, then the highest y. With
            // targets at (4, 9) and (6, 2), the one at (6, 2) is returned.
            if (m_scratchMark[Index(x, y)] != 0 && ValidUnit(other) && m_units[other].m_alive)
                found = other;
        }
    if (found < 0)
        return false;
    if (target)
        *target = found;
    return true;
}
