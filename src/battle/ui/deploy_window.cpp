/*
 * Builds a two-part window from the party's soldier stock and turns button clicks into a detail
 * view or a deployment. Init lays out the fixed parts once; BuildSoldierList and ShowDetail then
 * fill two areas that can be rebuilt separately, because each keeps the ids of its own parts.
 * OnNotify finds the clicked row through lists that share one row index and passes it to
 * ShowDetail or Deploy. Stock, soldier records and unit groups come from the shared battle state,
 * and the buttons take this window's id as owner, so Init needs that id to be set.
 */
#include "battle/ui/deploy_window.h"

#include "audio/sound_controller.h"
#include "battle/battle_state.h"
#include "battle/ui/arrange_state.h"
#include "battle/ui/ui_text.h"
#include "game/data/game_enums.h"
#include "game/data/item_database.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;
namespace ui = yf::battle_ui;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kRowColour = 0x70808080;
constexpr uint32_t kButtonFace = 0xC0FFFFFF;

// The default font with the spacing that advances 16 pixels a character.
struct CaptionFont {
    ui::FontCell font;
    float spacing = 0.0f;
};

// Spacing is added to the cell width, so a cell 12 wide gets 4 and advances 16; a cell wider than
// 16 gets a negative spacing.
CaptionFont Caption() {
    CaptionFont caption;
    caption.font = ui::DefaultFontCell(16.0f, 20.0f);
    caption.spacing = 16.0f - caption.font.width;
    return caption;
}

void PlaySound(const char* file, float volume) {
    YFSoundController::Instance().PlaySE(0.0f, "se", file, volume, 0.0f, 0.0f, 1.0f, 1);
}

void Notice(const std::string& text, float width, float height) {
    YFMessageBox::Open(YFMessageBox::Centred(width, height), {text}, YFMessageBox::kKindOk);
}

// The frame picture's button faces across the width, highlighted from row 48 and idle from
// row 72.
void AddFaces(YFPictureButton& button, float width) {
    // The 24 here has to match the height passed to SetOwnerAndSize by the code that creates each
    // button.
    yf::AddButtonFaces(button, width, 24.0f, kButtonFace, yf::kButtonFaceHighlightedY, yf::kButtonFaceIdleY);
}

} // namespace

void YFQmDeployWindow::Init(int32_t leader) {
    m_nDepthOffset = 2;
    m_nLeader = leader;
    // With the transparent flag cleared the window takes input itself. The hit rect spans 800 x
    // 600, more than the 600 x 584 frame, so points beside the frame hit this window too.
    m_nFlags &= ~WF_INPUT_TRANSPARENT;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT | WF_KEEP_IN_ROOT;
    AddHitRect(YFGuiRect{-100.0f, -8.0f, 800.0f, 600.0f});
    if (const YFQmBattleField* field = YFQmBattleState::Instance().BattleField()) {
        // The buffer starts zeroed, so the leader name is simply empty if nothing is written to
        // it.
        char name[100] = {};
        field->GetUnitName(leader, name);
        m_strLeaderName = name;
    }
    AddImagePart("", "", -100.0f, -8.0f, 800.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x80808080);
    BuildWindowFrame(*this, 0.0f, 0.0f, m_fWidth, m_fHeight, 0xA0FFFFFF, nullptr);
    const CaptionFont caption = Caption();
    ui::AddFontText(*this, Sjis("配備（") + m_strLeaderName + Sjis("）"), 16.0f, 8.0f, caption.font,
                    caption.spacing, kWhite);
    BuildSoldierList();

    auto close = std::make_unique<YFPictureButton>();
    close->SetOwnerAndSize(m_nId, 64.0f, 24.0f);
    AddFaces(*close, 64.0f);
    close->AddText(false, Sjis("閉じる"), 8.0f, 2.0f, caption.font.width, caption.font.height,
                   caption.spacing, 0.0f, kWhite, caption.font.id);
    // The caption is added once for each of the button's two looks; this one is grey and sits 1
    // pixel lower.
    close->AddText(true, Sjis("閉じる"), 8.0f, 3.0f, caption.font.width, caption.font.height, caption.spacing,
                   0.0f, kGrey, caption.font.id);
    m_nCloseButtonId = YFWindowManager::Instance().RegisterWindow(close, "deploy_close_btn");
    if (m_nCloseButtonId != 0)
        AddChild(m_nCloseButtonId, 520.0f, 4.0f);

    AddImagePart("", "", 340.0f, 32.0f, 244.0f, 536.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kRowColour);
    ShowDetail(std::string());
}

