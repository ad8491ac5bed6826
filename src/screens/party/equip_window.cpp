/*
 * Lets a commander put on, take off and inspect one kind of equipment, with a YFQmEquipKind
 * supplying the parameter, inventory category, texts and button names that differ between weapons,
 * armour and accessories. Init builds the lasting parts, and RebuildList redraws the left half
 * from the unit's parameter and the inventory counters. OnNotify turns a clicked button into a row
 * and calls Wear, Unequip or ShowDetail. A completed change moves pieces between parameter and
 * counters, rebuilds the list and then calls Changed. m_rowItems, m_wearButtons and
 * m_detailButtons share one row index and must grow together.
 */
#include "screens/party/equip_window.h"

#include <algorithm>

#include "battle/battle_character_set.h"
#include "battle/battle_state.h"
#include "game/data/param_texts.h"
#include "game/data/params_stock.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"
#include "screens/party/status_sub_windows.h"

using yf::platform::Sjis;

namespace {

constexpr int32_t kMaxCount = 99; // an inventory counter holds no more

// Maps the window's enumeration to the one the item database functions take, by name and not by
// cast, so the order of the two need not agree. Accessories leave the switch to reach the final
// return, which gives every path a value.
yf::party::ItemTable TableOf(const YFQmEquipKind& kind) {
    switch (kind.table) {
    case YFQmEquipKind::kWeapon:
        return yf::party::ItemTable::kWeapon;
    case YFQmEquipKind::kArmor:
        return yf::party::ItemTable::kArmor;
    case YFQmEquipKind::kAccessory:
        break;
    }
    return yf::party::ItemTable::kAccessory;
}

// Returns -1 when the counter cannot be read, which callers can tell from 0, none held. Wear gives
// up on -1 for either item.
int32_t Counter(int32_t category, int32_t item) {
    int32_t count = -1;
    if (GetInventoryCount(yf::party::State(), category, item, &count) < 1)
        return -1;
    return count;
}

} // namespace

// Windows keep a reference to this description, not a copy, so it has to outlive them; a
// function-local static does.
const YFQmEquipKind& YFQmEquipKind::Weapon() {
    // Filled by position: a member added in the middle of YFQmEquipKind shifts the values after it
    // in all three descriptions. The last value, 29, is the field that ShowWeaponDetail also reads
    // as the kind.
    static const YFQmEquipKind kind{kWeapon,
                                    "status_weapon_win",
                                    "武器装備　－　",
                                    "weapon_sel_close_btn",
                                    "status_weapon_next_btn",
                                    "status_weapon_prev_btn",
                                    "装備中武器：",
                                    60,
                                    kInventoryWeapons,
                                    "武器がありません",
                                    "weapon_wear_btn",
                                    "weapon_detail_btn",
                                    29};
    return kind;
}

const YFQmEquipKind& YFQmEquipKind::Armor() {
    // Field 22 is the kind that ShowArmorDetail reads as light or heavy; MayEquip compares the
    // same field with the unit's accepted kinds.
    static const YFQmEquipKind kind{kArmor,
                                    "status_armor_win",
                                    "防具装備　－　",
                                    "status_armor_close_btn",
                                    "status_armor_next_btn",
                                    "status_armor_prev_btn",
                                    "装備中防具：",
                                    61,
                                    kInventoryArmours,
                                    "防具がありません",
                                    "armor_wear_btn",
                                    "armor_detail_btn",
                                    22};
    return kind;
}

const YFQmEquipKind& YFQmEquipKind::Accessory() {
    // The -1 at the end makes MayEquip accept any accessory before it looks at kinds or
    // attributes.
    static const YFQmEquipKind kind{kAccessory,
                                    "status_accessory_win",
                                    "アクセサリー装備　－　",
                                    "Accessory_sel_close_btn",
                                    "status_Accessory_next_btn",
                                    "status_accessory_prev_btn",
                                    "装備中アクセサリー：",
                                    62,
                                    kInventoryAccessories,
                                    "アクセサリーがありません",
                                    "accessory_wear_btn",
                                    "accessory_wear_btn",
                                    -1};
    return kind;
}

