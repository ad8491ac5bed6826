// Parameter access to the unit records, the unit set and the start-up test units.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_limits.h"
#include "io/binary_archive.h"

namespace {

using namespace yf::unit_limits;

// The 16-bit field of a parameter kind and its cap after the 0..999 clamp (-1: none).
struct ParamKind {
    int kind;
    size_t offset;
    int cap;
};

// Works only for int16_t members: Field16 reads and writes two bytes at the offset and cannot
// check the member's type, so a byte flag listed here would also change its neighbour.
#define YF_PARAM(kind, member, cap)                                                                          \
    { kind, offsetof(YFQmUnitParam, member), cap }
// Rows are found by number, so their order and the gaps do not matter. The stat kinds name the
// working values, m_str and not m_baseStr, so SetParam leaves the base stats alone. No number here
// is also used in FlagByte: GetParam on a flag kind such as 30 gives -1.
constexpr ParamKind kParamKinds[] = {
    YF_PARAM(1, m_hp, kHp),
    YF_PARAM(2, m_maxHp, kHp),
    YF_PARAM(3, m_mp, kMpSet),
    YF_PARAM(4, m_maxMp, -1),
    YF_PARAM(5, m_str, kStat),
    YF_PARAM(7, m_def, kStat),
    YF_PARAM(11, m_agl, kStat),
    YF_PARAM(13, m_mag, kStat),
    YF_PARAM(17, m_mov, kMov),
    YF_PARAM(19, m_comLv, kComLv),
    YF_PARAM(22, m_attribute, -1),
    YF_PARAM(24, m_startX, -1),
    YF_PARAM(25, m_startY, -1),
    YF_PARAM(26, m_x, -1),
    YF_PARAM(27, m_y, -1),
    YF_PARAM(28, m_charge, -1),
    YF_PARAM(29, m_commander, -1),
    YF_PARAM(40, m_expValue, -1),
    YF_PARAM(43, m_poisonDamage, -1),
    YF_PARAM(44, m_poisonTurns, -1),
    YF_PARAM(53, m_hitsTaken, -1),
    YF_PARAM(54, m_favouredStat, -1),
    YF_PARAM(55, m_class, -1),
    YF_PARAM(60, m_weapon, -1),
    YF_PARAM(61, m_armor, -1),
    YF_PARAM(62, m_accessory, -1),
    YF_PARAM(63, m_jewel, -1),
    YF_PARAM(68, m_weaponKind, kWeaponKind),
};
#undef YF_PARAM

// Null for a kind without a row; GetParam turns that into -1 and SetParam into a call that stores
// nothing.
const ParamKind* FindKind(int kind) {
    for (const ParamKind& entry : kParamKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

int16_t* Field16(YFQmUnitParam& unit, size_t offset) {
    return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(&unit) + offset);
}

const int16_t* Field16(const YFQmUnitParam& unit, size_t offset) {
    return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(&unit) + offset);
}

// Flag bytes by kind; an unlisted kind reads as 1.
const uint8_t* FlagByte(const YFQmUnitParam& u, int kind) {
    switch (kind) {
    case 30:
        return &u.m_large;
    case 31:
        return &u.m_side;
    case 32:
        return &u.m_alive;
    case 33:
        return &u.m_onField;
    case 36:
        return &u.m_magicCapable;
    case 38:
        return &u.m_lastStand;
    // The state kinds look at the flag alone. Turns left in m_turns do not count here, whereas
    // IsAilmentImmune accepts either.
    case 39:
        return &u.m_states[YFQmUnitParam::kRevival].m_flag;
    case 42:
        return &u.m_poisoned;
    case 45:
        return &u.m_states[YFQmUnitParam::kFear].m_flag;
    case 46:
        return &u.m_states[YFQmUnitParam::kSleep].m_flag;
    case 47:
        return &u.m_states[YFQmUnitParam::kCharm].m_flag;
    case 48:
        return &u.m_states[YFQmUnitParam::kConfusion].m_flag;
    case 49:
        return &u.m_states[YFQmUnitParam::kStatusImmunity].m_flag;
    case 50:
        return &u.m_lastStandInBattle;
    case 51:
        return &u.m_states[YFQmUnitParam::kRegeneration].m_flag;
    case 52:
        return &u.m_states[YFQmUnitParam::kBarrier].m_flag;
    default:
        return nullptr;
    }
}

// "猫耳%2d号"
constexpr const char kTestUnitName[] = "\x94L\x8E\xA8%2d\x8D\x86";

} // namespace

int YFQmBattleField::GetParam(int unit, int kind) const {
    const YFQmUnitParam* u = Unit(unit);
    const ParamKind* entry = FindKind(kind);
    if (!u || !entry)
        return -1;
    // The field is signed and SetUnitParam stores records unclamped, so -1 may also be the stored
    // value, not just a sign of a missing unit or kind.
    return *Field16(*u, entry->offset);
}

