/*
 * Holds the state of a battle and runs its turn flow: placement, turn order, status counters, end
 * conditions, event queue and inventory. ResetUnitsForBattle prepares the units, then
 * NextActingCommander is called repeatedly until a commander's charge is high enough; that call
 * also ticks the status of the whole group and frees it to act. What happens to units is reported
 * through a small queue that PushBattleEvent fills and PopBattleEvent drains. The grid and the
 * item database are attached from outside and owned here; much of the code copes with their
 * absence.
 */
#include "game/rules/battle_field.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace yf::battle_event;

YFQmBattleField::YFQmBattleField()
    : m_layers(kUnitCount), m_scratchCost(YFQmBattleMapGrid::kCells, -1),
      m_scratchMark(YFQmBattleMapGrid::kCells, 0) {
    std::memset(m_consumables, 0, sizeof(m_consumables));
    std::memset(m_weapons, 0, sizeof(m_weapons));
    std::memset(m_armors, 0, sizeof(m_armors));
    std::memset(m_jewels, 0, sizeof(m_jewels));
    std::memset(m_accessories, 0, sizeof(m_accessories));
    std::memset(m_scrolls, 0, sizeof(m_scrolls));
    std::memset(m_jewelExp, 0, sizeof(m_jewelExp));
    // Zeroed records all name unit 0 as their commander; the groups exist only after
    // ResetUnitsForBattle or once the records are filled.
    std::memset(m_units, 0, sizeof(m_units));
    // Here -1 means no unit; 0 would name a real one.
    m_keyUnits.fill(-1);
    m_waitTurns.fill(0);
    m_actionCounts.fill(0);
    m_simultaneous.fill(0);
    for (RangeLayers& layers : m_layers) {
        std::fill(std::begin(layers.cost), std::end(layers.cost), -1);
        std::memset(layers.mark, 0, sizeof(layers.mark));
        std::memset(layers.stop, 0, sizeof(layers.stop));
    }
    std::memset(m_skillNames.data(), 0, sizeof(m_skillNames));
    // The error_code overload reports failure without a filesystem exception; the stored folder is
    // then empty.
    std::error_code error;
    m_startupFolder = std::filesystem::current_path(error).string();
}

YFQmBattleField::~YFQmBattleField() = default;

// Takes ownership and destroys a grid attached before, so pointers to the old one must not be
// kept.
void YFQmBattleField::AttachGrid(std::unique_ptr<YFQmBattleMapGrid> grid) {
    m_grid = std::move(grid);
}

// Until a database is attached the equipment fields read as 0.
void YFQmBattleField::AttachItemDatabase(std::unique_ptr<YFQmItemDatabase> database) {
    m_items = std::move(database);
}

// The pointer leads into the battle's own array, so writes through it change the battle directly.
YFQmUnitParam* YFQmBattleField::Unit(int unit) {
    return ValidUnit(unit) ? &m_units[unit] : nullptr;
}

const YFQmUnitParam* YFQmBattleField::Unit(int unit) const {
    return ValidUnit(unit) ? &m_units[unit] : nullptr;
}

void YFQmBattleField::SetStageSituation(int terrain, int timeOfDay, int weather) {
    m_terrain = terrain;
    m_weather = weather;
    // Evening favours light (word 1), night favours dark (word 2).
    m_timeOfDay = timeOfDay == 2 ? 1 : timeOfDay == 3 ? 2 : 0;
}

// --- battle start and placement ---

void YFQmBattleField::ResetUnitsForBattle() {
    // Start positions and maximum HP must be set beforehand. Units begin as moved and acted, so
    // none can act until TickStatusCounters frees its group. Key units are cleared at the end, so
    // they have to be chosen after this call.
    for (int i = 0; i < kUnitCount; ++i) {
        YFQmUnitParam& u = m_units[i];
        u.m_hp = u.m_maxHp;
        u.m_mp = 0;
        u.m_x = u.m_startX;
        u.m_y = u.m_startY;
        u.m_moved = 1;
        u.m_acted = 1;
        u.m_guarding = 0;
        u.m_spare143 = 0;
        u.m_hitsTaken = 0;
        u.m_charge = 0;
        u.m_poisoned = 0;
        u.m_poisonTurns = 0;
        // Revival, regeneration and status immunity are not in this list and keep their values
        // from before the battle.
        for (int state : {YFQmUnitParam::kConfusion, YFQmUnitParam::kSleep, YFQmUnitParam::kCharm,
                          YFQmUnitParam::kFear, YFQmUnitParam::kBarrier}) {
            u.m_states[state].m_flag = 0;
            u.m_states[state].m_turns = 0;
        }
        u.m_alive = 1;
        if (u.m_lastStand == 1)
            u.m_lastStandInBattle = 1;
        // Groups are three consecutive slots led by the first: units 6, 7 and 8 get commander 6.
        u.m_commander = static_cast<int16_t>((i / 3) * 3);
        m_waitTurns[i] = 0;
        m_actionCounts[i] = 0;
    }
    m_keyUnits.fill(-1);
    ClearBattleEvents();
}