// On failure nothing is placed and 0 comes back. The caller stores that 0 all the same, so the
// button lists keep one entry per row.
int32_t YFQmDeployWindow::AddRowButton(const std::string& caption, float x, float y) {
    const CaptionFont font = Caption();
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, 48.0f, 24.0f);
    AddFaces(*button, 48.0f);
    button->AddText(false, caption, 6.0f, 2.0f, font.font.width, font.font.height, font.spacing, 0.0f, kWhite,
                    font.font.id);
    button->AddText(true, caption, 6.0f, 3.0f, font.font.width, font.font.height, font.spacing, 0.0f, kGrey,
                    font.font.id);
    const int32_t id = YFWindowManager::Instance().RegisterWindow(button, "deploy_detail_btn");
    if (id == 0)
        return 0;
    AddChild(id, x, y);
    return id;
}

// Removes what the previous build made before adding anything, so it can run again after the stock
// has changed. The buttons are windows of their own: clearing their ids without destroying them
// would leave them on the screen.
void YFQmDeployWindow::BuildSoldierList() {
    YFWindowManager& windows = YFWindowManager::Instance();
    for (const int32_t part : m_listParts)
        RemovePart(part);
    m_listParts.clear();
    for (const auto* ids : {&m_detailButtonIds, &m_deployButtonIds})
        for (const int32_t id : *ids)
            windows.DestroyWindow(id);
    m_detailButtonIds.clear();
    m_deployButtonIds.clear();
    m_soldierIds.clear();

    const CaptionFont caption = Caption();
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmSoldierStock* stock = state.SoldierStock();
    // All row lists are empty by now, so without a stock OnNotify finds no row to match.
    if (!stock)
        return;
    const int32_t n = stock->GetKindCount();
    if (n == 0) {
        m_listParts.push_back(AddImagePart("", "", 16.0f, 32.0f, 320.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                           0.0f, kRowColour));
        m_listParts.push_back(ui::AddFontText(*this, Sjis("＜配備可能な配下がいません＞"), 80.0f, 36.0f,
                                              caption.font, caption.spacing, kWhite));
        return;
    }
    std::string text;
    for (int32_t k = 0; k < n; ++k) {
        // Panels are 50 high and 54 apart, which leaves a gap of 4: k = 2 gives y = 32 + 108 =
        // 140. The place follows k, so a kind skipped below leaves its slot blank.
        const float y = 32.0f + 54.0f * static_cast<float>(k);
        const std::string id = stock->GetIdAt(k);
        // The count is asked only for a non-empty id and the soldier info only for a positive
        // count, so the one null check below drops empty ids, used-up kinds and unknown kinds
        // alike.
        const int32_t count = id.empty() ? 0 : stock->GetCount(id);
        const YFQmSoldierInfo* info = count > 0 ? state.FindSoldierInfo(id) : nullptr;
        if (!info)
            continue;
        // From here on the row is certain to exist. The soldier id and both button ids are each
        // pushed once, which keeps their indices equal even when k has run ahead over skipped
        // kinds.
        m_soldierIds.push_back(id);
        m_listParts.push_back(
            AddImagePart("", "", 16.0f, y, 320.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kRowColour));
        const auto iconWidth = static_cast<float>(info->m_iconWidth),
                   iconHeight = static_cast<float>(info->m_iconHeight);
        m_listParts.push_back(AddImagePart("deco", "sys_buka_icon.pic", 24.0f, y + 1.0f, iconWidth,
                                           iconHeight, 0.0f, static_cast<float>(info->m_iconX),
                                           static_cast<float>(info->m_iconY), iconWidth, iconHeight, 0.0f,
                                           kWhite));
        // Names up to eight full-width characters line their counts up.
        std::string name = info->m_displayName;
        // A full-width character takes two bytes, so size / 2 counts characters: a name of five
        // has 10 bytes and gets 8 - 5 = 3 blanks. The size test also protects the unsigned
        // subtraction, since 18 bytes would give 8 - 9 and wrap to a huge count.
        if (name.size() < 16)
            for (size_t pad = 8 - name.size() / 2; pad > 0; --pad)
                name += Sjis("　");
        FormatText(text, 200, Sjis("%s　ｘ%2d").c_str(), name.c_str(), count);
        m_listParts.push_back(
            ui::AddFontText(*this, text, 80.0f, y + 4.0f, caption.font, caption.spacing, kWhite));
        m_detailButtonIds.push_back(AddRowButton(Sjis("詳細"), 88.0f, y + 24.0f));
        m_deployButtonIds.push_back(AddRowButton(Sjis("配備"), 152.0f, y + 24.0f));
    }
}