int YFQmBattleField::SetParam(int unit, int kind, int value) {
    // Clamped before the lookups, so a call that stores nothing still returns a value in 0..999:
    // -5 gives 0 and 1200 gives 999.
    value = std::clamp(value, 0, kSetParamMax);
    const ParamKind* entry = FindKind(kind);
    YFQmUnitParam* u = Unit(unit);
    if (!entry || !u)
        return value;
    // The kind's cap comes on top of the clamp: 600 for kind 1 is stored and returned as 500. Each
    // kind is limited by itself; HP is not compared with the unit's own m_maxHp.
    if (entry->cap >= 0)
        value = std::min(value, entry->cap);
    *Field16(*u, entry->offset) = static_cast<int16_t>(value);
    // Placing a start cell moves the unit there.
    if (kind == 24)
        u->m_x = static_cast<int16_t>(value);
    // The link runs one way: kinds 26 and 27 move the unit and leave its start cell as it was.
    if (kind == 25)
        u->m_y = static_cast<int16_t>(value);
    return value;
}

bool YFQmBattleField::GetParamFlag(int unit, int kind) const {
    const YFQmUnitParam* u = Unit(unit);
    // A missing unit answers false, but a kind that FlagByte does not list answers true, so a
    // wrong kind number looks like a set flag.
    if (!u)
        return false;
    const uint8_t* flag = FlagByte(*u, kind);
    return flag ? *flag != 0 : true;
}

void YFQmBattleField::GetUnitName(int unit, char* buffer) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u || !buffer)
        return;
    // A stored name may fill its 20 bytes without a terminator, so at most 19 are taken and one is
    // added. The caller's buffer needs room for 20 bytes; it stays untouched when the unit is
    // missing.
    const size_t length = strnlen(u->m_name, YFQmUnitParam::kNameSize - 1);
    std::memcpy(buffer, u->m_name, length);
    buffer[length] = '\0';
}

bool YFQmBattleField::HasMoved(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_moved;
}

bool YFQmBattleField::HasActed(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_acted;
}

// False also for a missing unit, so false alone does not prove that the unit is an enemy.
bool YFQmBattleField::IsAlly(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    return u && u->m_side;
}

bool YFQmBattleField::GetUnitParam(int unit, YFQmUnitParam* record) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u || !record)
        return false;
    std::memcpy(record, u, sizeof(YFQmUnitParam));
    return true;
}

bool YFQmBattleField::SetUnitParam(int unit, const YFQmUnitParam& record) {
    YFQmUnitParam* u = Unit(unit);
    if (!u)
        return false;
    // The position stays with the slot: the start and current cells are kept aside because the
    // copy overwrites the whole record, then put back. The other values arrive without SetParam's
    // clamp and caps.
    const int16_t startX = u->m_startX, startY = u->m_startY, x = u->m_x, y = u->m_y;
    std::memcpy(u, &record, sizeof(YFQmUnitParam));
    u->m_startX = startX;
    u->m_startY = startY;
    u->m_x = x;
    u->m_y = y;
    return true;
}

int32_t YFQmBattleField::SerializeUnitSet(YFBinaryArchive& archive) {
    archive.SerializeTag("QMPARAM");
    // After the tag the records follow in slot order as raw bytes with no count before them, so
    // the number of slots and the record size are part of the format.
    if (archive.IsStoring()) {
        for (YFQmUnitParam& unit : m_units)
            archive.SerializeBytes(&unit, static_cast<int32_t>(sizeof(YFQmUnitParam)));
        return 1;
    }
    // A set cut short throws with the records read before the damage changed.
    for (YFQmUnitParam& unit : m_units)
        archive.SerializeBytes(&unit, static_cast<int32_t>(sizeof(YFQmUnitParam)));
    return 1;
}

int YFQmBattleField::GetActionCount(int unit) const {
    return ValidUnit(unit) ? m_actionCounts[unit] : 0;
}

int YFQmBattleField::GetWaitTurns(int unit) const {
    return ValidUnit(unit) ? m_waitTurns[unit] : 0;
}

// Turns outside 0..100 are refused, not clamped, and the earlier wait stays.
void YFQmBattleField::SetWaitTurns(int unit, int turns) {
    // Slot 0 counts the battle's turns and is never made to wait.
    if (unit < 1 || unit >= kUnitCount || turns < 0 || turns > 100)
        return;
    m_waitTurns[unit] = turns;
}

