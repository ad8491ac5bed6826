#pragma once
#include <cstdint>

// One spell: what it costs, where it can be aimed, what it covers and what it does.
struct YFQmMagicInfo {
    static constexpr int kNameSize = 32;
    int32_t m_number;       // a copy handed out for a unit carries the slot's spell number
    char m_name[kNameSize]; // Shift-JIS display name
    int32_t m_power;        // added to the caster's magic for damage and healing
    int32_t m_cost;         // MP paid
    int32_t m_effect;       // see yf::spell_effect
    int32_t m_shape;        // aim and area shape 0..6
    int32_t m_range;        // aim range in cells
    int32_t m_area;         // area radius in cells (shapes 0, 1, 6)
    int32_t m_attribute;    // attribute of the spell
    int32_t m_extraAilment; // 2 poison, 3 sleep, 5 confusion, 7 fear; else none
};

namespace yf::spell_effect {
constexpr int kDamage = 0;
constexpr int kHeal = 1;
constexpr int kPoison = 2;
constexpr int kSleep = 3;
constexpr int kCureAll = 4;
constexpr int kConfusion = 5;
constexpr int kCharm = 6;
constexpr int kStatusImmunity = 7;
constexpr int kBarrier = 8;
constexpr int kThirdOfMaxHp = 9;
} // namespace yf::spell_effect

// The 20 spells, 0 being the empty one. Zeroed until Fill.
class YFQmMagicTable {
public:
    static constexpr int kSpellCount = 20;

    YFQmMagicTable();
    void Fill();
    // The record of spell 0..19, null for another number.
    const YFQmMagicInfo* Get(int spell) const;

private:
    YFQmMagicInfo m_records[kSpellCount];
};
