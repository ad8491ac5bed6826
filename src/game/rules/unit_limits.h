#pragma once
#include "game/rules/unit_param.h"

// The caps that SetParam puts on a unit record's values (after its clamp to 0..999) and the sizes
// of the tables that a record's codes name. datakit writes parameter files within the caps; a
// record's other values (parameter files, the battle's write-back, saves) may lie beyond them.
namespace yf::unit_limits {

inline constexpr int kSetParamMax = 999; // SetParam's clamp before the kind's cap
inline constexpr int kHp = 500;          // HP and max HP (kinds 1 and 2)
inline constexpr int kMpSet = 5;         // MP through SetParam (kind 3)
inline constexpr int kMaxMp = 999;       // max MP (kind 4 has no cap of its own)
inline constexpr int kStat = 80;         // STR, DEF, AGL and MAG (kinds 5, 7, 11, 13)
inline constexpr int kMov = 20;          // kind 17
inline constexpr int kComLv = 30;        // kind 19
inline constexpr int kWeaponKind = 5;    // kind 68: YFQmWeaponKind
inline constexpr int kAttribute = 6;     // YFQmAttribute
inline constexpr int kClass = 4;         // YFQmUnitClass
// Table sizes: a record's number lies below them.
inline constexpr int kWeapons = 100;
inline constexpr int kArmours = 30;
inline constexpr int kAccessories = 30;
inline constexpr int kJewels = 20;
inline constexpr int kSpells = 20; // spell 0 marks an empty slot
inline constexpr int kSkills = 17; // skill 0 marks an empty slot

} // namespace yf::unit_limits

namespace yf {

// True when every code of the record names an entry of its table: weapon 0..99, armour and
// accessory 0..29, jewel 0..19, the ten spells 0..19, the five skills 0..16, attribute 0..6, class
// 0..4 and weapon kind 0..5. Parameter files and saves are refused for a record that fails it, so
// that no code outside its table reaches a battle, a screen or a save; every other value of a
// record (HP, MP, stats beyond the setters' caps, negative values, cells, counters, a name that
// fills its 20 bytes) is kept as read.
bool UnitRecordCodesInTables(const YFQmUnitParam& record);

} // namespace yf
