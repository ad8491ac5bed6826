#pragma once
#include <cstdint>
#include <string>
#include <vector>

class YFQmBattleField;

// The spells and skills a unit of the battle field has learned, read from and written to its
// spell slots (ten, ids 1..19) and skill slots (five, ids 1..16). A written list is sorted
// ascending with the empty slots last; ids outside the valid range are never listed, so the next
// write drops them. Units are 0..35; every operation answers -1 for another.

int32_t GetLearnedMagic(const YFQmBattleField* field, int32_t unit, std::vector<int32_t>* out);
int32_t SetLearnedMagic(YFQmBattleField* field, int32_t unit, const std::vector<int32_t>& spells);
int32_t GetLearnedSkills(const YFQmBattleField* field, int32_t unit, std::vector<int32_t>* out);
int32_t SetLearnedSkills(YFQmBattleField* field, int32_t unit, const std::vector<int32_t>& skills);

// Results of learning and forgetting beside 1 (done) and -1 (bad unit, failed write).
constexpr int32_t kLearnNotLearned = -6;
constexpr int32_t kLearnAlreadyKnown = -8;
constexpr int32_t kLearnFull = -10;

int32_t LearnMagic(YFQmBattleField* field, int32_t unit, int32_t spell);
int32_t ForgetMagic(YFQmBattleField* field, int32_t unit, int32_t spell);
int32_t LearnSkill(YFQmBattleField* field, int32_t unit, int32_t skill);
int32_t ForgetSkill(YFQmBattleField* field, int32_t unit, int32_t skill);

// The description lines of spell 0..19 (seven) and skill 0..16 (three): 1, -1 for another id.
int32_t GetMagicDescription(int32_t spell, std::vector<std::string>* out);
int32_t GetSkillDescription(int32_t skill, std::vector<std::string>* out);
