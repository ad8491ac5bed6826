// Special techniques: which a unit may use, their aim patterns and areas, and their effects.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "game/rules/battle_field.h"

using namespace yf::battle_event;

namespace {

constexpr int kSize = YFQmBattleMapGrid::kSize;

int Index(int x, int y) {
    return YFQmBattleMapGrid::Index(x, y);
}

// Band and thin-line sides around a large body.
enum Side { kTowardLessY = 0, kTowardMoreY, kTowardLessX, kTowardMoreX, kNoSide };

// The side of the body (x..x+2, y..y+2) on which (tx, ty) lies, tested in a fixed order.
int SideOf(int x, int y, int tx, int ty) {
    // Columns are tested before rows, so a diagonal target counts as an x side: for a body at (10,
    // 10), the cell (8, 5) gives kTowardLessX. The nine cells of the body give kNoSide.
    if (tx < x)
        return kTowardLessX;
    if (tx > x + 2)
        return kTowardMoreX;
    if (ty < y)
        return kTowardLessY;
    if (ty > y + 2)
        return kTowardMoreY;
    return kNoSide;
}

// The one fixed technique of certain unit types, 0 for the others.
int TechniqueOfType(std::string_view type) {
    struct TypeTechnique {
        std::string_view type;
        int technique;
    };
    constexpr TypeTechnique kTypes[] = {{"wic", 24}, {"dov", 25}, {"sod", 27}, {"rif", 26},
                                        {"quz", 26}, {"gim", 28}, {"vop", 28}, {"jek", 29}};
    for (const TypeTechnique& t : kTypes)
        if (t.type == type)
            return t.technique;
    return 0;
}

// The length is bounded by the array, so m_unitType may fill it without a terminator. The view
// points into u and must not outlive it.
std::string_view UnitType(const YFQmUnitParam& u) {
    return {u.m_unitType, strnlen(u.m_unitType, sizeof(u.m_unitType))};
}

} // namespace

void YFQmBattleField::InitSpecialTable() {
    m_specialTable.Fill();
}

void YFQmBattleField::GetSpecialName(int technique, char* buffer) const {
    if (technique < 1 || technique > 30 || !buffer)
        return;
    const YFQmSpecialInfo* info = m_specialTable.Get(technique);
    const size_t length = strnlen(info->m_name, YFQmSpecialInfo::kNameSize - 1);
    std::memcpy(buffer, info->m_name, length);
    buffer[length] = '\0';
}

// Listing, aiming, area marking and use all pass through this test, so a unit that is neither its
// own commander nor large gets nothing from them.
bool YFQmBattleField::CanUseSpecials(int unit) const {
    return ValidUnit(unit) && (m_units[unit].m_commander == unit || m_units[unit].m_large);
}

// Fills out and ends it with a record numbered 0 that is not counted. The longest branch can add
// 19 records, 0 to 18, so out needs room for 20.
int YFQmBattleField::ListSpecials(YFQmSpecialInfo* out, int unit) const {
    if (!out)
        return 0;
    int count = 0;
    auto add = [&](int technique) { out[count++] = *m_specialTable.Get(technique); };
    if (CanUseSpecials(unit)) {
        const YFQmUnitParam& u = m_units[unit];
        // A large unit gets one technique picked by its attribute. The type "jek" is kept out of
        // that choice and falls through to the later branches, where TechniqueOfType gives 29
        // unless the side 1 list takes it first.
        if (u.m_large && UnitType(u) != "jek") {
            switch (u.m_attribute) {
            case 2:
                add(20);
                break;
            case 3:
                add(21);
                break;
            case 6:
                add(23);
                break;
            default:
                add(22);
                break;
            }
        } else if (u.m_side == 1 && unit < 18) {
            // Record 0 (the empty "-----", attribute 0, no requirements) is listed for a commander
            // whose attribute is 0; choosing it cancels, as its number names no aim.
            for (int k = 0; k <= 18; ++k) {
                const YFQmSpecialInfo& r = *m_specialTable.Get(k);
                // Requirements are compared with the unit's own stats, without bonuses, so
                // equipment or a nearby commander cannot unlock a technique.
                if (r.m_attribute == u.m_attribute && u.m_str >= r.m_strRequired &&
                    u.m_agl >= r.m_aglRequired && u.m_def >= r.m_defRequired && u.m_mag >= r.m_magRequired)
                    add(k);
            }
        } else if (const int technique = TechniqueOfType(UnitType(u)); technique != 0) {
            add(technique);
        }
    }
    out[count].m_number = 0;
    return count;
}

