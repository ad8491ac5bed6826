#pragma once
#include "game/rules/unit_param.h"

// How far each value of a unit record reaches in play. SetParam stores at most these (its clamp to
// 0..999, then the cap of the kind), the jewel level-ups stop below them, the party windows pick
// from the item, spell and skill tables, and datakit writes parameter files within them. A save
// is checked against the same numbers, so that every record the game can hold loads again.
namespace yf::unit_limits {

inline constexpr int kSetParamMax = 999; // SetParam's clamp before the kind's cap
inline constexpr int kHp = 500;          // HP and max HP (kinds 1 and 2), whatever the other holds
inline constexpr int kMpSet = 5;         // MP through SetParam (kind 3)
inline constexpr int kMaxMp = 999;       // max MP (kind 4 has no cap of its own); MP regenerates,
                                         // levels up and is read from parameter files up to it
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
inline constexpr int kUnitSlots = 36;

} // namespace yf::unit_limits

namespace yf {

// True when every value of the record that play sets or reads as an index lies where play can put
// it: HP and max HP 0..500 each (HP above max HP included: SetParam caps HP alone), MP and max MP
// 0..999, STR, DEF, AGL and MAG 0..80, MOV 0..20, COM-LV 0..30 (and their base values alike),
// attribute, class and weapon kind within their codes, weapon, armour, accessory, jewel, spells and
// skills within their tables, the commander a slot 0..35, and name and unit type each ending inside
// its 20 bytes.
bool UnitRecordInPlayRange(const YFQmUnitParam& record);

} // namespace yf