// Checks neither the index nor the grid; the callers do. A large unit fills a block of 3 by 3
// cells with its position at the low corner.
void YFQmBattleField::PlaceUnit(int unit) {
    YFQmUnitParam& u = m_units[unit];
    u.m_x = u.m_startX;
    u.m_y = u.m_startY;
    const int size = u.m_large ? 3 : 1;
    for (int dx = 0; dx < size; ++dx)
        for (int dy = 0; dy < size; ++dy)
            m_grid->SetUnitAt(u.m_x + dx, u.m_y + dy, unit);
}

void YFQmBattleField::PlaceUnitsOnField() {
    if (!m_grid)
        return;
    // Without clearing, cells from earlier positions would still name their units.
    m_grid->ClearUnits();
    for (int i = 0; i < kUnitCount; ++i)
        if (m_units[i].m_onField)
            PlaceUnit(i);
}

// Unlike PlaceUnitsOnField, this also places units that are not on the field.
void YFQmBattleField::PlaceAllUnits() {
    if (!m_grid)
        return;
    m_grid->ClearUnits();
    for (int i = 0; i < kUnitCount; ++i)
        PlaceUnit(i);
}

// --- turn order ---

int YFQmBattleField::NextActingCommander() {
    // One step of the turn clock, to be called until it returns a commander. If no charge is above
    // 1000, the charges grow by AGL and the result is -1. A commander with AGL 30 reaches 1020
    // after 34 such calls, is chosen by the next and keeps 20. On equal charges the lower slot
    // wins, and charges stand still in a call that chooses someone.
    int best = -1;
    for (int i = 0; i < kUnitCount; ++i) {
        const YFQmUnitParam& u = m_units[i];
        if (u.m_commander != i || u.m_onField != 1 || u.m_charge <= 1000)
            continue;
        if (best < 0 || u.m_charge > m_units[best].m_charge)
            best = i;
    }
    if (best < 0) {
        // When no commander on the field has any AGL the charges would never grow and the caller
        // would wait for ever: then each grows by 1, so they take their turns in slot order.
        bool anyGrows = false;
        for (int i = 0; i < kUnitCount; ++i)
            anyGrows |= m_units[i].m_commander == i && m_units[i].m_onField == 1 && m_units[i].m_agl > 0;
        for (int i = 0; i < kUnitCount; ++i) {
            YFQmUnitParam& u = m_units[i];
            if (u.m_commander == i && u.m_onField == 1) {
                const int growth = anyGrows ? u.m_agl : 1;
                u.m_charge = static_cast<int16_t>(std::clamp(u.m_charge + growth, -32768, 32767));
            }
        }
        return -1;
    }
    // The tick must come before the count below, because it clears m_acted for the units of this
    // group that may act.
    TickStatusCounters(best);
    for (int i = 0; i < kUnitCount; ++i)
        if (m_units[i].m_acted == 0)
            ++m_actionCounts[i];
    m_units[best].m_charge = static_cast<int16_t>(m_units[best].m_charge - 1000);
    return best;
}

// Advances one timed state by a turn. A state set to 3 turns stays flagged for three ticks, and
// the fourth clears it and queues the event. The flag can thus be 1 while the turns are already 0.
// A wearOffEvent of 0 ends the state silently.
void YFQmBattleField::TickTimedState(int unit, int state, int wearOffEvent) {
    YFQmUnitState& s = m_units[unit].m_states[state];
    if (s.m_turns > 0) {
        --s.m_turns;
        s.m_flag = 1;
    } else {
        if (s.m_flag == 1 && wearOffEvent != 0)
            PushBattleEvent(unit, wearOffEvent, 0);
        s.m_flag = 0;
    }
}