void YFQmBattleField::SetKeyman(int slot, int unit) {
    if (slot < 0 || slot >= kKeyUnitCount)
        return;
    // An invalid unit empties the key slot to -1, which is also what GetKeyman gives for a slot
    // out of range.
    m_keyUnits[slot] = ValidUnit(unit) ? unit : -1;
}

int YFQmBattleField::GetKeyman(int slot) const {
    return (slot >= 0 && slot < kKeyUnitCount) ? m_keyUnits[slot] : -1;
}

bool YFQmBattleField::HasEquipmentProperty(int unit, int field) const {
    if (!ValidUnit(unit))
        return false;
    // For 11, 12, 23 and 24 a 1 on either piece is enough. For 17..21 neither piece may give -1,
    // and a 1 in field 12 of either piece switches the property off: with 0 in each field the
    // answer is true, with field 12 of the armour at 1 it is false.
    switch (field) {
    case 11:
    case 12:
    case 23:
    case 24:
        return ArmorField(unit, field) == 1 || AccessoryField(unit, field) == 1;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return ArmorField(unit, field) != -1 && AccessoryField(unit, field) != -1 &&
               ArmorField(unit, 12) != 1 && AccessoryField(unit, 12) != 1;
    default:
        return false;
    }
}

bool YFQmBattleField::IsAilmentImmune(int unit) const {
    const YFQmUnitParam* u = Unit(unit);
    if (!u || !u->m_alive)
        return false;
    // The state protects by its flag or by turns left, and a nonzero field 12 on any of the three
    // pieces does so without it. A dead unit has already been answered with false.
    const YFQmUnitState& immunity = u->m_states[YFQmUnitParam::kStatusImmunity];
    return immunity.m_flag == 1 || immunity.m_turns > 0 || WeaponField(unit, 12) != 0 ||
           AccessoryField(unit, 12) != 0 || ArmorField(unit, 12) != 0;
}

void YFQmBattleField::FillTestUnits() {
    for (int i = 0; i < kUnitCount; ++i) {
        YFQmUnitParam& u = m_units[i];
        // Cleared first, so fields not set below are 0: m_mp stays 0 although m_maxMp is 5, and
        // the equipment, spell and skill codes are 0 too.
        std::memset(&u, 0, sizeof(u));
        // For a slot below 100 the name takes 8 bytes and a terminator, well inside the 20; %2d
        // pads a single digit to keep the width.
        std::snprintf(u.m_name, sizeof(u.m_name), kTestUnitName, i);
        std::strcpy(u.m_unitType, "sol1");
        u.m_maxHp = u.m_hp = 30;
        u.m_maxMp = 5;
        // Integer division makes every 4096 of the draw one point: a draw of 10000 adds 2, giving
        // STR 14. The draws run STR, DEF, AGL, MOV for each slot; another order or number of draws
        // changes the values that follow.
        u.m_str = u.m_baseStr = static_cast<int16_t>(12 + yf::GameRandom().Next() / 4096);
        u.m_def = u.m_baseDef = static_cast<int16_t>(8 + yf::GameRandom().Next() / 4096);
        u.m_agl = u.m_baseAgl = static_cast<int16_t>(10 + yf::GameRandom().Next() / 4096);
        u.m_mag = u.m_baseMag = 10;
        u.m_mov = u.m_baseMov = static_cast<int16_t>(2 + yf::GameRandom().Next() / 8192);
        u.m_comLv = u.m_baseComLv = 1;
        const bool player = i < 18;
        // Slots 0..17 stand at x 7..24 on row 3, and slot 18 starts again at x 7 on row 28, so the
        // two sides line up.
        u.m_startX = u.m_x = static_cast<int16_t>(player ? i + 7 : i - 11);
        u.m_startY = u.m_y = static_cast<int16_t>(player ? 3 : 28);
        u.m_side = player ? 1 : 0;
        u.m_alive = 1;
        // Groups of three led by their first slot: 7 / 3 is 2, times 3 is 6, so slots 6, 7 and 8
        // have commander 6.
        u.m_commander = static_cast<int16_t>((i / 3) * 3);
        // Both targets are the first slot of the other side.
        u.m_targetUnit = u.m_secondTarget = static_cast<int16_t>(player ? 18 : 0);
        u.m_magicCapable = 1;
        std::memset(u.m_options, 1, sizeof(u.m_options));
        u.m_expValue = 100;
        u.m_poisonDamage = 3;
        u.m_moved = 1;
        u.m_acted = 1;
        // Set for commanders only, the slots that hold their own number: 6 gets it, 7 and 8 do
        // not.
        u.m_lastStand = u.m_lastStandInBattle = (u.m_commander == i) ? 1 : 0;
    }
    // Of the field's other data only the consumables are reset; wait turns, action counts and key
    // units keep their values.
    std::memset(m_consumables, 0, sizeof(m_consumables));
}
