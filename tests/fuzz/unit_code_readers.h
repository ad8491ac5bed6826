#pragma once
// What the unit_params and save_file targets do with the records they read: every reader of a
// unit's codes, since a file or a save may hold any code.
#include <string>

#include "game/data/battle_data.h"
#include "game/data/item_database.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_param.h"

namespace yf::fuzz {

// Names, icons' keys, stat texts, the spell and technique lists, the bonuses and the forecast of
// the unit, as the status, detail and equipment windows and the battle read them.
inline void ReadUnitCodes(const YFQmBattleData& game, const YFQmBattleField& field, int unit) {
    YFQmUnitParam record;
    if (!field.GetUnitParam(unit, &record))
        return;
    char name[100] = {};
    YFQmMagicInfo spells[11] = {};
    field.GetUnitSpells(spells, unit);
    for (const int16_t spell : record.m_spells)
        field.GetSpellName(spell, name);
    YFQmSpecialInfo specials[40] = {};
    field.ListSpecials(specials, unit);
    int skills[5] = {};
    field.GetUnitSkills(unit, skills);
    for (const int skill : skills)
        field.GetSkillName(skill, name);
    if (const YFQmItemDatabase* items = field.Items()) {
        items->GetWeaponName(record.m_weapon, name);
        items->GetArmorName(record.m_armor, name);
        items->GetAccessoryName(record.m_accessory, name);
        items->GetJewelName(record.m_jewel, name);
    }
    field.GetJewelExp(record.m_jewel);
    std::string text;
    int32_t code = 0;
    YFQmParamTexts::GetUnitClassName(&field, unit, &text);
    YFQmParamTexts::GetUnitWeaponKindName(&field, unit, &text);
    YFQmParamTexts::GetUnitWeaponAttribute(&field, unit, &code);
    YFQmParamTexts::GetUnitDefenceAttribute(&field, unit, &code);
    YFQmParamTexts::GetAttributeName(record.m_attribute, &text);
    YFQmParamTexts::GetWeaponKindName(&field, record.m_weapon, &text);
    YFQmParamTexts::GetArmorKindName(&field, record.m_armor, &text);
    YFQmParamTexts::BuildWeaponStatText(&field, record.m_weapon, &text);
    YFQmParamTexts::BuildArmorStatText(&field, record.m_armor, &text);
    YFQmParamTexts::BuildAccessoryStatText(&field, record.m_accessory, &text);
    game.GetUnitWeaponObjectName(unit, &text);
    field.GetStrBonus(unit);
    field.GetDefBonus(unit);
    field.GetAglBonus(unit);
    field.GetMagBonus(unit);
    field.GetComLvBonus(unit);
    field.GetMoveRange(unit);
    field.GetMoveClass(unit);
    field.IsAilmentImmune(unit);
    int damage = 0, hit = 0, critical = 0;
    field.ForecastAttack(unit, (unit + 1) % YFQmBattleField::kUnitCount, &damage, &hit, &critical);
}

} // namespace yf::fuzz