// --- aim and area patterns ---

void YFQmBattleField::ResetSpecialLayers(int unit) {
    // Cost starts at -1 here, unlike in ClearRangeLayers, which sets it to 0 and leaves stop
    // alone. The aim and area functions call this first so that no cell of an earlier pattern
    // stays marked.
    RangeLayers& layers = m_layers[unit];
    std::fill(std::begin(layers.cost), std::end(layers.cost), -1);
    std::fill(std::begin(layers.mark), std::end(layers.mark), 0);
    std::fill(std::begin(layers.stop), std::end(layers.stop), uint8_t{0});
}

// The body covers x..x+2 and y..y+2, so a band starts at -1 on the lesser side and at +3 on the
// greater: with x = 10 and kTowardMoreX, length 4 covers columns 13 to 16. A side not named in the
// switch is treated as kTowardMoreX, so callers filter out kNoSide.
void YFQmBattleField::MarkBand(int unit, int side, int length) {
    const int x = m_units[unit].m_x, y = m_units[unit].m_y;
    // Each of the three rows or columns of the band runs outward until blocked.
    for (int i = 0; i < 3; ++i) {
        for (int step = 0; step < length; ++step) {
            int cx = 0, cy = 0;
            switch (side) {
            case kTowardLessY:
                cx = x + i;
                cy = y - 1 - step;
                break;
            case kTowardMoreY:
                cx = x + i;
                cy = y + 3 + step;
                break;
            case kTowardLessX:
                cx = x - 1 - step;
                cy = y + i;
                break;
            default:
                cx = x + 3 + step;
                cy = y + i;
                break;
            }
            // This break ends only the current row or column, so an obstacle shortens one lane and
            // the others go on. Units do not block.
            if (!YFQmBattleMapGrid::InGrid(cx, cy) || m_grid->GetTerrain(cx, cy) >= 2)
                break;
            m_layers[unit].mark[Index(cx, cy)] = 1;
        }
    }
}

void YFQmBattleField::MarkThinLine(int unit, int side) {
    const int x = m_units[unit].m_x, y = m_units[unit].m_y;
    for (int step = 0; step < 7; ++step) {
        int cx = 0, cy = 0;
        switch (side) {
        case kTowardLessY:
            cx = x + 1;
            cy = y - 1 - step;
            break;
        case kTowardMoreY:
            cx = x + 1;
            cy = y + 3 + step;
            break;
        case kTowardLessX:
            cx = x - 1 - step;
            cy = y + 1;
            break;
        default:
            cx = x + 3 + step;
            cy = y + 1;
            break;
        }
        if (!YFQmBattleMapGrid::InGrid(cx, cy) || m_grid->GetTerrain(cx, cy) >= 2)
            break;
        m_layers[unit].mark[Index(cx, cy)] = 1;
    }
}