// Runs at the start of a group's turn for the units under this commander. Living units on the
// field are freed to act and have their ailments, MP, regeneration and curse handled; dead ones on
// the field only count down to revival.
void YFQmBattleField::TickStatusCounters(int commander) {
    for (int i = 0; i < kUnitCount; ++i) {
        YFQmUnitParam& u = m_units[i];
        if (u.m_commander != commander)
            continue;
        if (u.m_alive && u.m_onField) {
            u.m_moved = 0;
            u.m_acted = 0;
            u.m_guarding = 0;
            TickTimedState(i, YFQmUnitParam::kFear, kFearWoreOff);
            TickTimedState(i, YFQmUnitParam::kConfusion, kConfusionWoreOff);
            TickTimedState(i, YFQmUnitParam::kSleep, kWokeUp);
            // This has to follow the sleep tick and the clearing of the flags above. Poison damage
            // further down may wake the unit, but it has still lost this turn.
            if (u.m_states[YFQmUnitParam::kSleep].m_flag == 1) {
                u.m_moved = 1;
                u.m_acted = 1;
            }
            if (u.m_poisonTurns > 0) {
                --u.m_poisonTurns;
                u.m_poisoned = 1;
                ApplyDamage(i, u.m_poisonDamage);
            } else {
                if (u.m_poisoned == 1)
                    PushBattleEvent(i, kPoisonWoreOff, 0);
                u.m_poisoned = 0;
            }
            TickTimedState(i, YFQmUnitParam::kBarrier, 0);
            YFQmUnitState& immunity = u.m_states[YFQmUnitParam::kStatusImmunity];
            if (immunity.m_turns > 0)
                --immunity.m_turns;
            TickTimedState(i, YFQmUnitParam::kCharm, kCharmWoreOff);

            // MP grows by 1 a turn, or 2 with skill 14, and only for magic-capable or large units.
            if (u.m_magicCapable || u.m_large)
                u.m_mp = static_cast<int16_t>(u.m_mp + (HasSkill(i, 14) ? 2 : 1));
            if (u.m_mp > u.m_maxMp)
                u.m_mp = u.m_maxMp;

            YFQmUnitState& regen = u.m_states[YFQmUnitParam::kRegeneration];
            // The skill or equipment renews a single turn on each tick, so the effect lasts as
            // long as its source does.
            if (HasSkill(i, 3) || ArmorField(i, yf::item_field::kRegeneration) == 1 ||
                AccessoryField(i, yf::item_field::kRegeneration) == 1) {
                regen.m_flag = 1;
                regen.m_turns = 1;
            }
            // A unit that the poison has just killed gets no HP back.
            if (regen.m_turns > 0 && u.m_alive) {
                --regen.m_turns;
                regen.m_flag = 1;
                const int old = u.m_hp;
                u.m_hp = static_cast<int16_t>(std::min(old + 5, static_cast<int>(u.m_maxHp)));
                // The event reports what was really gained: at 98 of 100 HP it is 2, not 5.
                const int gained = old + 5 > u.m_maxHp ? u.m_maxHp - old : 5;
                PushBattleEvent(i, kHpRestored, gained);
            } else {
                regen.m_flag = 0;
            }
            // Must come after the barrier tick, which clears the flag when no turns are left.
            if (HasSkill(i, 4))
                u.m_states[YFQmUnitParam::kBarrier].m_flag = 1;
            const int curse = WeaponField(i, yf::item_field::kCurse);
            if (curse > 0)
                ApplyDamage(i, curse);
        } else if (!u.m_alive && u.m_onField) {
            YFQmUnitState& revival = u.m_states[YFQmUnitParam::kRevival];
            if (revival.m_flag == 1 && revival.m_turns > 0) {
                // ApplyDamage sets 3 turns at death, so the unit returns on the third tick with
                // full HP and no MP. The revival flag is left set here, so a later death starts
                // the count again.
                if (--revival.m_turns == 0) {
                    u.m_alive = 1;
                    u.m_hp = u.m_maxHp;
                    u.m_mp = 0;
                }
            }
        }
    }
}

