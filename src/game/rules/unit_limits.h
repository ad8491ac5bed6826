#pragma once
#include "game/rules/unit_param.h"

// The caps that SetParam puts on a unit record's values (after its clamp to 0..999) and the sizes
// of the tables that a record's codes name. datakit writes parameter files within them; a record
// read from a parameter file, a unit set or a save may hold any value, codes outside their tables
// included: every reader of a code answers for one outside its table (0, null, an empty name).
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
// Table sizes: the numbers of their entries lie below them.
inline constexpr int kWeapons = 100;
inline constexpr int kArmours = 30;
inline constexpr int kAccessories = 30;
inline constexpr int kJewels = 20;
inline constexpr int kSpells = 20; // spell 0 marks an empty slot
inline constexpr int kSkills = 17; // skill 0 marks an empty slot

} // namespace yf::unit_limits