// Clears the output first, so an empty list means there is nothing to show, whether the record is
// missing, not capable of magic or without spells. Slots holding zero or less count as empty.
void YFQmDeployWindow::GatherSpellNames(const YFQmUnitParam* record, std::vector<std::string>* names) {
    names->clear();
    const YFQmBattleField* field = YFQmBattleState::Instance().BattleField();
    if (!record || !field || !record->m_magicCapable)
        return;
    char name[100];
    for (const int16_t spell : record->m_spells) {
        if (spell > 0) {
            // Emptied for each spell, so a lookup that writes nothing cannot repeat the name
            // before it.
            name[0] = '\0';
            field->GetSpellName(spell, name);
            names->emplace_back(name);
        }
    }
}

// Gives at most one entry, and only for a large record. The attribute picks the technique number:
// fire 20, wind 21, light 22, dark 23. Any other attribute puts an error text into the list, which
// then appears in the detail area in place of a name.
void YFQmDeployWindow::GatherSpecialNames(const YFQmUnitParam* record, std::vector<std::string>* names) {
    names->clear();
    const YFQmBattleField* field = YFQmBattleState::Instance().BattleField();
    if (!record || !record->m_large || !field)
        return;
    int technique = 0;
    switch (record->m_attribute) {
    case kAttributeLight:
        technique = 22;
        break;
    case kAttributeFire:
        technique = 20;
        break;
    case kAttributeWind:
        technique = 21;
        break;
    case kAttributeDark:
        technique = 23;
        break;
    default:
        names->push_back(Sjis("エラー：無属性ドラゴン"));
        return;
    }
    char name[100] = {};
    field->GetSpecialName(technique, name);
    names->emplace_back(name);
}

// Records the new part in m_detailParts, which is how the next ShowDetail finds and removes it. A
// part added to the detail area without this method has to be pushed there by hand, as the
// attribute icons are.
int32_t YFQmDeployWindow::AddDetailText(const std::string& text, float x, float y, float spacing) {
    const CaptionFont caption = Caption();
    const int32_t id = AddTextPart(text, x, y, caption.font.width, caption.font.height, spacing, 0.0f, kWhite,
                                   caption.font.id);
    m_detailParts.push_back(id);
    return id;
}