// --- end of battle and small queries ---

bool YFQmBattleField::CheckBattleEnd(bool* victory) const {
    // Defeat is tested first: a fallen side 1 commander loses the battle even if the victory
    // condition is met at the same moment. victory is written only when the battle is over.
    for (int i = 0; i < kUnitCount; ++i) {
        const YFQmUnitParam& u = m_units[i];
        if (u.m_side == 1 && u.m_commander == i && u.m_onField && !u.m_alive) {
            if (victory)
                *victory = false;
            return true;
        }
    }
    bool over = false;
    switch (m_victoryType) {
    case 0:
        over = std::none_of(std::begin(m_units), std::end(m_units),
                            [](const YFQmUnitParam& u) { return u.m_side == 0 && u.m_alive && u.m_onField; });
        break;
    case 1:
        // Empty key slots hold -1, which IsAlive reports as not alive, so they never block
        // victory. With no key unit set the condition is met at once.
        over = std::none_of(m_keyUnits.begin(), m_keyUnits.end(), [this](int32_t k) { return IsAlive(k); });
        break;
    case 2:
        // Starts as met and is refuted by a living side 1 commander on the field who stands on a
        // cell with escape value 0, or by a missing grid.
        over = true;
        for (int i = 0; i < kUnitCount; ++i) {
            const YFQmUnitParam& u = m_units[i];
            if (u.m_side != 1 || u.m_commander != i || !u.m_alive || !u.m_onField)
                continue;
            if (!m_grid || m_grid->GetEscapeValue(u.m_x, u.m_y) == 0)
                over = false;
        }
        break;
    // SetVictoryCondition also accepts types 3 and 4; with them only the defeat test above ends
    // the battle.
    default:
        break;
    }
    if (over && victory)
        *victory = true;
    return over;
}

// Dead units and units off the field do not hold up the turn, so a group without active members
// counts as done.
bool YFQmBattleField::IsGroupDone(int commander) const {
    for (int i = 0; i < kUnitCount; ++i) {
        const YFQmUnitParam& u = m_units[i];
        if (u.m_commander == commander && u.m_alive && u.m_onField && u.m_acted == 0)
            return false;
    }
    return true;
}

// Returns the lowest slot still to act. The caller must get that unit marked as acted, or the next
// call finds it again.
int YFQmBattleField::FindUncontrolledUnit() const {
    for (int i = 0; i < kUnitCount; ++i)
        if (m_units[i].m_acted == 0 && IsUncontrolled(i))
            return i;
    return -1;
}

// Reads the flags and not the turn counters, since a state in its last turn has 0 turns left but
// still holds.
bool YFQmBattleField::IsUncontrolled(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && (u->m_states[YFQmUnitParam::kConfusion].m_flag == 1 ||
                 u->m_states[YFQmUnitParam::kCharm].m_flag == 1);
}

bool YFQmBattleField::IsAlive(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_alive;
}

bool YFQmBattleField::IsCommander(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_commander == unit;
}

bool YFQmBattleField::IsMagicCapable(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_magicCapable;
}

bool YFQmBattleField::IsActiveOnField(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_onField && u->m_alive;
}

// Guarding ends the unit's turn and lasts until its group's next tick clears it.
void YFQmBattleField::Defend(int unit) {
    YFQmUnitParam* u = Unit(unit);
    if (!u)
        return;
    u->m_guarding = 1;
    u->m_moved = 1;
    u->m_acted = 1;
}

void YFQmBattleField::MarkMovedAndActed(int unit) {
    YFQmUnitParam* u = Unit(unit);
    if (!u)
        return;
    u->m_moved = 1;
    u->m_acted = 1;
}

// --- event queue ---

void YFQmBattleField::ClearBattleEvents() {
    // Code 0 marks a free slot, so a leftover value does no harm.
    for (YFQmBattleEvent& event : m_events) {
        event.m_unit = 0;
        event.m_code = 0;
    }
}

// Takes the first free slot. When the queue is full the event is dropped silently, so events
// should be drained regularly; the code must not be 0.
void YFQmBattleField::PushBattleEvent(int unit, int code, int value) {
    for (YFQmBattleEvent& event : m_events) {
        if (event.m_code == 0) {
            event = {unit, code, value};
            return;
        }
    }
}