// Blanks the unit's layers, then marks the cells it may aim at. A technique without a case, such
// as 3 or 6, leaves them blank, and ShowRange still runs.
void YFQmBattleField::MarkSpecialAimRange(int unit, int technique) {
    if (!CanUseSpecials(unit) || !m_grid || technique < 1 || technique > 31)
        return;
    ResetSpecialLayers(unit);
    const int x = m_units[unit].m_x, y = m_units[unit].m_y;
    switch (technique) {
    case 1:
    case 2:
    case 12:
        // Filter 0 leaves out cells held by living units of the user's own side, or of the other
        // side while the user is charmed. The flood itself passes through them.
        MarkRangeFlood(x, y, unit, 5, 0, 0);
        break;
    case 5:
    case 25:
    case 27:
    case 28:
        MarkRangeFlood(x, y, unit, 7, 0, 0);
        break;
    case 10:
        MarkRangeFlood(x, y, unit, 1, 0, 0);
        break;
    case 16:
        // Filter 2 turns that round, so an uncharmed user can aim at its own side, its own cell
        // included, but not at living units of the other side.
        MarkRangeFlood(x, y, unit, 5, 0, 2);
        break;
    case 4:
    case 24:
        MarkLine(unit, 0, 1, 5);
        MarkLine(unit, 0, -1, 5);
        MarkLine(unit, 1, 0, 5);
        MarkLine(unit, -1, 0, 5);
        break;
    case 11:
        // Cells of other terrain are left out without ending the line.
        for (int step = 1; step <= 8; ++step) {
            for (auto [cx, cy] : {std::pair{x + step, y}, {x - step, y}, {x, y + step}, {x, y - step}})
                if (YFQmBattleMapGrid::InGrid(cx, cy) && m_grid->GetTerrain(cx, cy) == 0)
                    m_layers[unit].mark[Index(cx, cy)] = 1;
        }
        break;
    case 20:
    case 22:
    case 23:
    case 29:
        // All four sides are offered; MarkSpecialArea narrows them to the side the target lies on,
        // with the same lengths.
        for (int side = kTowardLessY; side <= kTowardMoreX; ++side)
            MarkBand(unit, side, technique == 29 ? 5 : 4);
        break;
    case 21:
        for (int side = kTowardLessY; side <= kTowardMoreX; ++side)
            MarkThinLine(unit, side);
        break;
    default:
        break;
    }
    ShowRange(unit);
}

// Marks the cells struck when the technique is aimed at (tx, ty). The floods here use filter 3, so
// a reachable cell is marked whoever stands on it, friend or foe.
void YFQmBattleField::MarkSpecialArea(int unit, int technique, int tx, int ty) {
    if (!CanUseSpecials(unit) || !m_grid || technique < 1 || technique > 30)
        return;
    ResetSpecialLayers(unit);
    const int x = m_units[unit].m_x, y = m_units[unit].m_y;
    auto unmarkOwnCell = [&] {
        if (YFQmBattleMapGrid::InGrid(x, y))
            m_layers[unit].mark[Index(x, y)] = 0;
    };
    // Needs a target straight along a row or column. For a user at (4, 4), the target (4, 9) gives
    // a line toward greater y, while (6, 7) or the user's own cell marks nothing.
    auto lineToward = [&](int length) {
        if (tx == x && ty != y)
            MarkLine(unit, 0, ty > y ? 1 : -1, length);
        else if (ty == y && tx != x)
            MarkLine(unit, tx > x ? 1 : -1, 0, length);
    };
    switch (technique) {
    case 1:
    case 10:
    case 12:
    case 16:
    case 25:
        if (YFQmBattleMapGrid::InGrid(tx, ty))
            m_layers[unit].mark[Index(tx, ty)] = 1;
        break;
    case 2:
        MarkRangeFlood(tx, ty, unit, 1, 0, 3);
        break;
    case 5:
    case 27:
    case 28:
        // A budget of 2 covers 13 cells on open ground: the target, 4 cells one step away and 8
        // two steps away.
        MarkRangeFlood(tx, ty, unit, 2, 0, 3);
        break;
    case 14:
        MarkRangeFlood(tx, ty, unit, 5, 0, 3);
        break;
    case 13:
        MarkRangeFlood(tx, ty, unit, 3, 0, 3);
        unmarkOwnCell();
        break;
    case 6:
    case 7:
        // Centred on the user, so the target does not matter. The user's cell is taken out
        // afterwards because the flood marks its own start.
        MarkRangeFlood(x, y, unit, 4, 0, 3);
        unmarkOwnCell();
        break;
    case 3:
    case 26:
        MarkLine(unit, 0, 1, 5);
        MarkLine(unit, 0, -1, 5);
        MarkLine(unit, 1, 0, 5);
        MarkLine(unit, -1, 0, 5);
        break;
    case 4:
    case 24:
        lineToward(5);
        break;
    case 11:
        lineToward(8);
        break;
    case 20:
    case 22:
    case 23:
    case 29:
        if (const int side = SideOf(x, y, tx, ty); side != kNoSide)
            MarkBand(unit, side, technique == 29 ? 5 : 4);
        break;
    case 21:
        if (const int side = SideOf(x, y, tx, ty); side != kNoSide)
            MarkThinLine(unit, side);
        break;
    case 9:
    case 17:
        MarkSideUnits(unit, false);
        break;
    case 18:
        MarkSideUnits(unit, true);
        break;
    case 15:
        // MarkSideUnits only adds marks, so the two calls together take in both sides.
        MarkSideUnits(unit, true);
        MarkSideUnits(unit, false);
        break;
    default:
        break;
    }
    ShowRange(unit);
}

