/*
 * Builds the item tables in memory and answers lookups by index and field number. The constructor
 * zeroes everything, then Fill writes placeholders, lays the entries from the item tables over
 * them and makes the last corrections. That order matters, because each step overwrites values of
 * the one before. The accessors check their ranges and read the finished records, while SetField
 * can change a single value afterwards.
 */
#include "game/data/item_database.h"

#include <cstring>
#include <span>
#include <type_traits>

#include "game/data/item_tables.h"

namespace {

// Copies a stored name with its terminator; the last byte of the field always ends it.
void CopyName(const char (&name)[YFQmItemDatabase::kNameSize], char* buffer) {
    // The buffer must hold kNameSize bytes: at most 29 are copied, then the terminator.
    const size_t length = strnlen(name, YFQmItemDatabase::kNameSize - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
}

// Clearing the field first keeps byte 29 zero, so a text of 30 bytes or more is cut to 29 and
// still ends properly.
void SetName(char (&name)[YFQmItemDatabase::kNameSize], const char* text) {
    std::memset(name, 0, sizeof(name));
    std::strncpy(name, text, sizeof(name) - 1);
}

bool ValidField(int field) {
    return field >= 0 && field < YFQmItemDatabase::kFieldCount;
}

// Entries may come in any order and leave gaps; an index without an entry keeps its placeholder.
// If two entries share an index, the later one wins for the name and the fields it lists, and
// other fields of the first remain.
template <typename Record>
void Build(Record* table, int count, std::span<const yf::items::ItemEntry> entries) {
    for (const yf::items::ItemEntry& entry : entries) {
        // An entry outside the table is dropped whole, so it cannot write past the array.
        if (entry.index < 0 || entry.index >= count)
            continue;
        Record& record = table[entry.index];
        SetName(record.m_name, entry.name);
        // Decided at compile time, since ShortRecord has no m_brand and the line would not compile
        // for it.
        if constexpr (std::is_same_v<Record, YFQmItemDatabase::LongRecord>) {
            SetName(record.m_brand, entry.brand != nullptr ? entry.brand : yf::items::kNoBrand);
        }
        // Only the pair 0, 0 is skipped. A zero for another field still counts: {15, 0} changes a
        // weapon's placeholder range from 1 to 0.
        for (const yf::items::ItemField& field : entry.fields) {
            // Unused slots of the list are all zero: field 0 with value 0 changes nothing that
            // the placeholder step did not already set to 0.
            if (field.field == 0 && field.value == 0)
                continue;
            if (ValidField(field.field))
                record.m_fields[field.field] = field.value;
        }
    }
}

} // namespace

YFQmItemDatabase::YFQmItemDatabase() {
    // Clearing by memset works because the records hold nothing but char and int16_t arrays. Until
    // Fill runs, names are empty and fields 0.
    std::memset(m_consumables, 0, sizeof(m_consumables));
    std::memset(m_weapons, 0, sizeof(m_weapons));
    std::memset(m_armors, 0, sizeof(m_armors));
    std::memset(m_jewels, 0, sizeof(m_jewels));
    std::memset(m_accessories, 0, sizeof(m_accessories));
    std::memset(m_scrolls, 0, sizeof(m_scrolls));
}

void YFQmItemDatabase::Fill() {
    using namespace yf::item_field;
    for (ShortRecord& record : m_consumables) {
        std::memset(&record, 0, sizeof(record));
        SetName(record.m_name, yf::items::kPlaceholderName);
    }
    for (LongRecord& record : m_scrolls) {
        std::memset(&record, 0, sizeof(record));
        SetName(record.m_name, yf::items::kPlaceholderName);
    }
    // A weapon entry need list only what differs: one that sets just kStr to 9 keeps critical 2,
    // hit rate 120 and range 1.
    for (LongRecord& record : m_weapons) {
        std::memset(&record, 0, sizeof(record));
        SetName(record.m_name, yf::items::kPlaceholderName);
        record.m_fields[kStr] = 2;
        record.m_fields[kCritical] = 2;
        record.m_fields[kHitRate] = 120;
        record.m_fields[kRange] = 1;
    }
    // Armour, accessories and jewels are not cleared here; the zeros under their placeholders come
    // from the constructor.
    for (LongRecord& record : m_armors) {
        SetName(record.m_name, yf::items::kPlaceholderName);
        record.m_fields[kDef] = 2;
    }
    for (LongRecord& record : m_accessories)
        SetName(record.m_name, yf::items::kPlaceholderName);
    for (ShortRecord& record : m_jewels)
        SetName(record.m_name, yf::items::kPlaceholderName);

    Build(m_consumables, kConsumableCount, yf::items::Consumables());
    Build(m_scrolls, kScrollCount, yf::items::Scrolls());
    // Runs after Build, so each scroll's own index replaces any value its entry gave for this
    // field.
    for (int i = 0; i < kScrollCount; ++i)
        m_scrolls[i].m_fields[kScrollIndex] = static_cast<int16_t>(i);
    Build(m_weapons, kWeaponCount, yf::items::Weapons());
    Build(m_armors, kArmorCount, yf::items::Armours());
    Build(m_accessories, kAccessoryCount, yf::items::Accessories());
    Build(m_jewels, kJewelCount, yf::items::Jewels());

    // Entry 0 of weapons, armour and accessories is "no item": every field 0.
    std::memset(m_weapons[0].m_fields, 0, sizeof(m_weapons[0].m_fields));
    std::memset(m_armors[0].m_fields, 0, sizeof(m_armors[0].m_fields));
    std::memset(m_accessories[0].m_fields, 0, sizeof(m_accessories[0].m_fields));
}

// Generates the name and field accessors of one category. A bad index leaves the name buffer
// untouched, so callers should set it beforehand. The field accessor's 0 for a bad index looks the
// same as a stored 0.
#define YF_ITEM_ACCESSORS(Category, table, count)                                                            \
    void YFQmItemDatabase::Get##Category##Name(int index, char* buffer) const {                              \
        if (index < 0 || index >= count || buffer == nullptr)                                                \
            return;                                                                                          \
        CopyName(table[index].m_name, buffer);                                                               \
    }                                                                                                        \
    int YFQmItemDatabase::Get##Category##Field(int index, int field) const {                                 \
        if (index < 0 || index >= count || !ValidField(field))                                               \
            return 0;                                                                                        \
        return table[index].m_fields[field];                                                                 \
    }