// The old detail is removed before the new one is looked up, so an unknown soldier or a parameter
// file that fails to load leaves the area blank and never shows the previous soldier's figures.
void YFQmDeployWindow::ShowDetail(const std::string& soldierId) {
    for (const int32_t part : m_detailParts)
        RemovePart(part);
    m_detailParts.clear();
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmSoldierInfo* info = soldierId.empty() ? nullptr : state.FindSoldierInfo(soldierId);
    YFQmUnitParam record{};
    if (!info || state.LoadUnitParamFile(info->m_parameterFile, &record) <= 0)
        return;
    const CaptionFont caption = Caption();
    // Half the caption's advance, 8 pixels a character, for the number rows: "HP    %3d" is 9
    // characters and takes 72 pixels.
    const float valueSpacing = 8.0f - caption.font.width;
    std::string text;

    AddDetailText(info->m_displayName, 364.0f, 48.0f, 0.0f);
    const struct {
        const char* format;
        float y;
        bool weapon;
    } attributes[2] = {{"攻撃属性：%s", 80.0f, true}, {"防御属性：%s", 106.0f, false}};
    for (const auto& row : attributes) {
        int32_t attribute = 0;
        const int32_t found = row.weapon ? state.GetWeaponAttribute(record.m_weapon, &attribute)
                                         : state.GetArmorAttribute(record.m_armor, &attribute);
        // The display text falls back to the question mark if either lookup fails, and the name
        // used for the icon is then not filled in. Where no icon cell is found, a grey square
        // takes the icon's place.
        std::string display = Sjis("？"), key;
        if (found > 0 && YFQmParamTexts::GetAttributeDisplayText(attribute, &display))
            YFQmParamTexts::GetAttributeName(attribute, &key);
        else
            display = Sjis("？");
        AddDetailText(FormatText(text, 200, Sjis(row.format).c_str(), display.c_str()), 364.0f, row.y, 0.0f);
        YFGuiRect cell;
        if (ui::IconCell(key, &cell) > 0)
            m_detailParts.push_back(AddImagePart("deco", "sys_icon.pic", 492.0f, row.y - 4.0f, 24.0f, 24.0f,
                                                 0.0f, cell.x, cell.y, cell.width, cell.height, 0.0f,
                                                 kWhite));
        else
            m_detailParts.push_back(AddImagePart("", "", 461.0f, row.y - 3.0f, 22.0f, 22.0f, 0.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 0.0f, kGrey));
    }

    const YFQmBattleField* field = state.BattleField();
    // From here y runs down the column, because the number of names varies. Two skills take 150
    // and 170 and leave y at 190; the gap of 8 then puts the next heading at 198.
    float y = 150.0f;
    AddDetailText(Sjis("スキル"), 364.0f, y, 0.0f);
    if (!field) {
        // Names cannot be looked up without a field, so only the heading stands; y still moves one
        // row of 20, as it does for a single entry.
        y = 170.0f;
    } else {
        bool any = false;
        char name[100];
        for (const int16_t skill : record.m_skills) {
            if (skill > 0) {
                name[0] = '\0';
                field->GetSkillName(skill, name);
                AddDetailText(name, 420.0f, y, 0.0f);
                y += 20.0f;
                any = true;
            }
        }
        if (!any) {
            AddDetailText(Sjis("なし"), 420.0f, y, 0.0f);
            y += 20.0f;
        }
    }
    y += 8.0f;
    std::vector<std::string> names;
    // The first pass lists spells, the second special techniques. Both share one vector, which
    // works because each gathering method clears it at the start.
    for (const bool spells : {true, false}) {
        AddDetailText(Sjis(spells ? "魔法" : "特殊技"), 364.0f, y, 0.0f);
        if (spells)
            GatherSpellNames(&record, &names);
        else
            GatherSpecialNames(&record, &names);
        if (names.empty())
            names.push_back(Sjis("なし"));
        for (const std::string& name : names) {
            AddDetailText(name, 420.0f, y, 0.0f);
            y += 20.0f;
        }
        y += 8.0f;
    }
    const struct {
        const char* format;
        int value;
    } values[] = {{"HP    %3d", record.m_maxHp}, {"MP    %3d", record.m_maxMp}, {"STR   %3d", record.m_str},
                  {"DEF   %3d", record.m_def},   {"AGL   %3d", record.m_agl},   {"MAG   %3d", record.m_mag}};
    for (const auto& value : values) {
        AddDetailText(FormatText(text, 200, value.format, value.value), 364.0f, y, valueSpacing);
        y += 20.0f;
    }
    const YFQmItemDatabase* items = field ? field->Items() : nullptr;
    // Weapon 0 is a valid index and only a negative one means no weapon. In that case, or without
    // an item database, both rates show as 0%.
    const bool weapon = items && record.m_weapon >= 0;
    const int hit = weapon ? items->GetWeaponField(record.m_weapon, 14) : 0;
    const int critical = weapon ? items->GetWeaponField(record.m_weapon, 13) : 0;
    AddDetailText(Sjis("命中"), 364.0f, y, 0.0f);
    AddDetailText(FormatText(text, 200, "%3d%%", hit), 404.0f, y, valueSpacing);
    y += 20.0f;
    AddDetailText(Sjis("必殺"), 364.0f, y, 0.0f);
    AddDetailText(FormatText(text, 200, "%3d%%", critical), 404.0f, y, valueSpacing);
}

