// The status page of the status window: everything about the shown commander, rebuilt whole on
// every change.
#include <cstring>
#include <string>

#include "battle/battle_icons.h"
#include "battle/battle_state.h"
#include "battle/ui/ui_text.h"
#include "game/data/item_database.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/status_window.h"

using yf::platform::Sjis;

namespace {

// The first two values also index the font table in Metrics, which has no entry for kLarge.
enum Style { kSmall = 0, kMedium = 1, kLarge = 2 };

constexpr uint32_t kWhite = 0xFFFFFFFF;

// Picks a font by name and falls back to the window manager's default font when the style is
// kLarge, when there is no sprite manager or when FindFont gives 0. The character size follows the
// style alone, so a fallback changes the face but not the 12, 14 or 16 size.
YFTextMetrics Metrics(int32_t style) {
    YFTextMetrics metrics;
    const YFWindowManager& windows = YFWindowManager::Instance();
    static const char* const kFonts[] = {"12dot", "14dot"};
    int32_t font = 0;
    // The test for kLarge has to come first, because kFonts[2] would read past the table.
    if (style != kLarge && windows.m_pSprites)
        font = windows.m_pSprites->FindFont(kFonts[style]);
    metrics.m_nFontId = font != 0 ? font : windows.m_nDefaultFontId;
    metrics.SetCharSize(style == kSmall ? 12.0f : style == kMedium ? 14.0f : 16.0f);
    return metrics;
}

// The minus of a negative bonus comes from the %d that follows, so only the plus is supplied here:
// 5 gives "+5", 0 gives "+0" and -3 gives "-3".
std::string Sign(int32_t bonus) {
    return bonus >= 0 ? "+" : "";
}

} // namespace

// Goes through AddPagePart, so that the next BuildPage can remove the text again. Text added to
// the window directly would stay and be overdrawn by later pages.
void YFQmStatusWindow::AddPageText(const std::string& text, float x, float y, int32_t style, float factor) {
    AddPagePart(AddSpacedTextPart(text, x, y, Metrics(style), factor, kWhite, 0.0f));
}

// A key without a cell in the icon sheet draws nothing. The cell sets only the source rectangle;
// on the page the icon is 24 by 24 whatever the cell measures.
void YFQmStatusWindow::AddPageIcon(const std::string& key, float x, float y) {
    YFGuiRect cell;
    if (yf::battle_ui::IconCell(key, &cell) > 0)
        AddPagePart(AddImagePart("deco", "sys_icon.pic", x, y, 24.0f, 24.0f, 0.0f, cell.x, cell.y, cell.width,
                                 cell.height, 0.0f, kWhite));
}

// The icon is built from the checked value in valid, not from the raw attribute, and is left out
// when the check fails.
void YFQmStatusWindow::AddItemIconPart(int32_t attribute, float x, float y) {
    int32_t valid = 0;
    if (YFQmParamTexts::ValidateAttribute(attribute, &valid) > 0)
        AddPagePart(AddAttributeIconPart(*this, x, y, 16.0f, 16.0f, valid));
}