// Skips the 0 of a part that was not made, as AddDetailPart does for the right half.
void YFQmEquipWindow::AddListPart(int32_t part) {
    if (part != 0)
        m_listParts.push_back(part);
}

// Builds once what stays for the window's life, then the first list and an empty detail panel.
// owner is the window that receives the change events, and unit is the one whose parameter is
// edited.
void YFQmEquipWindow::Init(int32_t owner, int32_t unit) {
    m_nOwner = owner;
    m_nUnit = unit;
    yf::party::OpenPartyWindow(*this, m_fWidth, m_fHeight, Sjis(m_kind.title), unit, &m_strUnitName);
    m_nCloseButton =
        yf::party::AddTextButton(*this, "閉じる", 60.0f, m_kind.closeName, m_fWidth - 60.0f - 16.0f, 8.0f);
    m_nNextButton = yf::party::AddTextButton(*this, "　≫", 60.0f, m_kind.nextName, 324.0f, 568.0f);
    m_nPrevButton = yf::party::AddTextButton(*this, "　≪", 60.0f, m_kind.prevName, 260.0f, 568.0f);
    // Comes after the page buttons, because RebuildList passes their ids to ShowPageButtons.
    RebuildList();
    // This plate is kept in neither the list parts nor the detail parts, so it stays while both
    // are rebuilt over and over.
    yf::party::AddPlate(*this, 400.0f, 32.0f, 384.0f, 552.0f);
    ShowDetail(0);
}

// Goes from the unit to its source name and from there to the params-stock entry. Both outputs are
// reset first, so a failed lookup leaves no accepted kinds, and MayEquip then refuses every weapon
// or armour.
void YFQmEquipWindow::ReadEquipRule(std::vector<int32_t>* kinds, int32_t* attribute) const {
    kinds->clear();
    *attribute = 0;
    std::string name;
    if (GetUnitSourceName(yf::party::State(), m_nUnit, &name) < 1)
        return;
    const YFQmParamsStockEntry* entry = yf::party::State().ParamsStock().Find(name);
    if (!entry)
        return;
    // Whatever is not a weapon reads the armour kinds; accessories do not get this far, since
    // MayEquip returns before it calls this.
    const auto& accepted =
        m_kind.table == YFQmEquipKind::kWeapon ? entry->m_weaponKinds : entry->m_armorKinds;
    for (const auto& kind : accepted)
        kinds->push_back(kind.m_value);
    *attribute = yf::party::ValidAttribute(entry->m_record.m_attribute, 0);
}

// The kind must be among the accepted ones, and then the attribute must not oppose the unit's own.
// A unit that accepts kinds 1 and 3 is refused an item of kind 2 whatever its attribute.
bool YFQmEquipWindow::MayEquip(int32_t item) const {
    if (m_kind.kindField < 0)
        return true;
    std::vector<int32_t> kinds;
    int32_t own = 0;
    ReadEquipRule(&kinds, &own);
    const yf::party::ItemTable table = TableOf(m_kind);
    const int32_t kind = yf::party::ItemField(table, item, m_kind.kindField);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        return false;
    const int32_t attribute = yf::party::ValidAttribute(yf::party::ItemField(table, item, 8), 0);
    // An item with attribute 0 opposes nobody, so the opposition test is skipped for it.
    return !(attribute != 0 && YFQmParamTexts::IsOpposedAttribute(own, attribute));
}