YF_ITEM_ACCESSORS(Consumable, m_consumables, kConsumableCount)
YF_ITEM_ACCESSORS(Weapon, m_weapons, kWeaponCount)
YF_ITEM_ACCESSORS(Armor, m_armors, kArmorCount)
YF_ITEM_ACCESSORS(Accessory, m_accessories, kAccessoryCount)
YF_ITEM_ACCESSORS(Jewel, m_jewels, kJewelCount)
#undef YF_ITEM_ACCESSORS

void YFQmItemDatabase::GetWeaponBrand(int index, char* buffer) const {
    if (index < 0 || index >= kWeaponCount || buffer == nullptr)
        return;
    // A weapon with a table entry but no brand gives kNoBrand; one still on its placeholder gives
    // an empty string.
    CopyName(m_weapons[index].m_brand, buffer);
}

void YFQmItemDatabase::GetArmorBrand(int index, char* buffer) const {
    if (index < 0 || index >= kArmorCount || buffer == nullptr)
        return;
    CopyName(m_armors[index].m_brand, buffer);
}

int YFQmItemDatabase::GetWeaponKind(int index) const {
    // A bad index gives 0, the same as kWeaponKindNone.
    return GetWeaponField(index, yf::item_field::kWeaponKind);
}

int YFQmItemDatabase::GetScrollField(int index, int field) const {
    if (index < 0 || index >= kScrollCount || !ValidField(field))
        return 0;
    return m_scrolls[index].m_fields[field];
}

void YFQmItemDatabase::SetField(Category category, int index, int field, int value) {
    if (!ValidField(field) || index < 0)
        return;
    // Stays null when the index is too large for its category, and then nothing is written.
    int16_t* fields = nullptr;
    switch (category) {
    case kConsumable:
        if (index < kConsumableCount)
            fields = m_consumables[index].m_fields;
        break;
    case kWeapon:
        if (index < kWeaponCount)
            fields = m_weapons[index].m_fields;
        break;
    case kArmor:
        if (index < kArmorCount)
            fields = m_armors[index].m_fields;
        break;
    case kJewel:
        if (index < kJewelCount)
            fields = m_jewels[index].m_fields;
        break;
    case kAccessory:
        if (index < kAccessoryCount)
            fields = m_accessories[index].m_fields;
        break;
    case kScroll:
        if (index < kScrollCount)
            fields = m_scrolls[index].m_fields;
        break;
    }
    // Values are narrowed to 16 bits: 40000 would be stored as -25536.
    if (fields)
        fields[field] = static_cast<int16_t>(value);
}