// Refreshes the figure, the change buttons and the soldier panels first, then replaces the page's
// parts and technique buttons. Build, CycleCommander and the change event all come through here,
// so anything that depends on m_nUnit belongs in this path.
void YFQmStatusWindow::BuildPage() {
    ShowFigure();
    BuildSoldierWindows();
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleField* field = state.BattleField();
    YFQmUnitParam record{};
    // These checks come before anything of the page is cleared, so a failed lookup leaves the
    // earlier parts standing. AddEquipmentRows relies on them too, as it uses the field and its
    // items without asking again.
    if (state.GetUnitParam(m_nUnit, &record) <= 0 || !field || !field->Items())
        return;
    const YFQmItemDatabase& items = *field->Items();
    ClearPageParts();
    YFWindowManager& windows = YFWindowManager::Instance();
    // The technique buttons are windows of their own, not parts, so ClearPageParts does not reach
    // them.
    for (const int32_t id : m_specialButtons)
        windows.DestroyWindow(id);
    m_specialButtons.clear();
    const int32_t unit = m_nUnit;
    std::string text;
    // Shared by the name lookups below. Each sets the first character to zero beforehand, so that
    // a lookup that writes nothing gives an empty text and not the name found before it.
    char name[100];

    // Who it is.
    AddPageText(std::string(record.m_name, strnlen(record.m_name, sizeof(record.m_name))), 208.0f, 17.0f,
                kLarge, 1.0f);
    std::string source;
    // Without a source name or a stock entry the class name and the face are left out, and the
    // rest of the page is still built.
    const YFQmParamsStockEntry* entry =
        GetUnitSourceName(state, unit, &source) > 0 ? state.ParamsStock().Find(source) : nullptr;
    if (entry) {
        AddPageText(entry->m_className, 208.0f, 47.0f, kLarge, 1.0f);
        AddPagePart(AddImagePart("face", entry->m_faceTexture, 16.0f, 16.0f, 128.0f, 128.0f, 0.0f, 0.0f, 0.0f,
                                 128.0f, 128.0f, 0.0f, kWhite));
    }
    static const char* const kMoveClasses[] = {"歩行", "飛行", "瞬間"};
    const int32_t moveClass = field->GetMoveClass(unit);
    // The range test guards the table index: 0 to 2 pick a word, and any other class shows a
    // question mark.
    AddPageText(Sjis(moveClass >= 0 && moveClass <= 2 ? kMoveClasses[moveClass] : "？"), 531.0f, 123.0f,
                kLarge, 1.0f);

    // Attribute, class and weapon-kind icons.
    std::string key;
    // This variable and key are reused by the icon lookups that follow. Each icon is drawn only if
    // its own lookups succeed, so a value left from the one before is not shown in its place.
    int32_t attribute = 0;
    if (YFQmParamTexts::ValidateAttribute(record.m_attribute, &attribute) > 0 &&
        YFQmParamTexts::GetAttributeName(attribute, &key))
        AddPageIcon(key, 500.0f, 20.0f);
    if (state.GetUnitWeaponAttribute(unit, &attribute) > 0 &&
        YFQmParamTexts::GetAttributeName(attribute, &key))
        AddPageIcon(key, 500.0f, 52.0f);
    if (state.GetUnitDefenceAttribute(unit, &attribute) > 0 &&
        YFQmParamTexts::GetAttributeName(attribute, &key))
        AddPageIcon(key, 500.0f, 84.0f);
    if (state.GetUnitClassName(unit, &key) > 0)
        AddPageIcon(key, 375.0f, 15.0f);
    // A zero prints なし in place of the icon. Otherwise a weapon kind without a name leaves the
    // place blank.
    if (field->GetParam(unit, 68) == 0)
        AddPageText(Sjis("なし"), 375.0f, 49.0f, kLarge, 1.0f);
    else if (state.GetUnitWeaponKindName(unit, &key) > 0)
        AddPageIcon(key, 375.0f, 45.0f);

    // HP: 200 HP fill the 128-pixel gauge.
    AddPageText(FormatText(text, 200, "%3d/%3d", record.m_hp, record.m_maxHp), 220.0f, 81.0f, kSmall, 0.5f);
    // Integer division cuts the fraction off: 150 of 180 HP give 96 filled pixels and a total of
    // 115. One HP gives 128 / 200 = 0, so the filled piece is then left out.
    const int32_t filled = record.m_hp * 128 / 200, total = record.m_maxHp * 128 / 200;
    if (filled >= 1)
        AddPagePart(AddImagePart("deco", "status_etc.pic", 274.0f, 81.0f, static_cast<float>(filled), 14.0f,
                                 0.0f, 1.0f, 17.0f, 14.0f, 14.0f, 0.0f, kWhite));
    // The empty piece takes what the filled one leaves, so the two meet without a gap. With 96 and
    // 115 pixels it is 19 wide and starts at 274 + 96 = 370. At full HP there is none.
    if (total - filled > 0)
        AddPagePart(AddImagePart("deco", "status_etc.pic", 274.0f + static_cast<float>(filled), 81.0f,
                                 static_cast<float>(total - filled), 14.0f, 0.0f, 17.0f, 17.0f, 14.0f, 14.0f,
                                 0.0f, kWhite));
    // One orb per point of MP, each a part of its own.
    for (int32_t k = 0; k < record.m_mp; ++k)
        AddPagePart(AddImagePart("deco", "status_etc.pic", 177.0f + 32.0f * static_cast<float>(k), 108.0f,
                                 48.0f, 48.0f, 0.0f, 0.0f, 32.0f, 48.0f, 48.0f, 0.0f, kWhite));

    // The four stats with their bonuses and gauges.
    const struct {
        // The value without its bonus; the text prints the sum of both.
        int32_t value;
        // May be negative, which the third bar below takes into account.
        int32_t bonus;
        float textY;
        float gaugeY;
    } stats[4] = {{record.m_str, field->GetStrBonus(unit), 187.0f, 184.0f},
                  {record.m_def, field->GetDefBonus(unit), 226.0f, 223.0f},
                  {record.m_agl, field->GetAglBonus(unit), 265.0f, 262.0f},
                  {record.m_mag, field->GetMagBonus(unit), 304.0f, 301.0f}};
    for (const auto& stat : stats) {
        AddPageText(FormatText(text, 200, "%3d (%s%d)", stat.value + stat.bonus, Sign(stat.bonus).c_str(),
                               stat.bonus),
                    64.0f, stat.textY, kSmall, 0.5f);
        // The bars take whole pixels at two per point, so the 80 points of the scale cover 160
        // pixels from x = 138.
        const auto gaugeY = static_cast<int32_t>(stat.gaugeY);
        // A value of 30 with a bonus of 10 gives 60 pixels of value from 138, 20 of bonus from 198
        // and 80 of remainder from 218, ending at 298.
        DrawStatBar(138, gaugeY, stat.value, 0, 0xFF89CA9D);
        DrawStatBar(138, gaugeY, stat.bonus, stat.value, 0xFF6677D6);
        // With a value of 30 and a bonus of -5 the bonus bar has no length and is skipped, and
        // this one starts at point 25, over the last 10 pixels of the value bar. A sum of 80 or
        // more leaves it no length either.
        DrawStatBar(138, gaugeY, 80 - stat.value - stat.bonus, stat.value + stat.bonus, 0xFF591A0C);
    }
    // Both lines print the sum first and the bonus in brackets: a range of 4 with a bonus of 1
    // reads " 5 (+1)".
    const int32_t moveBonus = field->GetMoveBonus(unit), comBonus = field->GetComLvBonus(unit);
    AddPageText(FormatText(text, 200, "%2d (%s%d)", field->GetMoveRange(unit) + moveBonus,
                           Sign(moveBonus).c_str(), moveBonus),
                114.0f, 362.0f, kSmall, 0.5f);
    AddPageText(
        FormatText(text, 200, "%2d (%s%d)", record.m_comLv + comBonus, Sign(comBonus).c_str(), comBonus),
        114.0f, 398.0f, kSmall, 0.5f);

    // Skills.
    int skills[5] = {};
    field->GetUnitSkills(unit, skills);
    // Moves only when a skill is written, so empty slots leave no gap between the rows, and an
    // unchanged y afterwards means that there was no skill at all.
    float y = 484.0f;
    for (const int skill : skills) {
        if (skill > 0) {
            name[0] = '\0';
            field->GetSkillName(skill, name);
            AddPageText(name, 32.0f, y, kMedium, 1.0f);
            y += 19.0f;
        }
    }
    if (y == 484.0f)
        AddPageText(Sjis("なし"), 32.0f, 484.0f, kMedium, 1.0f);

    // Special techniques, each a button that opens its detail.
    YFQmSpecialInfo specials[40] = {};
    // The order of this list matters beyond the page: OnNotify takes a button's place in
    // m_specialButtons as the index into a fresh ListSpecials of the same unit.
    const int specialCount = field->ListSpecials(specials, unit);
    const YFTextMetrics medium = Metrics(kMedium);
    // Bounded by the array as well as by the count, because the array holds 40 entries.
    for (int k = 0; k < specialCount && k < 40; ++k) {
        // The name is cut at the size of its field, so one that fills the field without a
        // terminator is still read within bounds.
        const std::string specialName(specials[k].m_name,
                                      strnlen(specials[k].m_name, sizeof(specials[k].m_name)));
        auto ownedButton = std::make_unique<YFPictureButton>();
        YFPictureButton* button = ownedButton.get();
        // size() counts bytes, not characters, so a two-byte character adds 28 pixels to the width
        // and a name of 10 bytes makes a button 140 wide.
        button->SetOwnerAndSize(m_nId, 14.0f * static_cast<float>(specialName.size()), 16.0f);
        // True adds to the idle face and false to the highlighted one, which is tinted and shifted
        // by one pixel.
        button->AddSpacedText(true, specialName, 0.0f, 0.0f, medium, 1.0f, kWhite, 0.0f);
        button->AddSpacedText(false, specialName, 1.0f, 1.0f, medium, 1.0f, 0xFF6060A0, 0.0f);
        const int32_t id = windows.RegisterWindow(ownedButton, "special_detail_button");
        if (id != 0)
            AddChild(id, 456.0f, 180.0f + 18.0f * static_cast<float>(k));
        // The list keeps a failed button's 0, so that it stays in step with the techniques.
        m_specialButtons.push_back(id);
    }
    if (specialCount <= 0)
        AddPageText(Sjis("なし"), 456.0f, 180.0f, kMedium, 1.0f);

    // Spells with their attribute icons.
    YFQmMagicInfo spells[10] = {};
    // At most ten spells are shown, the size of the array.
    const int spellCount = field->GetUnitSpells(spells, unit);
    for (int k = 0; k < spellCount && k < 10; ++k) {
        AddPageText(std::string(spells[k].m_name, strnlen(spells[k].m_name, sizeof(spells[k].m_name))),
                    668.0f, 250.0f + 32.0f * static_cast<float>(k), kSmall, 1.0f);
        int32_t spellAttribute = 0;
        // The icon starts 6 pixels above its text, so that 24 pixels of icon and 12 of text share
        // one middle line: 256 in the first row.
        if (YFQmParamTexts::ValidateAttribute(spells[k].m_attribute, &spellAttribute) > 0 &&
            YFQmParamTexts::GetAttributeName(spellAttribute, &key))
            AddPageIcon(key, 644.0f, 244.0f + 32.0f * static_cast<float>(k));
    }
    if (spellCount <= 0)
        AddPageText(Sjis("なし"), 672.0f, 250.0f, kMedium, 1.0f);

    // The secret stone with its experience and growth.
    const int32_t stone = record.m_jewel;
    name[0] = '\0';
    items.GetJewelName(stone, name);
    AddPageText(name, 424.0f, 344.0f, kLarge, 1.0f);
    YFIconCell cell;
    // A stone without an icon cell still gets its name, experience and growth lines.
    if (SecretIconCell(stone, &cell) > 0)
        AddPagePart(AddImagePart(cell.m_group, cell.m_picture, 420.0f, 276.0f, 40.0f, 40.0f, 0.0f,
                                 cell.m_rect[0], cell.m_rect[1], cell.m_rect[2], cell.m_rect[3], 0.0f,
                                 kWhite));
    AddPageText(
        FormatText(text, 200, "Exp %3d/%3d", field->GetJewelExp(stone), items.GetJewelField(stone, 27)),
        424.0f, 366.0f, kMedium, 0.5f);
    static const struct {
        char label[20];
        // The number GetJewelField takes. The numbers are not consecutive, so the loop index
        // cannot stand in for them.
        int field;
    } kGrowth[6] = {{"HPmax", 0}, {"STR", 2}, {"DEF", 3}, {"AGL", 4}, {"MAG", 5}, {"COMLV", 7}};
    for (int k = 0; k < 6; ++k)
        AddPageText(
            FormatText(text, 200, "%-5s +%d", kGrowth[k].label, items.GetJewelField(stone, kGrowth[k].field)),
            536.0f, 296.0f + 14.0f * static_cast<float>(k), kSmall, 0.5f);

    // Comes after the checks at the top of BuildPage and after the old parts were cleared; called
    // earlier, its rows would be removed again.
    AddEquipmentRows(record);
}

