/*
 * Fills a window with one unit's name, faces, attributes, conditions, lists of abilities and
 * values. SetUnit stores the unit and lengthens the window for its lists before it calls
 * BuildFrame, so that the final height is known by then. BuildContents puts the upper parts at
 * fixed positions and carries a running y down through the lists and value rows. ListsOf serves
 * both steps, so the height and the drawn rows follow the same data. Without a battle field the
 * names are left out and the values show as 0.
 */
#include "battle/ui/unit_detail_panel.h"

#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/ui/ui_text.h"
#include "game/data/item_database.h"
#include "game/data/magic_table.h"
#include "game/data/param_texts.h"
#include "game/data/special_table.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;
namespace ui = yf::battle_ui;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// Size of the record array and the cap on the names taken from it.
constexpr int32_t kMaxSpecials = 40;

// The names of the unit's skills, spells and special techniques (empty lists without a field).
struct UnitLists {
    std::vector<std::string> skills;
    std::vector<std::string> spells;
    std::vector<std::string> specials;
};

UnitLists ListsOf(const YFQmBattleField* field, int32_t unit) {
    UnitLists lists;
    if (!field)
        return lists;
    int skills[5] = {};
    field->GetUnitSkills(unit, skills);
    char name[100];
    for (const int id : skills) {
        // An id of 0 or less is an empty skill slot and gets no entry.
        if (id > 0) {
            // Cleared each time so that the previous skill's name is not added again if the call
            // writes nothing.
            name[0] = '\0';
            field->GetSkillName(id, name);
            lists.skills.emplace_back(name);
        }
    }
    YFQmMagicInfo spells[10] = {};
    const int spellCount = field->GetUnitSpells(spells, unit);
    // The second test keeps the index inside the array of ten, whatever count is reported.
    for (int i = 0; i < spellCount && i < 10; ++i)
        lists.spells.emplace_back(spells[i].m_name);
    YFQmSpecialInfo specials[kMaxSpecials] = {};
    const int specialCount = field->ListSpecials(specials, unit);
    for (int i = 0; i < specialCount && i < kMaxSpecials; ++i)
        lists.specials.emplace_back(specials[i].m_name);
    return lists;
}

std::string Sign(int32_t bonus) {
    // "%d" writes a minus by itself, so only zero and above need a sign: 3 shows as "+3", 0 as
    // "+0" and -2 as "-2".
    return bonus >= 0 ? "+" : "";
}

} // namespace

void YFQmUnitDetailPanel::SetUnit(int32_t unit) {
    // A negative unit changes nothing and builds no frame.
    if (unit < 0)
        return;
    m_nUnit = unit;
    if (const YFQmBattleField* field = YFQmBattleState::Instance().BattleField()) {
        const UnitLists lists = ListsOf(field, unit);
        // Only entries after the first add height, because AddList uses one row even for an empty
        // list. Three skills, one spell and no techniques add two rows. The growth goes on top of
        // the current height, so SetUnit expects a panel that still has its base height.
        for (const size_t count : {lists.skills.size(), lists.spells.size(), lists.specials.size()})
            if (count > 1)
                m_fHeight += kEntryPitch * static_cast<float>(count - 1);
    }
    BuildFrame();
}

void YFQmUnitDetailPanel::AddFaces(int32_t commander) {
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const auto* actions = state.GetUnitActionNames(commander);
    if (actions) {
        const std::string face = ui::UnitFace(actions);
        // The entry takes one of three forms: the word "enemy" for a shared picture, an "icon:"
        // name, or the file name of a face picture. An empty entry draws nothing.
        if (face == "enemy") {
            AddImagePart("mface", "ene_sface.pic", 48.0f, 48.0f, 48.0f, 64.0f, 0.0f, 0.0f, 0.0f, 48.0f, 64.0f,
                         0.0f, kWhite);
        } else if (face.rfind("icon:", 0) == 0) {
            // Preset because IconCell leaves the cell untouched for an unknown name; the first
            // cell of the sheet is then drawn. The icon sits in the middle of the 48 x 64 face
            // area: 48 + (48 - 24) / 2 = 60 and 48 + (64 - 24) / 2 = 68.
            YFGuiRect cell{0.0f, 0.0f, 24.0f, 24.0f};
            ui::IconCell(ui::UnitFaceIcon(actions), &cell);
            AddImagePart("deco", "sys_icon.pic", 60.0f, 68.0f, 24.0f, 24.0f, 0.0f, cell.x, cell.y, cell.width,
                         cell.height, 0.0f, kWhite);
        } else if (!face.empty()) {
            AddImagePart("mface", face, 48.0f, 48.0f, 48.0f, 64.0f, 0.0f, 0.0f, 0.0f, 48.0f, 64.0f, 0.0f,
                         kWhite);
        }
    }
    // The large face is the commander's. Only a subordinate gets a second, small icon of its own.
    if (commander == m_nUnit)
        return;
    const auto* own = state.GetUnitActionNames(m_nUnit);
    std::string icon = ui::UnitFaceIcon(own);
    // A subordinate whose face entry is missing or is not an icon gets this one.
    if (icon.empty())
        icon = "dragon";
    YFGuiRect cell{0.0f, 0.0f, 24.0f, 24.0f};
    ui::IconCell(icon, &cell);
    AddImagePart("deco", "sys_icon.pic", 184.0f, 64.0f, 24.0f, 24.0f, 0.0f, cell.x, cell.y, cell.width,
                 cell.height, 0.0f, kWhite);
}