bool YFQmDeployWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED)
        return false;
    if (m_nCloseButtonId != 0 && event.sender == m_nCloseButtonId) {
        Close();
        return true;
    }
    for (size_t row = 0; row < m_soldierIds.size(); ++row) {
        // Id 0 marks a button that could not be registered, so it is ruled out before the
        // comparison; otherwise an event with sender 0 could select a row.
        if (m_detailButtonIds[row] != 0 && event.sender == m_detailButtonIds[row]) {
            ShowDetail(m_soldierIds[row]);
            return true;
        }
        if (m_deployButtonIds[row] != 0 && event.sender == m_deployButtonIds[row]) {
            // Deploy can rebuild the very lists this loop walks, so the loop must be left straight
            // after it.
            Deploy(row);
            return true;
        }
    }
    return false;
}

void YFQmDeployWindow::RefuseAlreadyDeployed() {
    PlaySound("qmse02.wvc", 100.0f);
    Notice(m_strLeaderName + Sjis("には既に１ユニット配備済です"), 400.0f, 200.0f);
}

// Checks the refusals first and asks the battle state to deploy only when none of them applies.
// The row must be a valid index into m_soldierIds, which holds for the loop in OnNotify.
void YFQmDeployWindow::Deploy(size_t row) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmUnitGroup* group = state.FindUnitGroup(m_nLeader);
    if (!group)
        return;
    int32_t members = 0;
    bool large = false;
    for (const int32_t member : group->m_members) {
        // A slot of -1 is empty and does not count as a member. One member with a footprint above
        // 1 is enough to refuse any further soldier.
        if (member == -1)
            continue;
        ++members;
        const YFQmBattleUnitInfo* info = state.GetUnitInfo(member);
        if (info && info->m_footprint > 1)
            large = true;
    }
    if (large) {
        RefuseAlreadyDeployed();
        return;
    }
    const std::string id = m_soldierIds[row];
    const YFQmSoldierInfo* info = state.FindSoldierInfo(id);
    // The record is loaded here to learn whether the soldier is large. If that fails, the method
    // ends without a message and the window stays open.
    YFQmUnitParam record{};
    if (!info || state.LoadUnitParamFile(info->m_parameterFile, &record) <= 0)
        return;
    // A large soldier has two extra conditions, with the terrain tested first: the stage must not
    // be indoors, and the group must have no member at all.
    if (record.m_large) {
        if (state.GetTerrain() == kTerrainIndoor) {
            PlaySound("qmse02.wvc", 100.0f);
            Notice(Sjis("室内地形のため、ドラゴンは配備できません。"), 500.0f, 200.0f);
            return;
        }
        if (members > 0) {
            RefuseAlreadyDeployed();
            return;
        }
    }
    const int32_t result = state.DeploySoldier(m_nLeader, id);
    if (result > 0) {
        if (YFQmArrangeState* arrange = state.FindArrangeState())
            arrange->Refresh();
        if (YFQmBattleField* field = state.BattleField()) {
            // The reset runs before the loop, so the zeros in parameters 26 and 27 are the last
            // values written here. The loop visits units 0 to 35 and changes only allies that have
            // both flag 32 and flag 33.
            field->ResetUnitsForBattle();
            for (int32_t unit = 0; unit < 36; ++unit) {
                if (field->GetParamFlag(unit, 33) && field->GetParamFlag(unit, 32) && field->IsAlly(unit)) {
                    field->SetParam(unit, 26, 0);
                    field->SetParam(unit, 27, 0);
                }
            }
        }
    } else {
        PlaySound("qmse02.wvc", 100.0f);
        if (result == -10)
            Notice(m_strLeaderName + Sjis("には既に１ユニット配備済です"), 400.0f, 200.0f);
    }
    PlaySound("qmse06.wvc", 95.0f);
    BuildSoldierList();
    Close();
}

void YFQmDeployWindow::Update(float time) {
    // The focus is set again on every update, so it returns to this leader if something else moved
    // it. A leader of -1, the value before Init, leaves it alone.
    if (m_nLeader != -1)
        if (YFQmArrangeState* arrange = YFQmBattleState::Instance().FindArrangeState())
            arrange->SetFocusUnit(m_nLeader);
    Draw(time);
}