bool YFQmBattleField::PopBattleEvent(int* unit, int* code, int* value) {
    if (m_events[0].m_code == 0)
        return false;
    if (unit)
        *unit = m_events[0].m_unit;
    if (code)
        *code = m_events[0].m_code;
    if (value)
        *value = m_events[0].m_value;
    // Moving the rest forward keeps the oldest event in front and the used slots without gaps,
    // which the emptiness test on the first slot relies on.
    std::move(m_events.begin() + 1, m_events.end(), m_events.begin());
    m_events.back().m_code = 0;
    return true;
}

// Types outside 0 to 4 leave the current condition unchanged.
void YFQmBattleField::SetVictoryCondition(int type) {
    if (type >= 0 && type <= 4)
        m_victoryType = type;
}

// --- inventory ---

void YFQmBattleField::AddItem(int number) {
    // Maps an item number to its counter. Consumables come from two ranges: 0 to 7 use the same
    // index, and 100 to 115 become 8 to 23. Numbers in the gaps, such as 57 or 97, change nothing.
    int32_t* counter = nullptr;
    if (number >= 0 && number <= 7)
        counter = &m_consumables[number];
    else if (number >= 10 && number <= 56)
        counter = &m_weapons[number - 10];
    else if (number >= 60 && number <= 75)
        counter = &m_armors[number - 60];
    else if (number >= 80 && number <= 96)
        counter = &m_accessories[number - 80];
    else if (number >= 100 && number <= 115)
        counter = &m_consumables[number - 92];
    else if (number >= 120 && number <= 127)
        counter = &m_jewels[number - 120];
    // One more, at most 99 (a counter at 99 or above, as a save may hold, ends at 99).
    if (counter)
        *counter = *counter >= 99 ? 99 : *counter + 1;
}

int YFQmBattleField::GetJewelExp(int jewel) const {
    return (jewel >= 0 && jewel < 20) ? m_jewelExp[jewel] : 0;
}

// Stores the value unchecked, negative ones included; AwardJewelExperience saturates its sums for
// that reason.
void YFQmBattleField::SetJewelExp(int jewel, int value) {
    if (jewel >= 0 && jewel < 20)
        m_jewelExp[jewel] = value;
}

// Takes the counter index, not the item number: item 100 is counted at index 8. The limits here
// and below are the array sizes, wider than what AddItem fills.
int YFQmBattleField::GetConsumableCount(int index) const {
    return (index >= 0 && index < 30) ? m_consumables[index] : 0;
}
int YFQmBattleField::GetWeaponCount(int index) const {
    return (index >= 0 && index < 100) ? m_weapons[index] : 0;
}
int YFQmBattleField::GetArmorCount(int index) const {
    return (index >= 0 && index < 30) ? m_armors[index] : 0;
}
int YFQmBattleField::GetAccessoryCount(int index) const {
    return (index >= 0 && index < 30) ? m_accessories[index] : 0;
}
int YFQmBattleField::GetJewelCount(int index) const {
    return (index >= 0 && index < 20) ? m_jewels[index] : 0;
}

// --- equipment fields ---

int YFQmBattleField::WeaponField(int unit, int field) const {
    // An invalid unit or a missing database gives 0, so the battle formulas can add the result
    // without a test.
    const YFQmUnitParam* u = Unit(unit);
    return (u && m_items) ? m_items->GetWeaponField(u->m_weapon, field) : 0;
}

int YFQmBattleField::ArmorField(int unit, int field) const {
    const YFQmUnitParam* u = Unit(unit);
    return (u && m_items) ? m_items->GetArmorField(u->m_armor, field) : 0;
}

int YFQmBattleField::AccessoryField(int unit, int field) const {
    const YFQmUnitParam* u = Unit(unit);
    return (u && m_items) ? m_items->GetAccessoryField(u->m_accessory, field) : 0;
}

int YFQmBattleField::EquipmentSum(int unit, int field) const {
    return WeaponField(unit, field) + ArmorField(unit, field) + AccessoryField(unit, field);
}

// The stored commander is checked as well as the unit, so a result other than -1 can be used as an
// index.
int YFQmBattleField::CommanderOf(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return (u && ValidUnit(u->m_commander)) ? u->m_commander : -1;
}
