#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

// One timed state of a unit: a flag and the turns it has left.
struct YFQmUnitState {
    uint8_t m_flag;
    uint8_t m_pad;
    int16_t m_turns;
};

// The 226-byte record of one unit: the body of parameter files, unit sets and params-stock
// entries, and the unit's working state in a battle. Stored and loaded byte for byte
// (little-endian); every byte, padding included, is a member so that files round-trip.
struct YFQmUnitParam {
    static constexpr int kNameSize = 20;
    static constexpr int kStateCount = 8;
    // State order in the record.
    enum State { kConfusion = 0, kSleep, kCharm, kFear, kRevival, kRegeneration, kBarrier, kStatusImmunity };

    char m_name[kNameSize];     // Shift-JIS display name
    char m_unitType[kNameSize]; // unit-type code, e.g. "sol1"
    int16_t m_maxHp;
    int16_t m_maxMp;
    int16_t m_hp;
    int16_t m_mp;
    int16_t m_baseStr;
    int16_t m_baseDef;
    int16_t m_str;
    int16_t m_def;
    int16_t m_baseAgl;
    int16_t m_agl;
    int16_t m_baseMag;
    int16_t m_baseMov;
    int16_t m_baseComLv;
    int16_t m_mag;
    int16_t m_mov;
    int16_t m_comLv;
    int16_t m_baseAttribute;
    int16_t m_attribute;
    int16_t m_startX;
    int16_t m_startY;
    int16_t m_x;
    int16_t m_y;
    uint8_t m_large; // covers 3 x 3 cells from (x, y) and flies
    uint8_t m_side;  // 1 player's side, 0 enemy side
    uint8_t m_alive;
    uint8_t m_onField;
    int16_t m_commander; // slot of the unit's commander; a commander holds its own slot
    int16_t m_expValue;  // experience this unit gives when it dies
    uint8_t m_magicCapable;
    uint8_t m_options[20]; // carried unchanged
    uint8_t m_pad113;
    int16_t m_spells[10];
    uint8_t m_lastStand;
    uint8_t m_lastStandInBattle;
    int16_t m_charge; // turn-order counter
    int16_t m_class;
    int16_t m_weaponKind;
    uint8_t m_guarding;
    uint8_t m_spare143;
    int16_t m_hitsTaken;
    int16_t m_favouredStat; // 0 STR, 1 DEF, 2 AGL, 3 MAG
    uint8_t m_poisoned;
    uint8_t m_pad149;
    int16_t m_poisonTurns;
    int16_t m_poisonDamage;
    YFQmUnitState m_states[kStateCount];
    uint8_t m_spare186[2];
    uint8_t m_moved;
    uint8_t m_acted;
    int16_t m_spare190;
    int16_t m_targetUnit;
    int16_t m_secondTarget;
    int16_t m_behaviour;
    int16_t m_weapon;
    int16_t m_armor;
    int16_t m_accessory;
    int16_t m_jewel;
    int16_t m_skills[5];
    int16_t m_flyingMovement;
    uint8_t m_spare218[4];
    int16_t m_dropItem;
    int16_t m_dropChance;
};

static_assert(std::endian::native == std::endian::little, "unit records are stored as they lie in memory");
static_assert(sizeof(YFQmUnitParam) == 226);
static_assert(offsetof(YFQmUnitParam, m_maxHp) == 40);
static_assert(offsetof(YFQmUnitParam, m_large) == 84);
static_assert(offsetof(YFQmUnitParam, m_commander) == 88);
static_assert(offsetof(YFQmUnitParam, m_options) == 93);
static_assert(offsetof(YFQmUnitParam, m_spells) == 114);
static_assert(offsetof(YFQmUnitParam, m_lastStand) == 134);
static_assert(offsetof(YFQmUnitParam, m_charge) == 136);
static_assert(offsetof(YFQmUnitParam, m_guarding) == 142);
static_assert(offsetof(YFQmUnitParam, m_poisoned) == 148);
static_assert(offsetof(YFQmUnitParam, m_states) == 154);
static_assert(offsetof(YFQmUnitParam, m_moved) == 188);
static_assert(offsetof(YFQmUnitParam, m_targetUnit) == 192);
static_assert(offsetof(YFQmUnitParam, m_weapon) == 198);
static_assert(offsetof(YFQmUnitParam, m_skills) == 206);
static_assert(offsetof(YFQmUnitParam, m_flyingMovement) == 216);
static_assert(offsetof(YFQmUnitParam, m_dropItem) == 222);
static_assert(offsetof(YFQmUnitParam, m_dropChance) == 224);
