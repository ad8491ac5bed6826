// Weapon attacks, damage, death, item drops and the experience of the commanders' jewels.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/rules/battle_field.h"

using namespace yf::battle_event;
using namespace yf::item_field;

// The armour's attribute comes first. Only a side 1 unit whose armour gives 0 falls back on its
// own attribute; for other units 0 stands.
int YFQmBattleField::GetDefenceAttribute(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u)
        return 0;
    const int armour = ArmorField(unit, kAttribute);
    if (armour == 0 && u->m_side == 1)
        return u->m_attribute;
    return armour;
}

namespace {

// Critical-hit rate of an attack, before the roll.
int CriticalRate(const YFQmBattleField& field, int attacker, int defender, int weaponCritical,
                 int weaponKind) {
    // Both units are dereferenced unchecked, so callers validate them first. The order of the
    // steps matters because halving drops the fraction: 15 with a matching weapon kind is 25,
    // halved by skill 9 to 12, doubled by skill 10 to 24.
    const YFQmUnitParam& a = *field.Unit(attacker);
    int rate = weaponCritical;
    if (a.m_side == 1 && weaponKind == a.m_weaponKind)
        rate += 10;
    if (field.HasSkill(defender, 9))
        rate /= 2;
    if (field.HasSkill(attacker, 10))
        rate *= 2;
    return rate;
}

// A jewel's experience stops at the ends of its counter: a save may hold any value there.
int SaturatedInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Expects a valid unit. A negative state selects poison, which has its own fields instead of a
// slot in m_states. Skill 6 shortens the ailment from 5 turns to 3.
void YFQmBattleField::SetAilment(int unit, int state, int event, int damage) {
    YFQmUnitParam& d = m_units[unit];
    const int16_t turns = HasSkill(unit, 6) ? 3 : 5;
    PushBattleEvent(unit, event, damage);
    if (state < 0) {
        d.m_poisoned = 1;
        d.m_poisonTurns = turns;
    } else {
        d.m_states[state].m_flag = 1;
        d.m_states[state].m_turns = turns;
    }
}

// Resolves one blow: hit roll, critical roll, damage, then ailments. It returns the damage, or -1
// for an invalid unit or a miss, and in those cases critical is not written. The attacker's move
// and action are spent even when the blow misses.
int YFQmBattleField::ResolveAttack(int attacker, int defender, int* critical) {
    if (!ValidUnit(attacker) || !ValidUnit(defender))
        return -1;
    YFQmUnitParam& a = m_units[attacker];
    YFQmUnitParam& d = m_units[defender];
    a.m_moved = 1;
    a.m_acted = 1;

    const int evasion = d.m_states[YFQmUnitParam::kSleep].m_turns > 0 ? 0 : d.m_agl;
    // With a hit rate of 90 against an AGL of 20, rolls below 70 hit; a sleeping defender evades
    // with 0, so rolls below 90 do.
    if (RandomInt(100) >= WeaponField(attacker, kHitRate) - evasion) {
        PushBattleEvent(defender, kEvaded, 0);
        return -1;
    }
    const int rate = CriticalRate(*this, attacker, defender, WeaponField(attacker, kCritical),
                                  WeaponField(attacker, kWeaponKind));
    const bool isCritical = RandomInt(100) < rate;
    if (critical)
        *critical = isCritical ? 1 : 0;

    int damage;
    // Only a weapon of range 1 sets strength against defence; others deal their own power and
    // ignore defence. A critical scales the strength before defence is taken off: 40 against 20
    // gives 20 normally and 32 on a critical.
    if (WeaponField(attacker, kRange) == 1) {
        const int strength = a.m_str + GetStrBonus(attacker);
        const int defence = d.m_def + GetDefBonus(defender);
        damage = isCritical ? static_cast<int>(1.3 * strength - defence) : strength - defence;
    } else {
        const int power = WeaponField(attacker, kStr);
        damage = isCritical ? static_cast<int>(1.3 * power) : power;
    }
    // Defence above strength would give a negative value, which ApplyDamage ignores altogether; 0
    // still counts as a hit.
    damage = std::max(damage, 0);
    if (WeaponField(attacker, kAntiDragon) != 0 && d.m_large)
        damage *= 2;
    const int wa = WeaponField(attacker, kAttribute);
    const int da = GetDefenceAttribute(defender);
    // Equal attributes cancel the damage, but two zeros do not count as equal. Attributes that add
    // up to 7, such as 3 and 4, double it.
    if (wa != 0 && wa == da)
        damage = 0;
    if (wa + da == 7)
        damage *= 2;
    if (d.m_guarding == 1)
        damage = HasSkill(defender, 13) ? 0 : damage / 2;

    // The damage goes in before the ailments because it wakes a sleeper; applied afterwards it
    // would at once undo a sleep caused by this same blow. The ailment test also needs to know
    // whether the defender survived.
    ApplyDamage(defender, damage);

    if (d.m_alive && !HasEquipmentProperty(defender, kAilmentImmune) &&
        d.m_states[YFQmUnitParam::kStatusImmunity].m_flag != 1 &&
        d.m_states[YFQmUnitParam::kStatusImmunity].m_turns <= 0) {
        struct Ailment {
            int field;
            int state; // -1 poison
            int event;
        };
        constexpr Ailment kAilments[] = {
            {kPoison, -1, kPoisoned},
            {kSleep, YFQmUnitParam::kSleep, kFellAsleep},
            {kCharm, YFQmUnitParam::kCharm, kCharmed},
            {kConfusion, YFQmUnitParam::kConfusion, kConfused},
            {kFear, YFQmUnitParam::kFear, kFrightened},
        };
        // Each ailment draws its own roll, so one blow can inflict several.
        for (const Ailment& ailment : kAilments) {
            const int roll = RandomInt(100);
            if (WeaponField(attacker, ailment.field) > roll && HasEquipmentProperty(defender, ailment.field))
                SetAilment(defender, ailment.state, ailment.event, damage);
        }
    }
    return damage;
}

// Shared by weapon blows and by the poison and curse damage of TickStatusCounters. Negative damage
// is ignored, but 0 still counts as a hit taken, queues its event and wakes a sleeper.
void YFQmBattleField::ApplyDamage(int unit, int damage) {
    if (damage < 0 || !ValidUnit(unit))
        return;
    YFQmUnitParam& u = m_units[unit];
    const int oldHp = u.m_hp;
    // The floor keeps the result inside the 16-bit field; a large damage value would otherwise
    // wrap round to positive HP.
    u.m_hp = static_cast<int16_t>(std::max(oldHp - damage, -32768));
    u.m_hitsTaken = static_cast<int16_t>(std::min(u.m_hitsTaken + 1, 5));
    PushBattleEvent(unit, kDamage, damage);
    YFQmUnitState& sleep = u.m_states[YFQmUnitParam::kSleep];
    if (sleep.m_turns > 0 || sleep.m_flag == 1) {
        PushBattleEvent(unit, kWokeUp, 0);
        sleep.m_turns = 0;
        sleep.m_flag = 0;
    }
    if (u.m_hp <= 0) {
        // A unit on 30 HP that takes 50 stays on 1 HP. The next deadly hit finds it on 1 already
        // and kills it.
        if (HasEquipmentProperty(unit, kLastStand) && oldHp > 1) {
            u.m_hp = 1;
            return;
        }
        if (u.m_lastStand && oldHp != 1) {
            u.m_hp = 1;
        } else if (!u.m_alive) {
            // A unit dies once: damage to the dead gives no second award or drop.
            u.m_hp = 0;
        } else {
            // The death is queued before the award and the drop, so their events come out after
            // it. Setting m_acted also keeps FindUncontrolledUnit from returning a dead unit, as
            // that search does not test m_alive.
            PushBattleEvent(unit, kDied, 0);
            u.m_hp = 0;
            u.m_alive = 0;
            u.m_acted = 1;
            u.m_moved = 1;
            RemoveFromGrid(unit);
            if (u.m_states[YFQmUnitParam::kRevival].m_flag == 1)
                u.m_states[YFQmUnitParam::kRevival].m_turns = 3;
            // Needs the victim's record intact, since the experience value is read from it.
            AwardJewelExperience(unit);
            if (u.m_side == 0 && RandomInt(100) < u.m_dropChance) {
                PushBattleEvent(unit, kItemObtained, u.m_dropItem);
                AddItem(u.m_dropItem);
            }
        }
    }
    // Being hit also cancels a pending wait.
    if (m_waitTurns[unit] > 0)
        m_waitTurns[unit] = 0;
}

// Gives the full experience of a fallen unit to each living commander on the field in slots 0 to
// 17; it is not shared out. Fallen side 1 units give none.
void YFQmBattleField::AwardJewelExperience(int victim) {
    const YFQmUnitParam* v = Unit(victim);
    if (!v || v->m_side == 1)
        return;
    for (int i = 0; i < 18; ++i) {
        YFQmUnitParam& c = m_units[i];
        if (c.m_commander != i || !c.m_onField || !c.m_alive)
            continue;
        const int j = c.m_jewel;
        if (j < 0 || j >= 20)
            continue;
        // The bonus of skill 16 drops the fraction: 12 becomes 14.
        const int gain = HasSkill(i, 16) ? static_cast<int>(1.2 * v->m_expValue) : v->m_expValue;
        m_jewelExp[j] = SaturatedInt(int64_t{m_jewelExp[j]} + gain);
        if (!m_items)
            continue;
        const int needed = m_items->GetJewelField(j, kExpPerLevel);
        if (m_jewelExp[j] < needed)
            continue;
        PushBattleEvent(i, kJewelLevelUp, 0);
        // The surplus carries over: 90 plus 30 with 100 needed leaves 20. Only one level is gained
        // per award, so a surplus that is still large enough waits for the next one.
        m_jewelExp[j] = SaturatedInt(int64_t{m_jewelExp[j]} - needed);
        // Each value grows by the jewel's field up to its cap. A value already above the cap (a
        // script or a parameter file may set one) is kept as it is: a level-up never cuts it down.
        // A negative field lowers a value at or below the cap, at most to the bottom of its field.
        auto grow = [&](int16_t& value, int field, int cap) {
            if (value > cap)
                return;
            const int grown = std::min(value + m_items->GetJewelField(j, field), cap);
            value = static_cast<int16_t>(std::max<int>(grown, std::numeric_limits<int16_t>::min()));
        };
        // The maximum grows before HP is refilled, so the level-up heals to the new value.
        grow(c.m_maxHp, kHpHealed, 200);
        c.m_hp = c.m_maxHp;
        c.m_mp = c.m_maxMp;
        grow(c.m_str, kStr, 50);
        grow(c.m_def, kDef, 50);
        grow(c.m_agl, kAgl, 50);
        grow(c.m_mag, kMag, 50);
        grow(c.m_comLv, kComLv, 25);
    }
}

// Skill 1 of the attacker is tested first and so beats skill 2 of the defender. Without either,
// the AGL lead must exceed 10: 11 is enough, 10 is not.
bool YFQmBattleField::CanAttackTwice(int attacker, int defender) const {
    if (!ValidUnit(attacker) || !ValidUnit(defender) || m_units[attacker].m_weapon == 0)
        return false;
    if (HasSkill(attacker, 1))
        return true;
    if (HasSkill(defender, 2))
        return false;
    return m_units[attacker].m_agl - m_units[defender].m_agl > 10;
}

// Takes the unit that strikes back first, the reverse of the other attack methods. It is not const
// because the range goes through the shared scratch marks, so earlier contents of that buffer must
// not be relied on afterwards.
bool YFQmBattleField::CanCounterAttack(int defender, int attacker) {
    if (!ValidUnit(defender) || !ValidUnit(attacker))
        return false;
    const YFQmUnitParam& d = m_units[defender];
    if (d.m_states[YFQmUnitParam::kSleep].m_flag == 1 || d.m_weapon == 0 || d.m_guarding)
        return false;
    if (WeaponField(defender, kRange) >= 2)
        return false;
    ComputeCounterRange(defender, 1);
    return RangeCoversUnit(m_scratchMark.data(), attacker);
}

// Predicts a blow without rolling or changing a unit. Each output pointer may be null, and for an
// invalid unit none is written. The damage shown is that of a blow that is not critical; the
// chance of a critical is given separately.
void YFQmBattleField::ForecastAttack(int attacker, int defender, int* damage, int* hit, int* critical) const {
    if (!ValidUnit(attacker) || !ValidUnit(defender))
        return;
    const YFQmUnitParam& a = m_units[attacker];
    const YFQmUnitParam& d = m_units[defender];
    int value = WeaponField(attacker, kRange) == 1
                    ? a.m_str + GetStrBonus(attacker) - d.m_def - GetDefBonus(defender)
                    : WeaponField(attacker, kStr);
    value = std::max(value, 0);
    const int wa = WeaponField(attacker, kAttribute);
    const int da = GetDefenceAttribute(defender);
    if (wa != 0 && wa == da)
        value = 0;
    if (wa + da == 7)
        value *= 2;
    if (d.m_guarding == 1)
        value = HasSkill(defender, 13) ? 0 : value / 2;
    if (damage)
        *damage = value;
    if (hit)
        *hit = std::max(WeaponField(attacker, kHitRate) - d.m_agl, 0);
    if (critical)
        *critical = CriticalRate(*this, attacker, defender, WeaponField(attacker, kCritical),
                                 WeaponField(attacker, kWeaponKind));
}