// --- use ---

void YFQmBattleField::UseSpecial(int unit, int technique) {
    if (!CanUseSpecials(unit) || !m_grid || technique < 1 || technique > 30)
        return;
    const YFQmSpecialInfo& info = *m_specialTable.Get(technique);
    YFQmUnitParam& u = m_units[unit];
    // The flags are set and the cost is taken before any target is looked at, so the turn is spent
    // even if nobody is hit. The targets are the units whose grid flag is already set when this is
    // called.
    u.m_moved = 1;
    u.m_acted = 1;
    u.m_mp = static_cast<int16_t>(u.m_mp - info.m_cost);
    const int same = u.m_attribute == info.m_attribute ? 2 : 0;
    const int userMagic = u.m_mag + GetMagBonus(unit);
    for (int t = 0; t < kUnitCount; ++t) {
        const int defence = GetDefenceAttribute(t);
        int factor = 1;
        // Equal attributes cancel the damage, and attributes adding up to 7 double it, as 1 with
        // 6, 2 with 5 or 3 with 4. The two rules cannot meet, since two equal whole numbers never
        // add up to 7.
        if (info.m_attribute != 0 && info.m_attribute == defence)
            factor = 0;
        if (info.m_attribute + defence == 7)
            factor = 2;
        if (!m_units[t].m_onField || !m_units[t].m_alive)
            continue;
        // The chance in percent is 50 plus twice the margin. For rolls of 0..99 a lead of 10 gives
        // 70, a lead of 25 or more always holds and a deficit of 25 or more never does.
        const int margin = userMagic + same - (m_units[t].m_mag + GetMagBonus(t));
        // The roll is made before the flag test, so each living unit on the field uses one up even
        // outside the area. Moving it below the test would shift the rolls that follow.
        const bool hold = RandomInt(100) < 2 * margin + 50;
        if (m_grid->GetUnitFlag(t) == 0 || technique > 29)
            continue;
        SpecialEffect(unit, technique, t, factor, hold);
    }
}

