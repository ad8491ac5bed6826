#pragma once
#include <cstdint>
#include <string_view>

// The game's small enumerations; their codes travel as plain integers through unit records,
// item fields and the battle state.
enum YFQmWeather : int32_t { kWeatherIndoor = 0, kWeatherFine = 1, kWeatherRain = 2 };
enum YFQmTimeOfDay : int32_t { kTimeMorning = 0, kTimeDaytime = 1, kTimeEvening = 2, kTimeNight = 3 };
enum YFQmTerrain : int32_t { kTerrainIndoor = 0, kTerrainPlain = 1, kTerrainSteep = 2 };
// Light and dark, fire and water, wind and ground are opposed: their codes add up to 7.
enum YFQmAttribute : int32_t {
    kAttributeNone = 0,
    kAttributeLight = 1,
    kAttributeFire = 2,
    kAttributeWind = 3,
    kAttributeGround = 4,
    kAttributeWater = 5,
    kAttributeDark = 6,
};
// Class 2 has no key.
enum YFQmUnitClass : int32_t {
    kClassSoldier = 0,
    kClassGunner = 1,
    kClassUnnamed = 2,
    kClassKnight = 3,
    kClassDragon = 4
};
enum YFQmWeaponKind : int32_t {
    kWeaponKindNone = 0,
    kWeaponKindSword = 1,
    kWeaponKindKatana = 2,
    kWeaponKindAxe = 3,
    kWeaponKindGun = 4,
    kWeaponKindRod = 5,
};
enum YFQmArmorKind : int32_t { kArmorKindLight = 0, kArmorKindHeavy = 1 };

namespace yf {

// The stage words of the battle script ("indoor", "fine", "rain"; "morning", "daytime",
// "evening", "night"; "indoor", "plain", "steep") as codes; -1 for any other word.
int32_t WeatherFromWord(std::string_view word);
int32_t TimeOfDayFromWord(std::string_view word);
int32_t TerrainFromWord(std::string_view word);

} // namespace yf