// Redraws the carried piece and the current page of the inventory. Without a battle field it
// returns before removing anything, so the old list stays.
void YFQmEquipWindow::RebuildList() {
    YFQmBattleField* field = yf::party::FieldWithItems();
    if (!field)
        return;
    yf::party::ClearList(*this, m_listParts, {&m_wearButtons, &m_detailButtons});
    // These two belong to the carried row and are in neither button list, so they are destroyed
    // one by one. Their ids go back to 0 because they are made again only when something is
    // carried.
    for (int32_t* id : {&m_nEquippedDetailButton, &m_nUnequipButton}) {
        if (*id != 0)
            YFWindowManager::Instance().DestroyWindow(*id);
        *id = 0;
    }
    m_rowItems.clear();

    const YFTextMetrics main = yf::party::LargeText();
    const YFTextMetrics small = yf::party::SmallText();
    AddListPart(yf::party::AddText(*this, Sjis(m_kind.header), 16.0f, 32.0f, main));
    // A carried number outside the table shows as a row without name, as any other piece does.
    const int32_t carried = field->GetParam(m_nUnit, m_kind.unitParam);
    // A count of 0 makes AddItemRow leave out the "x" number: the carried piece is not part of the
    // inventory's count.
    AddItemRow(carried, 0, 0.0f, 50.0f, main, small);
    if (carried != 0) {
        m_nUnequipButton = yf::party::AddTextButton(*this, "解除", 48.0f, "mydetail_btn", 336.0f, 74.0f);
        m_nEquippedDetailButton =
            yf::party::AddTextButton(*this, "詳細", 48.0f, "mydetail_btn", 272.0f, 74.0f);
    }

    std::vector<int32_t> counters;
    // On failure the carried row, already drawn, is all the list shows.
    if (GetInventoryCounts(yf::party::State(), m_kind.category, &counters) < 1)
        return;
    std::vector<int32_t> owned;
    // A counter's index is the item number. 0 stands for "nothing carried", so the search starts
    // at 1.
    for (size_t i = 1; i < counters.size(); ++i)
        if (counters[i] > 0)
            owned.push_back(static_cast<int32_t>(i));
    const auto n = static_cast<int32_t>(owned.size());
    if (n == 0) {
        AddListPart(yf::party::AddPlate(*this, 16.0f, 116.0f, 368.0f, 50.0f));
        AddListPart(yf::party::AddText(*this, Sjis(m_kind.noneHeld), 80.0f, 120.0f, main));
        return;
    }
    // Takes m_nFirstRow by address, so it has to run before the loop below starts from that value.
    yf::party::ShowPageButtons(n, kRowsPerPage, m_nNextButton, m_nPrevButton, &m_nFirstRow);
    // With 11 pieces and a first row of 8, k runs from 0 to 2 and the rows stand at 116, 172 and
    // 228. A full page ends at 508 + 52 = 560, just above the page buttons at 568.
    for (int32_t k = 0; k < kRowsPerPage && m_nFirstRow + k < n; ++k) {
        const float y = 116.0f + 56.0f * static_cast<float>(k);
        const int32_t item = owned[static_cast<size_t>(m_nFirstRow + k)];
        m_rowItems.push_back(item);
        AddItemRow(item, counters[static_cast<size_t>(item)], 0.0f, y, main, small);
        if (MayEquip(item)) {
            m_wearButtons.push_back(
                yf::party::AddTextButton(*this, "装備", 48.0f, m_kind.wearName, 336.0f, y + 24.0f));
        } else {
            AddListPart(yf::party::AddText(*this, Sjis("装備×"), 336.0f, y + 26.0f, main, 1.0f, 0xFFC04040));
            // The 0 holds the row's place. Without it the wear buttons further down would have the
            // index of the row above and equip the wrong item.
            m_wearButtons.push_back(0);
        }
        m_detailButtons.push_back(
            yf::party::AddTextButton(*this, "詳細", 48.0f, m_kind.detailName, 272.0f, y + 24.0f));
    }
}

