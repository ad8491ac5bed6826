#pragma once
#include <cstdint>
#include <string>

#include "game/data/game_enums.h"

class YFQmBattleField;

// The display texts and keys of the enumerations and the one-line stat texts of items that the
// status, equipment and shop screens show. Texts are Shift-JIS. Operations that read units or
// items take the battle field (and reach the item database through it); without either they
// give -1. Text operations write into *out only on success.
class YFQmParamTexts {
public:
    // "敵の全滅": the victory condition until the battle script sets its own.
    static const char* const kDefaultVictoryConditionText;

    // Display texts of the stage codes; "その他" for a code outside the enumeration.
    static void GetWeatherText(int32_t weather, std::string* out);
    static void GetTimeOfDayText(int32_t timeOfDay, std::string* out);
    static void GetTerrainText(int32_t terrain, std::string* out);

    // 1 with *out = code for an attribute 0..6, else -1.
    static int32_t ValidateAttribute(int32_t code, int32_t* out);
    // Field 8 of weapon 0..99 / armour 0..29 (a missing item reads 0), validated.
    static int32_t GetWeaponAttribute(const YFQmBattleField* field, int32_t weapon, int32_t* out);
    static int32_t GetArmorAttribute(const YFQmBattleField* field, int32_t armour, int32_t* out);
    // The attribute of the unit's weapon / the unit's defence attribute; -1 for a unit outside 0..35.
    static int32_t GetUnitWeaponAttribute(const YFQmBattleField* field, int32_t unit, int32_t* out);
    static int32_t GetUnitDefenceAttribute(const YFQmBattleField* field, int32_t unit, int32_t* out);
    static bool IsOpposedAttribute(int32_t a, int32_t b);
    static bool IsSameAttribute(int32_t a, int32_t b);
    // Display text ("光") / key ("light") of attribute 0..6; false for other codes.
    static bool GetAttributeDisplayText(int32_t code, std::string* out);
    static bool GetAttributeName(int32_t code, std::string* out);

    // Keys: the unit's class (-1 outside 0..4), the unit's weapon kind, a weapon's kind (-1
    // outside 0..5), an armour's kind ("light_armor" 0, "heavy_armor" 1, else -1).
    static int32_t GetUnitClassName(const YFQmBattleField* field, int32_t unit, std::string* out);
    static int32_t GetUnitWeaponKindName(const YFQmBattleField* field, int32_t unit, std::string* out);
    static int32_t GetWeaponKindName(const YFQmBattleField* field, int32_t weapon, std::string* out);
    static int32_t GetArmorKindName(const YFQmBattleField* field, int32_t armour, std::string* out);

    // Stat texts such as "STR12/H90%/C5%" or "STR+3DEF+-2".
    static int32_t BuildWeaponStatText(const YFQmBattleField* field, int32_t weapon, std::string* out);
    static int32_t BuildArmorStatText(const YFQmBattleField* field, int32_t armour, std::string* out);
    static int32_t BuildAccessoryStatText(const YFQmBattleField* field, int32_t accessory, std::string* out);
    // Effect text of consumable 0..7; -1 for another number.
    static int32_t GetConsumableEffectText(int32_t consumable, std::string* out);
};