float YFQmUnitDetailPanel::AddList(const char* heading, const std::vector<std::string>& entries,
                                   bool hasField, float y) {
    const ui::FontCell f12 = ui::FindFontCell("12dot", 12.0f, 14.0f);
    ui::AddFontText(*this, Sjis(heading), 24.0f, y, f12, ui::WideSpacing(f12), kWhite);
    // Heading alone, but with the same height as an empty list, so the rows below keep their
    // places.
    if (!hasField)
        return y + kEntryPitch + 8.0f;
    if (entries.empty()) {
        ui::AddFontText(*this, Sjis("なし"), 80.0f, y, f12, ui::WideSpacing(f12), kWhite);
        return y + kEntryPitch + 8.0f;
    }
    for (const std::string& entry : entries) {
        ui::AddFontText(*this, entry, 80.0f, y, f12, ui::WideSpacing(f12), kWhite);
        y += kEntryPitch;
    }
    // The y of the next heading, 8 pixels below the last entry. Two entries from 188 give 188 + 2
    // * kEntryPitch + 8.
    return y + 8.0f;
}

void YFQmUnitDetailPanel::BuildContents() {
    m_nDepthOffset = 5;
    m_nFlags |= WF_KEEP_IN_ROOT;
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmBattleField* field = state.BattleField();
    const ui::FontCell f14 = ui::FindFontCell("14dot", 14.0f, 16.0f);
    const ui::FontCell f12 = ui::FindFontCell("12dot", 12.0f, 14.0f);
    const float wide = ui::WideSpacing(f12), narrow = ui::NarrowSpacing(f12);
    const int32_t unit = m_nUnit;
    std::string text;
    char name[100];

    // 1. Who it is and whom it serves.
    int32_t commander = unit;
    // False without a field, so a true value also means that field can be used.
    const bool isCommander = field && field->IsCommander(unit);
    if (field) {
        name[0] = '\0';
        field->GetUnitName(unit, name);
        if (isCommander) {
            ui::AddFontText(*this, FormatText(text, 200, Sjis("指揮官 %s").c_str(), name), 24.0f, 24.0f, f14,
                            0.0f, kWhite);
        } else {
            // From here on commander is another unit than the one shown, and AddFaces below draws
            // that unit's face.
            commander = field->GetParam(unit, 29);
            const YFQmUnitGroup* group = state.FindUnitGroup(commander);
            // Only the second member is labelled 2; a unit without a group gets 1 like the first
            // member.
            const std::string label = Sjis(group && group->m_members[1] == unit ? "２" : "１");
            char leader[100] = {};
            field->GetUnitName(commander, leader);
            ui::AddFontText(*this, FormatText(text, 200, Sjis("%s配下%s").c_str(), leader, label.c_str()),
                            24.0f, 24.0f, f14, 0.0f, kWhite);
            ui::AddFontText(*this, name, 168.0f, 24.0f, f14, 0.0f, kWhite);
        }
    }
    // 2 and 3. Faces.
    AddFaces(commander);

    // 4 and 5. Attributes.
    const struct {
        const char* format;
        float y;
        bool weapon;
    } attributes[2] = {{"攻撃属性：%s", 120.0f, true}, {"防御属性：%s", 144.0f, false}};
    for (const auto& row : attributes) {
        int32_t attribute = 0;
        const int32_t found = row.weapon ? state.GetUnitWeaponAttribute(unit, &attribute)
                                         : state.GetUnitDefenceAttribute(unit, &attribute);
        // These stay when the lookup fails: the text shows a question mark, and the empty key
        // makes AddKeyIconOrSquare draw its grey square.
        std::string display = Sjis("？"), key;
        if (found > 0) {
            YFQmParamTexts::GetAttributeDisplayText(attribute, &display);
            YFQmParamTexts::GetAttributeName(attribute, &key);
        }
        ui::AddFontText(*this, FormatText(text, 200, Sjis(row.format).c_str(), display.c_str()), 24.0f, row.y,
                        f14, 0.0f, kWhite);
        // Four pixels up centres the 24 pixel icon on text 16 pixels high: 116 to 140 around 120
        // to 136.
        ui::AddKeyIconOrSquare(*this, key, 120.0f, row.y - 4.0f);
    }

    // 6. Conditions 0..8.
    ui::AddFontText(*this, Sjis("状態"), 24.0f, 168.0f, f12, wide, kWhite);
    int32_t shown = 0;
    for (int32_t i = 0; i <= 8; ++i) {
        uint8_t flag = 0;
        if (GetUnitCondition(state, unit, i, &flag) > 0 && flag != 0) {
            // shown sets the place and i the picture, so active conditions stand side by side
            // without gaps. If only 2 and 6 are active, they stand at x 80 and 96, and 6 takes its
            // cell from 128 + 16 * 2 = 160, 208 + 16 * 1 = 224.
            AddImagePart("deco", "sys_hen_win.pic", 80.0f + 16.0f * static_cast<float>(shown), 168.0f, 16.0f,
                         16.0f, 0.0f, 128.0f + 16.0f * static_cast<float>(i % 4),
                         208.0f + 16.0f * static_cast<float>(i / 4), 16.0f, 16.0f, 0.0f, kWhite);
            ++shown;
        }
    }
    if (shown == 0)
        ui::AddFontText(*this, Sjis("なし"), 80.0f, 168.0f, f12, wide, kWhite);

    // 7. Skills, spells, special techniques.
    const UnitLists lists = ListsOf(field, unit);
    float y = 188.0f;
    // Each call starts where the one before ended, so a longer list pushes down all that follows.
    y = AddList("スキル", lists.skills, field != nullptr, y);
    y = AddList("魔法", lists.spells, field != nullptr, y);
    y = AddList("特殊技", lists.specials, field != nullptr, y);

    // 8. Values with their bonuses.
    auto param = [&](int kind) { return field ? field->GetParam(unit, kind) : 0; };
    const int32_t strBonus = field ? field->GetStrBonus(unit) : 0;
    const int32_t defBonus = field ? field->GetDefBonus(unit) : 0;
    const int32_t aglBonus = field ? field->GetAglBonus(unit) : 0;
    const int32_t magBonus = field ? field->GetMagBonus(unit) : 0;
    const int32_t moveBonus = field ? field->GetMoveBonus(unit) : 0;
    const int32_t move = field ? field->GetMoveRange(unit) : 0;
    // Draws at the current y and then moves it, so the order of the calls is the order of the
    // rows.
    auto line = [&](const std::string& value) {
        ui::AddFontText(*this, value, 24.0f, y, f12, narrow, kWhite);
        y += kEntryPitch;
    };
    line(FormatText(text, 200, "HP  %3d/%3d", param(1), param(2)));
    line(FormatText(text, 200, "MP  %3d/%3d", param(3), param(4)));
    // The first number already includes the bonus in brackets: a base of 12 with a bonus of 3
    // shows 15 (+3).
    line(FormatText(text, 200, "STR     %3d (%s%d)", param(5) + strBonus, Sign(strBonus).c_str(), strBonus));
    line(FormatText(text, 200, "DEF     %3d (%s%d)", param(7) + defBonus, Sign(defBonus).c_str(), defBonus));
    line(FormatText(text, 200, "AGL     %3d (%s%d)", param(11) + aglBonus, Sign(aglBonus).c_str(), aglBonus));
    line(FormatText(text, 200, "MAG     %3d (%s%d)", param(13) + magBonus, Sign(magBonus).c_str(), magBonus));
    line(FormatText(text, 200, "MOVF     %2d (%s%d)", move + moveBonus, Sign(moveBonus).c_str(), moveBonus));
    if (isCommander) {
        const int32_t comBonus = field->GetComLvBonus(unit);
        line(FormatText(text, 200, "COM-LV   %2d (%s%d)", param(19) + comBonus, Sign(comBonus).c_str(),
                        comBonus));
    } else {
        line("COM-LV   --");
    }
    const YFQmItemDatabase* items = field ? field->Items() : nullptr;
    const int32_t weapon = param(60);
    for (const auto& rate :
         {std::pair<const char*, int>{"命中", 14}, std::pair<const char*, int>{"必殺", 13}}) {
        // Each pair holds a caption and the number of the weapon field to read; without an item
        // table the rate is 0.
        const int32_t value = items ? items->GetWeaponField(weapon, rate.second) : 0;
        ui::AddFontText(*this, Sjis(rate.first), 24.0f, y, f12, wide, kWhite);
        // Caption and value share a row but not a spacing, so they are two texts and y moves once
        // after both.
        ui::AddFontText(*this, FormatText(text, 200, "%3d%%", value), 64.0f, y, f12, narrow, kWhite);
        y += kEntryPitch;
    }

    // 9. Experience of an ally, or the item an enemy carries.
    y += 8.0f;
    // What follows asks the field directly and has no fallback values.
    if (!field)
        return;
    if (field->IsAlly(unit)) {
        // Only a commander shows a number here; other allies get dashes.
        line(isCommander ? FormatText(text, 200, "EXP   %5d", param(40)) : std::string("EXP   -----"));
        return;
    }
    YFQmUnitParam record{};
    std::string item = Sjis("なし");
    // Item number 0 counts as an item, while a chance of 0 does not. If any test fails, the text
    // stays at "none".
    if (field->GetUnitParam(unit, &record) && record.m_dropChance > 0 && record.m_dropItem >= 0) {
        name[0] = '\0';
        field->GetItemName(record.m_dropItem, name);
        item = name;
    }
    ui::AddFontText(*this, FormatText(text, 200, Sjis("所持アイテム：%s").c_str(), item.c_str()), 24.0f, y,
                    f12, wide, kWhite);
}
