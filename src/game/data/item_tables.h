#pragma once
#include <cstdint>
#include <span>

// The game's item content, as the item database's builders write it.
namespace yf::items {

// One field value of an entry.
struct ItemField {
    int16_t field;
    int16_t value;
};

// One defined entry: its index in its table, its name, its second text (none for the short
// records) and the fields it sets; fields it does not list keep their placeholder values.
struct ItemEntry {
    int16_t index;
    const char* name;
    const char* brand;
    ItemField fields[12];
};

std::span<const ItemEntry> Consumables();
std::span<const ItemEntry> Scrolls();
std::span<const ItemEntry> Weapons();
std::span<const ItemEntry> Armours();
std::span<const ItemEntry> Accessories();
std::span<const ItemEntry> Jewels();

// Display name of skill 0..16 ("無し" for 0); null for another id.
const char* SkillNameText(int skill);

extern const char kPlaceholderName[];
extern const char kNoBrand[];

} // namespace yf::items