// Draws one row for both the carried piece and the inventory. The plate is 52 high in rows 56
// apart, which leaves a gap of 4.
void YFQmEquipWindow::AddItemRow(int32_t item, int32_t count, float x, float y, const YFTextMetrics& main,
                                 const YFTextMetrics& small) {
    YFQmBattleField* field = yf::party::FieldWithItems();
    if (!field || !yf::party::State().Characters())
        return;
    const yf::party::ItemTable table = TableOf(m_kind);
    AddListPart(yf::party::AddPlate(*this, x + 16.0f, y, 368.0f, 52.0f));
    const std::string name = item == 0 ? yf::party::NoneText() : yf::party::ItemName(table, item);
    AddListPart(yf::party::AddText(*this, name, x + 80.0f, y + 2.0f, main));
    // The "none" row is finished here: with no item there are no stats, kind or attribute to look
    // up.
    if (item == 0)
        return;
    if (count > 0) {
        std::string text;
        AddListPart(
            yf::party::AddText(*this, FormatText(text, 20, "x%2d", count), x + 336.0f, y + 2.0f, main));
    }
    std::string stats;
    std::string key;
    int32_t built = -1;
    switch (m_kind.table) {
    case YFQmEquipKind::kWeapon:
        built = YFQmParamTexts::BuildWeaponStatText(field, item, &stats);
        YFQmParamTexts::GetWeaponKindName(field, item, &key);
        break;
    case YFQmEquipKind::kArmor:
        built = YFQmParamTexts::BuildArmorStatText(field, item, &stats);
        YFQmParamTexts::GetArmorKindName(field, item, &key);
        break;
    case YFQmEquipKind::kAccessory:
        built = YFQmParamTexts::BuildAccessoryStatText(field, item, &stats);
        // Accessories have no kind to look up, so they share one icon key.
        key = "accessory";
        break;
    }
    if (built > 0)
        AddListPart(yf::party::AddText(*this, stats, x + 80.0f, y + 26.0f, small, 0.5f));
    AddListPart(yf::party::AddKeyIcon(*this, key, x + 24.0f, y + 2.0f));
    // Accessories get no attribute icon here, just as MayEquip does not judge them by attribute.
    if (m_kind.table != YFQmEquipKind::kAccessory) {
        int32_t attribute = 0;
        if (YFQmParamTexts::ValidateAttribute(yf::party::ItemField(table, item, 8), &attribute) > 0)
            AddListPart(yf::party::AddAttributeIcon(*this, attribute, x + 48.0f, y + 10.0f, 16.0f));
    }
}

// Both callers come here only once the parameter and the counters hold their new values, so the
// owner finds the finished state when it reads them. The characters are refreshed for weapons
// alone.
void YFQmEquipWindow::Changed() {
    YFWindowManager::Instance().PostEvent(m_nOwner, m_nId, kEventSubWindowChanged, 0, 0, 0, 0);
    if (m_kind.table == YFQmEquipKind::kWeapon)
        if (YFQmBattleCharacterSet* characters = yf::party::State().Characters())
            characters->RefreshWeapon(m_nUnit);
    yf::party::PlayChangeSound();
}

// Checks for room first, then clears the parameter, then raises the counter. A piece whose counter
// is at 98 goes back and makes 99; at 99 the refusal comes before anything has changed.
bool YFQmEquipWindow::Unequip() {
    YFQmBattleField* field = yf::party::State().BattleField();
    if (!field)
        return false;
    const int32_t carried = field->GetParam(m_nUnit, m_kind.unitParam);
    // The counter it goes back to must have room, else the piece would be lost.
    if (carried != 0 && Counter(m_kind.category, carried) >= kMaxCount) {
        yf::party::ShowNotice(Sjis("装備を外せませんでした。"), Sjis("これ以上は持てません。"));
        yf::party::PlayRefusalSound();
        return false;
    }
    // The inventory has not been touched yet, so a refused parameter leaves both sides as they
    // were.
    if (field->SetParam(m_nUnit, m_kind.unitParam, 0) < 0)
        return false;
    // A number outside the table has no counter to go back to: the inventory refuses it and the
    // change ends there, the list as it was until the next change.
    if (carried != 0 && AddInventoryCount(yf::party::State(), m_kind.category, carried, 1) < 1)
        return false;
    // The detail panel keeps what it shows.
    RebuildList();
    Changed();
    return true;
}