void YFQmBattleField::SpecialEffect(int unit, int technique, int target, int factor, bool hold) {
    YFQmUnitParam& u = m_units[unit];
    YFQmUnitParam& t = m_units[target];
    const int str = u.m_str, agl = u.m_agl, mag = u.m_mag;
    const int strBonus = GetStrBonus(unit), aglBonus = GetAglBonus(unit), magBonus = GetMagBonus(unit);
    // Damage is scaled by factor, which heal ignores. Techniques 28 and 29 call ApplyDamage
    // directly, so attributes do not change their damage.
    auto damage = [&](int value) { ApplyDamage(target, value * factor); };
    auto heal = [&](YFQmUnitParam& who, int whom, int value) {
        // Capped at the missing hit points: 30 offered at 90 of 100 restores 10, and the event
        // reports 10.
        const int gained = std::min(value, who.m_maxHp - who.m_hp);
        PushBattleEvent(whom, kHpRestored, gained);
        who.m_hp = static_cast<int16_t>(who.m_hp + gained);
    };
    // Technique ailments last five turns. The target was alive when it was chosen: one that the
    // damage has just killed takes the ailment all the same (and a dead unit is never immune);
    // its side's turns pass over the dead, and one that rises again keeps it, as it keeps any
    // ailment it died with.
    auto ailment = [&](int state, int event, bool checkImmunity) {
        if (checkImmunity && IsAilmentImmune(target))
            return;
        PushBattleEvent(target, event, 0);
        // Poison has fields of its own outside m_states, so a negative state stands for it.
        if (state < 0) {
            t.m_poisoned = 1;
            t.m_poisonTurns = 5;
        } else {
            t.m_states[state].m_flag = 1;
            t.m_states[state].m_turns = 5;
        }
    };
    constexpr int kPoison = -1;
    constexpr int kSleep = YFQmUnitParam::kSleep, kFear = YFQmUnitParam::kFear;
    constexpr int kCharm = YFQmUnitParam::kCharm, kConfusion = YFQmUnitParam::kConfusion;

    switch (technique) {
    case 1: {
        // The fraction is dropped: a sum of 31 gives 18. The user is offered this amount for each
        // target, not scaled by factor.
        const int value = static_cast<int>((str + strBonus) * 0.6);
        damage(value);
        heal(u, unit, value);
        break;
    }
    case 2:
    case 26:
    case 27:
        damage(str);
        break;
    case 3:
        damage(str + strBonus);
        if (RandomInt(100) < 20)
            ailment(kPoison, kPoisoned, true);
        if (RandomInt(100) < 20)
            ailment(kFear, kFrightened, true);
        break;
    case 4:
    case 11:
        damage(agl);
        break;
    case 5:
        damage(agl);
        // Charm lands with no roll and no immunity test; this is the one call that passes false.
        ailment(kCharm, kCharmed, false);
        break;
    case 6:
        damage(agl + aglBonus);
        break;
    case 7:
    case 20:
        damage(mag);
        break;
    case 8:
        // Rolls 51 to 99 succeed, 49 in 100. A miss still calls ApplyDamage, with 0.
        damage(RandomInt(100) > 50 ? 2 * mag : 0);
        break;
    case 9:
        // The side is tested first, so a side 1 target uses up no roll.
        if (t.m_side == 0 && RandomInt(100) > 50)
            ailment(kSleep, kFellAsleep, true);
        break;
    case 10:
        if (RandomInt(100) < 70) {
            damage(str + agl + strBonus + aglBonus);
            // Nested in the 70 percent hit, so fear is tried on about 21 targets in 100.
            if (RandomInt(100) < 30)
                ailment(kFear, kFrightened, true);
        } else {
            damage(0);
        }
        break;
    case 12:
        damage(RandomInt(100) < 50 ? 2 * (agl + aglBonus) : 0);
        break;
    case 13:
        damage(mag + magBonus);
        break;
    case 14:
        damage(static_cast<int>((mag + magBonus) * 1.5));
        ailment(kConfusion, kConfused, true);
        break;
    case 15: {
        const int value = (mag + magBonus) / 2;
        // Sides are absolute here: side 1 is healed and side 0 hurt, whoever the user is.
        if (t.m_side == 1)
            heal(t, target, value);
        else
            damage(value);
        break;
    }
    case 16:
        heal(t, target, t.m_maxHp - t.m_hp);
        break;
    case 17:
        damage(RandomInt(100) < 50 ? mag : 0);
        break;
    case 18:
        heal(t, target, mag + magBonus);
        t.m_poisoned = 0;
        t.m_poisonTurns = 0;
        // Only these four and poison are lifted; barrier and status immunity stay.
        for (int state : {kFear, kConfusion, kCharm, kSleep}) {
            t.m_states[state].m_flag = 0;
            t.m_states[state].m_turns = 0;
        }
        PushBattleEvent(target, kHealthy, 0);
        break;
    case 21:
        damage(mag);
        if (hold)
            ailment(kFear, kFrightened, true);
        break;
    case 22:
        damage(mag);
        if (hold && t.m_side != u.m_side)
            ailment(kCharm, kCharmed, true);
        break;
    case 23:
        damage(mag);
        if (hold)
            ailment(kPoison, kPoisoned, true);
        break;
    case 24:
        damage(str);
        if (RandomInt(100) < 50)
            ailment(kConfusion, kConfused, true);
        break;
    case 25:
        damage(60);
        if (RandomInt(100) < 50)
            ailment(kSleep, kFellAsleep, true);
        break;
    case 28:
        ApplyDamage(target, str);
        break;
    case 29:
        ApplyDamage(target, mag);
        // One roll decides both ailments, whereas technique 3 rolls for each.
        if (RandomInt(100) < 50) {
            ailment(kPoison, kPoisoned, true);
            ailment(kFear, kFrightened, true);
        }
        break;
    default:
        break;
    }
}