// Fills three rows 66 pixels apart, each with a name, a line of stats and its icons, or with one
// line saying that the slot is empty. The caller must have made sure that the battle field and its
// items exist.
void YFQmStatusWindow::AddEquipmentRows(const YFQmUnitParam& record) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmBattleField* field = state.BattleField();
    const YFQmItemDatabase& items = *field->Items();
    char name[100];
    std::string text, key;

    // An item number of 0 means an empty slot. Its single line stands at 424, midway between the
    // name at 416 and the stats at 432.
    if (record.m_weapon != 0) {
        name[0] = '\0';
        items.GetWeaponName(record.m_weapon, name);
        AddPageText(name, 436.0f, 416.0f, kLarge, 1.0f);
        if (state.BuildWeaponStatText(record.m_weapon, &text) > 0)
            AddPageText(text, 436.0f, 432.0f, kSmall, 0.5f);
        if (state.GetWeaponKindName(record.m_weapon, &key) > 0)
            AddPageIcon(key, 392.0f, 416.0f);
        // Field 8 is handed on as the attribute; AddItemIconPart drops the icon if it does not
        // validate.
        AddItemIconPart(items.GetWeaponField(record.m_weapon, 8), 416.0f, 424.0f);
    } else {
        AddPageText(Sjis("武器未装備"), 436.0f, 424.0f, kLarge, 1.0f);
    }
    if (record.m_armor != 0) {
        name[0] = '\0';
        items.GetArmorName(record.m_armor, name);
        AddPageText(name, 436.0f, 482.0f, kLarge, 1.0f);
        if (state.BuildArmorStatText(record.m_armor, &text) > 0)
            AddPageText(text, 436.0f, 498.0f, kSmall, 0.5f);
        if (state.GetArmorKindName(record.m_armor, &key) > 0)
            AddPageIcon(key, 392.0f, 482.0f);
        AddItemIconPart(items.GetArmorField(record.m_armor, 8), 416.0f, 490.0f);
    } else {
        AddPageText(Sjis("防具未装備"), 436.0f, 490.0f, kLarge, 1.0f);
    }
    // This row has no attribute icon, so the name starts further left, at 424, and the icon key is
    // fixed rather than looked up by kind.
    if (record.m_accessory != 0) {
        name[0] = '\0';
        items.GetAccessoryName(record.m_accessory, name);
        AddPageText(name, 424.0f, 548.0f, kLarge, 1.0f);
        if (state.BuildAccessoryStatText(record.m_accessory, &text) > 0)
            AddPageText(text, 424.0f, 564.0f, kSmall, 0.5f);
        AddPageIcon("accessory", 392.0f, 548.0f);
    } else {
        AddPageText(Sjis("アクセサリ未装備"), 436.0f, 556.0f, kLarge, 1.0f);
    }
}