// Exchanges the carried piece for one from the inventory. A unit carrying 3 that puts on 5, with
// two of 3 and one of 5 in stock, ends with parameter 5, three of 3 and none of 5. The checks that
// can refuse come before the first change.
bool YFQmEquipWindow::Wear(int32_t item) {
    YFQmBattleField* field = yf::party::State().BattleField();
    if (!field)
        return false;
    const int32_t count = Counter(m_kind.category, item);
    // Covers both an empty counter (0) and one that could not be read (-1).
    if (count <= 0)
        return false;
    const int32_t carried = field->GetParam(m_nUnit, m_kind.unitParam);
    // The piece taken off goes back to its counter. A number outside the table has none: nothing
    // goes back and the exchange goes on, so that the piece put on still leaves the inventory.
    const bool returned = carried != 0 && IsInventoryIndexValid(m_kind.category, carried);
    // Putting on another piece of the same item needs no room: its counter loses one and gets one
    // back, so even 99 goes to 98 and returns to 99.
    if (returned && carried != item) {
        const int32_t back = Counter(m_kind.category, carried);
        if (back < 0)
            return false;
        // A full counter would lose the piece.
        if (back >= kMaxCount) {
            yf::party::ShowNotice(Sjis("装備を変更できませんでした。"), Sjis("これ以上は持てません。"));
            yf::party::PlayRefusalSound();
            return false;
        }
    }
    // Set before the counters move, so that a refusal here leaves the inventory as it was.
    if (field->SetParam(m_nUnit, m_kind.unitParam, item) < 0)
        return false;
    // Taken before the old piece goes back, so that a counter at 99 of the same item stays right.
    RemoveInventoryCount(yf::party::State(), m_kind.category, item, 1);
    if (returned)
        AddInventoryCount(yf::party::State(), m_kind.category, carried, 1);
    // This empties m_rowItems, from which the click handler took the number. item is a copy, so
    // ShowDetail can still use it afterwards.
    RebuildList();
    ShowDetail(item);
    Changed();
    return true;
}

// Tries the close and page buttons first, then the carried row's buttons, then the rows. A click
// on one of its buttons counts as handled even when the change itself is refused, which is why the
// results of Wear and Unequip are ignored.
bool YFQmEquipWindow::OnNotify(const YFWindowEvent& event) {
    const int32_t sender = yf::party::ClickSender(event);
    // Sender 0 has to end here: buttons that do not exist have the id 0 and would match it in the
    // comparisons below.
    if (sender == 0)
        return false;
    if (CloseOrTurnPage(sender, kRowsPerPage, [this] { RebuildList(); }))
        return true;
    if (sender == m_nEquippedDetailButton) {
        // The carried number is read at the click, not remembered from the last rebuild.
        if (const YFQmBattleField* field = yf::party::State().BattleField())
            ShowDetail(field->GetParam(m_nUnit, m_kind.unitParam));
        return true;
    }
    if (sender == m_nUnequipButton) {
        Unequip();
        return true;
    }
    // The result is negative when the sender is not a wear button, and the click then goes on to
    // the detail buttons.
    if (const int32_t row = yf::party::ClickedRow(sender, m_wearButtons, m_rowItems.size()); row >= 0) {
        Wear(m_rowItems[static_cast<size_t>(row)]);
        return true;
    }
    if (const int32_t row = yf::party::ClickedRow(sender, m_detailButtons, m_rowItems.size()); row >= 0) {
        ShowDetail(m_rowItems[static_cast<size_t>(row)]);
        return true;
    }
    return false;
}
