/*
 * Keeps what a unit has learned in the fixed slot arrays of the battle field. Learning and
 * forgetting share one path for spells and skills: read the slots into a compact list, change the
 * list, write the whole of it back. The list is fetched afresh for each call, so nothing is cached
 * here. The description calls stand apart and use no battle field.
 */
#include "screens/party/learned_lists.h"

#include <algorithm>

#include "game/rules/battle_field.h"

namespace {

constexpr int32_t kUnits = 36;
constexpr size_t kSpellSlots = 10;
constexpr size_t kSkillSlots = 5;
constexpr int32_t kSpellIds = 20; // 0 is the empty spell
constexpr int32_t kSkillIds = 17; // 0 is "none"
constexpr size_t kSpellLines = 7;
constexpr size_t kSkillLines = 3;

// Also covers a null field. Callers test it first in their conditions, so the field is not used
// before this has passed.
bool ValidUnit(const YFQmBattleField* field, int32_t unit) {
    return field && unit >= 0 && unit < kUnits;
}

// The valid non-zero slot values in slot order.
void ListSlots(const int* slots, size_t count, int32_t bound, std::vector<int32_t>* out) {
    out->clear();
    // bound is exclusive: with 20, the slots {5, 0, 25, 3} give {5, 3}.
    for (size_t i = 0; i < count; ++i)
        if (slots[i] > 0 && slots[i] < bound)
            out->push_back(slots[i]);
}

// The list sorted, cut to the slot count and padded with empty slots.
std::vector<int> WrittenForm(const std::vector<int32_t>& list, size_t count) {
    std::vector<int32_t> sorted = list;
    // Sorting comes before the cut, so a list that is too long loses its largest ids. For five
    // slots, {7, 3} becomes {3, 7, 0, 0, 0}.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> slots(count, 0);
    for (size_t i = 0; i < count && i < sorted.size(); ++i)
        slots[i] = sorted[i];
    return slots;
}

// Binds Learn and Forget to one kind of list. capacity must match the slot count its set function
// writes; a larger value would let WrittenForm cut off an entry that Learn had accepted.
struct Lists {
    int32_t (*get)(const YFQmBattleField*, int32_t, std::vector<int32_t>*);
    int32_t (*set)(YFQmBattleField*, int32_t, const std::vector<int32_t>&);
    size_t capacity;
};
constexpr Lists kMagic{GetLearnedMagic, SetLearnedMagic, kSpellSlots};
constexpr Lists kSkills{GetLearnedSkills, SetLearnedSkills, kSkillSlots};

// Does not check the range of id, so the caller has to, as LearnFrom does. An id out of range
// would be written but not listed again.
int32_t Learn(const Lists& lists, YFQmBattleField* field, int32_t unit, int32_t id) {
    std::vector<int32_t> learned;
    if (lists.get(field, unit, &learned) < 1)
        return -1;
    // A known id answers so even when the list is full.
    if (std::find(learned.begin(), learned.end(), id) != learned.end())
        return kLearnAlreadyKnown;
    if (learned.size() >= lists.capacity)
        return kLearnFull;
    learned.push_back(id);
    return lists.set(field, unit, learned);
}

// Writing the shortened list back also closes the gap: forgetting 3 from {3, 7, 9} stores 7 and 9
// first and fills the remaining slots with 0.
int32_t Forget(const Lists& lists, YFQmBattleField* field, int32_t unit, int32_t id) {
    std::vector<int32_t> learned;
    if (lists.get(field, unit, &learned) < 1)
        return -1;
    const auto found = std::find(learned.begin(), learned.end(), id);
    if (found == learned.end())
        return kLearnNotLearned;
    learned.erase(found);
    return lists.set(field, unit, learned);
}

// The detail panels' texts: no spell or skill has a description yet, so every line is empty.
int32_t Description(int32_t id, int32_t ids, size_t lines, std::vector<std::string>* out) {
    if (id < 0 || id >= ids || !out)
        return -1;
    // Replaces whatever out held. Id 0 gets its lines too, though it is no learnable spell or
    // skill; a refused id leaves out as it was.
    out->assign(lines, std::string());
    return 1;
}

} // namespace

int32_t GetLearnedMagic(const YFQmBattleField* field, int32_t unit, std::vector<int32_t>* out) {
    int slots[kSpellSlots] = {};
    // The slots go into a local array first, so out is left untouched when the read fails.
    if (!ValidUnit(field, unit) || !out || !field->GetSpellSlots(slots, unit))
        return -1;
    ListSlots(slots, kSpellSlots, kSpellIds, out);
    return 1;
}

int32_t SetLearnedMagic(YFQmBattleField* field, int32_t unit, const std::vector<int32_t>& spells) {
    if (!ValidUnit(field, unit))
        return -1;
    const std::vector<int> slots = WrittenForm(spells, kSpellSlots);
    return field->SetSpellSlots(slots.data(), unit) ? 1 : -1;
}

int32_t GetLearnedSkills(const YFQmBattleField* field, int32_t unit, std::vector<int32_t>* out) {
    int slots[kSkillSlots] = {};
    if (!ValidUnit(field, unit) || !out)
        return -1;
    // No result is tested here; slots starts as zeros, so slots that are not filled in count as
    // empty.
    field->GetUnitSkills(unit, slots);
    ListSlots(slots, kSkillSlots, kSkillIds, out);
    return 1;
}

int32_t SetLearnedSkills(YFQmBattleField* field, int32_t unit, const std::vector<int32_t>& skills) {
    if (!ValidUnit(field, unit))
        return -1;
    const std::vector<int> slots = WrittenForm(skills, kSkillSlots);
    field->SetUnitSkills(unit, slots.data());
    return 1;
}

int32_t LearnMagic(YFQmBattleField* field, int32_t unit, int32_t spell) {
    return Learn(kMagic, field, unit, spell);
}
int32_t ForgetMagic(YFQmBattleField* field, int32_t unit, int32_t spell) {
    return Forget(kMagic, field, unit, spell);
}
int32_t LearnSkill(YFQmBattleField* field, int32_t unit, int32_t skill) {
    return Learn(kSkills, field, unit, skill);
}
int32_t ForgetSkill(YFQmBattleField* field, int32_t unit, int32_t skill) {
    return Forget(kSkills, field, unit, skill);
}

int32_t GetMagicDescription(int32_t spell, std::vector<std::string>* out) {
    return Description(spell, kSpellIds, kSpellLines, out);
}

int32_t GetSkillDescription(int32_t skill, std::vector<std::string>* out) {
    return Description(skill, kSkillIds, kSkillLines, out);
}
