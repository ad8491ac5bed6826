// The party's inventory blocks, the "QMEQUIP" record, item names and potions used in battle.
#include <algorithm>
#include <cstring>

#include "game/rules/battle_field.h"
#include "io/binary_archive.h"

using namespace yf::battle_event;

namespace {

// The length comes from the array type, so the caller's buffer must hold as many ints as the
// block. A null pointer is ignored.
template <size_t N> void CopyOut(const int32_t (&block)[N], int* out) {
    if (out)
        std::copy(std::begin(block), std::end(block), out);
}

// A null pointer leaves the block as it is; it does not empty it.
template <size_t N> void CopyIn(int32_t (&block)[N], const int* in) {
    if (in)
        std::copy(in, in + N, std::begin(block));
}

// Cuts the name to kNameSize - 1 characters and adds the terminator, so the buffer needs kNameSize
// bytes for the longest case.
void CopyName(const char* name, char* buffer) {
    const size_t length = strnlen(name, YFQmItemDatabase::kNameSize - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
}

} // namespace

void YFQmBattleField::GetConsumables(int* out) const {
    CopyOut(m_consumables, out);
}
// Replaces the whole block with the counts as given. No range is checked here or in the setters
// below.
void YFQmBattleField::SetConsumables(const int* in) {
    CopyIn(m_consumables, in);
}
void YFQmBattleField::GetWeapons(int* out) const {
    CopyOut(m_weapons, out);
}
void YFQmBattleField::SetWeapons(const int* in) {
    CopyIn(m_weapons, in);
}
void YFQmBattleField::GetArmours(int* out) const {
    CopyOut(m_armors, out);
}
void YFQmBattleField::SetArmours(const int* in) {
    CopyIn(m_armors, in);
}
void YFQmBattleField::GetAccessories(int* out) const {
    CopyOut(m_accessories, out);
}
void YFQmBattleField::SetAccessories(const int* in) {
    CopyIn(m_accessories, in);
}
void YFQmBattleField::GetJewels(int* out) const {
    CopyOut(m_jewels, out);
}
// Sets the counts only; m_jewelExp keeps its former values.
void YFQmBattleField::SetJewels(const int* in) {
    CopyIn(m_jewels, in);
}
void YFQmBattleField::GetScrolls(int* out) const {
    CopyOut(m_scrolls, out);
}
void YFQmBattleField::SetScrolls(const int* in) {
    CopyIn(m_scrolls, in);
}

// Also resets the jewel experience, which the getters and setters above do not reach. The sizeof
// expressions depend on the members being arrays.
void YFQmBattleField::ClearInventory() {
    std::memset(m_consumables, 0, sizeof(m_consumables));
    std::memset(m_weapons, 0, sizeof(m_weapons));
    std::memset(m_armors, 0, sizeof(m_armors));
    std::memset(m_jewels, 0, sizeof(m_jewels));
    std::memset(m_accessories, 0, sizeof(m_accessories));
    std::memset(m_scrolls, 0, sizeof(m_scrolls));
    std::memset(m_jewelExp, 0, sizeof(m_jewelExp));
}

// Handles both directions. The record is the tag followed by seven blocks without any length or
// count of their own, so changing a block's size or place makes existing records unreadable.
int32_t YFQmBattleField::SerializeInventory(YFBinaryArchive& archive) {
    // Each array must have the same length as its member, because the copy back takes its size
    // from the member.
    struct Blocks {
        int32_t consumables[30];
        int32_t weapons[100];
        int32_t armors[30];
        int32_t jewels[20];
        int32_t accessories[30];
        int32_t scrolls[30];
        int32_t jewelExp[20];
    };
    // The blocks hold 30 + 100 + 30 + 20 + 30 + 30 + 20 = 260 counters of 4 bytes, which makes
    // 1040.
    static_assert(sizeof(Blocks) == 1040);
    archive.SerializeTag("QMEQUIP");
    // Loading goes through a copy, so that a short record leaves every counter as it was.
    Blocks blocks;
    // One list drives writing, reading and copying back, so the order of the blocks cannot differ
    // between them.
    const auto each = [&](auto&& transfer) {
        transfer(m_consumables, blocks.consumables);
        transfer(m_weapons, blocks.weapons);
        transfer(m_armors, blocks.armors);
        transfer(m_jewels, blocks.jewels);
        transfer(m_accessories, blocks.accessories);
        transfer(m_scrolls, blocks.scrolls);
        transfer(m_jewelExp, blocks.jewelExp);
    };
    if (archive.IsStoring()) {
        each([&](auto& counters, auto&) {
            archive.SerializeBytes(counters, static_cast<int32_t>(sizeof(counters)));
        });
        return 1;
    }
    // Reading fills only the local copy; the members are touched in the second pass, after the
    // last read has returned.
    each([&](auto&, auto& copy) { archive.SerializeBytes(copy, static_cast<int32_t>(sizeof(copy))); });
    each([](auto& counters, auto& copy) { std::memcpy(counters, copy, sizeof(counters)); });
    return 1;
}

// Returns the category and fills the buffer. A 0 is ambiguous: it means the first range, a null
// buffer or a number outside all ranges, where the text becomes "Error".
int YFQmBattleField::GetItemName(int number, char* buffer) const {
    if (!buffer)
        return 0;
    struct Range {
        int first, last, category;
    };
    // Both ends belong to the range. The gaps, such as 8 and 9 or 57 to 59, match nothing.
    constexpr Range kRanges[] = {{0, 7, 0},   {10, 56, 1},   {60, 75, 2},
                                 {80, 96, 3}, {100, 115, 4}, {120, 127, 5}};
    for (const Range& r : kRanges) {
        if (number < r.first || number > r.last)
            continue;
        // Zeroed, so that without an item database the name comes out empty while the category is
        // still returned.
        char name[YFQmItemDatabase::kNameSize + 1] = {};
        if (m_items) {
            switch (r.category) {
            case 0:
                m_items->GetConsumableName(number, name);
                break;
            case 1:
                m_items->GetWeaponName(number - 10, name);
                break;
            case 2:
                m_items->GetArmorName(number - 60, name);
                break;
            case 3:
                m_items->GetAccessoryName(number - 80, name);
                break;
            case 4:
                // This range shares the consumable table: 100 becomes entry 8 and 115 becomes
                // entry 23, following entries 0 to 7 of the first range.
                m_items->GetConsumableName(number - 92, name);
                break;
            default:
                m_items->GetJewelName(number - 120, name);
                break;
            }
        }
        CopyName(name, buffer);
        return r.category;
    }
    std::strcpy(buffer, "Error");
    return 0;
}

void YFQmBattleField::MarkItemTargets(int user) {
    if (!ValidUnit(user) || !m_grid)
        return;
    // The old layer must go first, since leftover marks would be shown as targets too. ShowRange
    // then copies the layer to the grid and flags the units in it.
    ClearRangeLayers(user);
    MarkRangeFlood(m_units[user].m_x, m_units[user].m_y, user, 1, 0, 2);
    ShowRange(user);
}

// Every check comes before the first change, so a refused use costs neither the item nor the turn.
// The distance to the target is not tested, so the caller has to offer only units in reach.
void YFQmBattleField::UseItem(int user, int consumable, int target) {
    if (!ValidUnit(user) || !ValidUnit(target) || consumable < 0 || consumable >= 30)
        return;
    YFQmUnitParam& t = m_units[target];
    if (m_consumables[consumable] < 1 || !t.m_alive || !t.m_onField)
        return;
    // The user pays with its turn even when the item turns out to have no effect on the target.
    m_units[user].m_acted = 1;
    m_units[user].m_moved = 1;
    --m_consumables[consumable];

    // Without a database every field reads 0. The item is then still used up, but only the two
    // numbers handled separately below cure anything.
    auto field = [&](int f) { return m_items ? m_items->GetConsumableField(consumable, f) : 0; };
    // Carried by the later cure events: the item number, or the points gained if the item also
    // heals.
    int value = consumable;
    if (const int heal = field(yf::item_field::kHpHealed); heal != 0) {
        // Healing stops at the maximum: at 35 of 40 points, a heal of 20 gives 5. The inner max
        // keeps the upper bound from going below 0, which std::clamp requires.
        const int gained = std::clamp(heal, 0, std::max(t.m_maxHp - t.m_hp, 0));
        t.m_hp = static_cast<int16_t>(t.m_hp + gained);
        PushBattleEvent(target, kHpRestored, gained);
        value = gained;
    }
    // Poison has its own fields outside m_states, so -1 stands for it. The turn counter is cleared
    // along with the flag.
    auto cure = [&](int state) {
        if (state < 0) {
            t.m_poisoned = 0;
            t.m_poisonTurns = 0;
        } else {
            t.m_states[state].m_flag = 0;
            t.m_states[state].m_turns = 0;
        }
    };
    // These two items clear all five ailments by number, without consulting the fields, and report
    // one event. The return keeps the table below from adding further events.
    if (consumable == 3 || consumable == 7) {
        for (int state : {int{YFQmUnitParam::kFear}, int{YFQmUnitParam::kConfusion}, -1,
                          int{YFQmUnitParam::kCharm}, int{YFQmUnitParam::kSleep}})
            cure(state);
        PushBattleEvent(target, kHealthy, value);
        return;
    }
    struct Cure {
        int field, state, event;
    };
    constexpr Cure kCures[] = {
        {yf::item_field::kPoison, -1, kPoisonWoreOff},
        {yf::item_field::kFear, YFQmUnitParam::kFear, kFearWoreOff},
        {yf::item_field::kSleep, YFQmUnitParam::kSleep, kWokeUp},
        {yf::item_field::kCharm, YFQmUnitParam::kCharm, kCharmWoreOff},
        {yf::item_field::kConfusion, YFQmUnitParam::kConfusion, kConfusionWoreOff},
    };
    // An item may cure several ailments, each with its own event. The event is sent whether or not
    // the target had the ailment.
    for (const Cure& c : kCures) {
        if (field(c.field) == 0)
            continue;
        cure(c.state);
        PushBattleEvent(target, c.event, value);
    }
}
