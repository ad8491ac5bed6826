#pragma once
#include <cstdint>

// The master table of every item: consumables, weapons, armour, jewels, accessories and scrolls.
// Each entry has a name (and for the long records a second text, the brand) and forty 16-bit
// fields whose meaning depends on the category. Built once by Fill; every accessor answers 0
// (or copies nothing) for an index or field outside its range.
class YFQmItemDatabase {
public:
    static constexpr int kFieldCount = 40;
    static constexpr int kNameSize = 30;
    static constexpr int kConsumableCount = 30;
    static constexpr int kWeaponCount = 100;
    static constexpr int kArmorCount = 30;
    static constexpr int kJewelCount = 20;
    static constexpr int kAccessoryCount = 30;
    static constexpr int kScrollCount = 30;

    struct ShortRecord {
        char m_name[kNameSize];
        int16_t m_fields[kFieldCount];
    };
    struct LongRecord {
        char m_name[kNameSize];
        char m_brand[kNameSize];
        int16_t m_fields[kFieldCount];
    };

    enum Category { kConsumable, kWeapon, kArmor, kJewel, kAccessory, kScroll };

    YFQmItemDatabase(); // all tables zeroed

    // Builds all tables from the game's content.
    void Fill();

    void GetConsumableName(int index, char* buffer) const;
    int GetConsumableField(int index, int field) const;
    void GetWeaponName(int index, char* buffer) const;
    void GetWeaponBrand(int index, char* buffer) const;
    int GetWeaponField(int index, int field) const;
    int GetWeaponKind(int index) const; // field 29
    void GetArmorName(int index, char* buffer) const;
    void GetArmorBrand(int index, char* buffer) const;
    int GetArmorField(int index, int field) const;
    void GetAccessoryName(int index, char* buffer) const;
    int GetAccessoryField(int index, int field) const;
    void GetJewelName(int index, char* buffer) const;
    int GetJewelField(int index, int field) const;
    int GetScrollField(int index, int field) const;

    // Changes one field, for the developer tools and test fixtures; out of range does nothing.
    void SetField(Category category, int index, int field, int value);

private:
    ShortRecord m_consumables[kConsumableCount];
    LongRecord m_weapons[kWeaponCount];
    LongRecord m_armors[kArmorCount];
    ShortRecord m_jewels[kJewelCount];
    LongRecord m_accessories[kAccessoryCount];
    LongRecord m_scrolls[kScrollCount];
};

// Item field numbers as the rules read them.
namespace yf::item_field {
constexpr int kHpHealed = 0; // consumable; jewel: max HP growth
constexpr int kStr = 2;      // weapon: attack power / ranged damage
constexpr int kDef = 3;
constexpr int kAgl = 4;
constexpr int kMag = 5;
constexpr int kMov = 6;
constexpr int kComLv = 7;
constexpr int kAttribute = 8;
constexpr int kAntiDragon = 9;
constexpr int kLastStand = 11;
constexpr int kAilmentImmune = 12;
constexpr int kCritical = 13;
constexpr int kHitRate = 14;
constexpr int kRange = 15;
constexpr int kTeleport = 16;
constexpr int kPoison = 17;
constexpr int kFear = 18;
constexpr int kSleep = 19;
constexpr int kCharm = 20;
constexpr int kConfusion = 21;
constexpr int kArmorKind = 22;
constexpr int kRegeneration = 23;
constexpr int kReflect = 24;
constexpr int kPrice = 25;
constexpr int kCurse = 26;
constexpr int kExpPerLevel = 27;
constexpr int kSkillTaught = 28;
constexpr int kWeaponKind = 29;
constexpr int kScrollIndex = 30;
} // namespace yf::item_field
