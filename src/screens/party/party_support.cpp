/*
 * Shared helpers for the party windows: lookups of names and fields, small builders for parts and
 * buttons, and the bookkeeping of paged lists. The lookups go through the battle state's current
 * field on each call and fall back to a given text or 0 when it or its item database is missing.
 * Builders answer a part or window id, with 0 for none, which the windows store so that ClearList
 * can take the parts and buttons away before a rebuild. For paging, TurnPage moves the first row
 * and ShowPageButtons, called during the rebuild, brings it back into range.
 */
#include "screens/party/party_support.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/battle_icons.h"
#include "battle/battle_state.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_window.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/screen_support.h"

namespace yf::party {

namespace {

// The accessors get only a pointer and no size, so this must hold the longest name with its
// terminator.
constexpr size_t kNameBuffer = 64;

// Copies a name through the database's accessor into a buffer preset with the fallback, which
// stays when the accessor copies nothing.
template <typename Copy> std::string CopiedName(const std::string& fallback, Copy copy) {
    char buffer[kNameBuffer] = {};
    // At most 63 bytes are copied into a zeroed buffer, so the fallback stays terminated however
    // long it is.
    std::memcpy(buffer, fallback.data(), std::min(fallback.size(), kNameBuffer - 1));
    copy(buffer);
    return std::string(buffer, strnlen(buffer, kNameBuffer - 1));
}

} // namespace

YFQmBattleState& State() {
    return YFQmBattleState::Instance();
}

// Gate for code that needs both the field and its item database: a non-null answer means both are
// there.
YFQmBattleField* FieldWithItems() {
    YFQmBattleField* field = State().BattleField();
    return field && field->Items() ? field : nullptr;
}

YFQmItemDatabase* Items() {
    YFQmBattleField* field = State().BattleField();
    return field ? field->Items() : nullptr;
}

std::string ItemName(ItemTable table, int32_t item, const std::string& fallback) {
    const YFQmItemDatabase* items = Items();
    if (!items)
        return fallback;
    // The buffer starts as the fallback, so a table without a matching case, or a scroll with no
    // battle field, still gives a readable name.
    return CopiedName(fallback, [&](char* buffer) {
        switch (table) {
        case ItemTable::kWeapon:
            items->GetWeaponName(item, buffer);
            break;
        case ItemTable::kArmor:
            items->GetArmorName(item, buffer);
            break;
        case ItemTable::kAccessory:
            items->GetAccessoryName(item, buffer);
            break;
        case ItemTable::kConsumable:
            items->GetConsumableName(item, buffer);
            break;
        case ItemTable::kJewel:
            items->GetJewelName(item, buffer);
            break;
        case ItemTable::kScroll:
            // A scroll is named after the spell it teaches.
            if (const YFQmBattleField* field = State().BattleField())
                field->GetSpellName(item, buffer);
            break;
        }
    });
}

// Only weapons and armor have a brand to look up; other tables give the fallback.
std::string ItemBrand(ItemTable table, int32_t item, const std::string& fallback) {
    const YFQmItemDatabase* items = Items();
    if (!items)
        return fallback;
    return CopiedName(fallback, [&](char* buffer) {
        if (table == ItemTable::kWeapon)
            items->GetWeaponBrand(item, buffer);
        else if (table == ItemTable::kArmor)
            items->GetArmorBrand(item, buffer);
    });
}

// A missing database and a table without a case both give 0, so a caller cannot tell them from a
// stored 0.
int32_t ItemField(ItemTable table, int32_t item, int32_t field) {
    const YFQmItemDatabase* items = Items();
    if (!items)
        return 0;
    switch (table) {
    case ItemTable::kWeapon:
        return items->GetWeaponField(item, field);
    case ItemTable::kArmor:
        return items->GetArmorField(item, field);
    case ItemTable::kAccessory:
        return items->GetAccessoryField(item, field);
    case ItemTable::kConsumable:
        return items->GetConsumableField(item, field);
    case ItemTable::kScroll:
        return items->GetScrollField(item, field);
    case ItemTable::kJewel:
        return items->GetJewelField(item, field);
    }
    return 0;
}

std::string SpellName(int32_t spell, const std::string& fallback) {
    const YFQmBattleField* field = State().BattleField();
    if (!field)
        return fallback;
    return CopiedName(fallback, [&](char* buffer) { field->GetSpellName(spell, buffer); });
}

std::string SkillName(int32_t skill, const std::string& fallback) {
    const YFQmBattleField* field = State().BattleField();
    if (!field)
        return fallback;
    return CopiedName(fallback, [&](char* buffer) { field->GetSkillName(skill, buffer); });
}

// Has no fallback text: without a field the name is empty, which is harmless when it is appended
// to a title.
std::string UnitName(int32_t unit) {
    const YFQmBattleField* field = State().BattleField();
    if (!field)
        return std::string();
    return CopiedName(std::string(), [&](char* buffer) { field->GetUnitName(unit, buffer); });
}

const std::string& NoneText() {
    // Converted once, on the first call. The string lives until the program ends, so the returned
    // reference can be kept.
    static const std::string none = yf::platform::Sjis("なし");
    return none;
}

// The result is preset with the fallback, which remains unless the validation writes a value over
// it.
int32_t ValidAttribute(int32_t code, int32_t fallback) {
    int32_t valid = fallback;
    YFQmParamTexts::ValidateAttribute(code, &valid);
    return valid;
}

// Answers 0 for an empty key or one without an icon cell, and then adds nothing to the window.
// Callers that store the id have to allow for that.
int32_t AddKeyIcon(YFPictureWindow& window, const std::string& key, float x, float y, float width,
                   float height) {
    YFIconCell cell;
    if (key.empty() || IconCellFromName(key, &cell) < 1)
        return 0;
    return window.AddImagePart(cell.m_group, cell.m_picture, x, y, width, height, 0.0f, cell.m_rect[0],
                               cell.m_rect[1], cell.m_rect[2], cell.m_rect[3], 0.0f, 0xFFFFFFFF);
}

int32_t AddAttributeIcon(YFPictureWindow& window, int32_t attribute, float x, float y, float size) {
    std::string key;
    if (YFQmParamTexts::GetAttributeName(attribute, &key)) {
        if (const int32_t part = AddKeyIcon(window, key, x, y, size, size))
            return part;
    }
    // Reached when the attribute has no name or its icon could not be added: a grey part of the
    // same size keeps the place filled.
    return window.AddImagePart(yf::kGuiTextureGroup, "", x, y, size, size, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               0xFF808080);
}

int32_t AddPlate(YFPictureWindow& window, float x, float y, float width, float height, uint32_t colour) {
    return window.AddImagePart("", "", x, y, width, height, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, colour);
}

YFTextMetrics LargeText() {
    return yf::screens::ScreenTextMetrics("16dot", 16.0f);
}

YFTextMetrics MediumText() {
    return yf::screens::ScreenTextMetrics("14dot", 14.0f);
}

YFTextMetrics SmallText() {
    return yf::screens::ScreenTextMetrics("12dot", 12.0f);
}

// Takes text that is already Shift-JIS and does not convert it, whereas AddTextButton converts its
// caption itself. Passing converted text to that one would convert it twice.
int32_t AddText(YFPictureWindow& window, const std::string& text, float x, float y,
                const YFTextMetrics& metrics, float factor, uint32_t colour) {
    return window.AddSpacedTextPart(text, x, y, metrics, factor, colour, 0.0f);
}

void PlayChangeSound() {
    yf::screens::PlayScreenSE("qmse06.wvc", 95.0f);
}

void PlayRefusalSound() {
    yf::screens::PlayScreenSE("qmse02.wvc", 97.0f);
}

void ShowNotice(const std::string& sjisLine1, const std::string& sjisLine2) {
    std::vector<std::string> lines{sjisLine1};
    // An empty second line is left out, so the box gets one line and not a blank one below it.
    if (!sjisLine2.empty())
        lines.push_back(sjisLine2);
    YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), lines, YFMessageBox::kKindOk);
}

// Sets the flags and the hit rectangle that let the window take input, then draws the frame and
// title. unitName must not be null. Without a battle field it is not written, and the title uses
// whatever it already held.
void OpenPartyWindow(YFPictureWindow& window, float width, float height, const std::string& sjisTitle,
                     int32_t unit, std::string* unitName) {
    window.m_nFlags &= ~WF_INPUT_TRANSPARENT;
    window.m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT | WF_KEEP_IN_ROOT;
    window.m_nDepthOffset = 2;
    window.AddHitRect(YFGuiRect{0.0f, 0.0f, width, height});
    if (State().BattleField())
        *unitName = UnitName(unit);
    AddWindowFrame(window, 0.0f, 0.0f, width, height, 0xC0FFFFFF);
    AddText(window, sjisTitle + *unitName, 16.0f, 8.0f, LargeText());
}

int32_t AddTextButton(YFPictureWindow& window, const char* caption, float width, const char* name, float x,
                      float y) {
    // All these buttons are 24 high. The button is a window of its own, which is why ClearList
    // destroys it through the window manager and does not remove it like a part.
    const int32_t id = CreateTextButton(window.m_nId, width, 24.0f, yf::platform::Sjis(caption), name);
    if (id != 0)
        window.AddChild(id, x, y);
    return id;
}

// Only moves firstRow; the caller rebuilds the list when this answers true. Going forward has no
// upper limit here, because ShowPageButtons corrects an overrun. Going back stops at 0. The sender
// must not be 0, or it would match a button that was not created.
bool TurnPage(int32_t sender, int32_t nextButton, int32_t prevButton, int32_t rowsPerPage,
              int32_t* firstRow) {
    if (sender == nextButton) {
        *firstRow += rowsPerPage;
        return true;
    }
    if (sender == prevButton) {
        *firstRow = std::max(*firstRow - rowsPerPage, 0);
        return true;
    }
    return false;
}

// Turns events other than clicks into 0, so one test in the caller drops them before buttons are
// compared.
int32_t ClickSender(const YFWindowEvent& event) {
    return event.code == WE_CLICKED ? event.sender : 0;
}

// The position in buttons is the row number, so the vector needs an entry for every row, 0 where a
// row has no button. The smaller of the two sizes limits the search, so the result can index
// either list.
int32_t ClickedRow(int32_t sender, const std::vector<int32_t>& buttons, size_t rows) {
    const size_t count = std::min(rows, buttons.size());
    for (size_t row = 0; row < count; ++row)
        if (buttons[row] == sender)
            return static_cast<int32_t>(row);
    return -1;
}

void ClearList(YFPictureWindow& window, std::vector<int32_t>& parts,
               std::initializer_list<std::vector<int32_t>*> buttonLists) {
    for (const int32_t part : parts)
        window.RemovePart(part);
    parts.clear();
    YFWindowManager& windows = YFWindowManager::Instance();
    for (std::vector<int32_t>* buttons : buttonLists) {
        // Rows without a button hold 0 and have no window to destroy. The vectors are emptied
        // whole, so the next build starts again at row 0.
        for (const int32_t id : *buttons)
            if (id != 0)
                windows.DestroyWindow(id);
        buttons->clear();
    }
}

void ShowPageButtons(int32_t rows, int32_t rowsPerPage, int32_t nextButton, int32_t prevButton,
                     int32_t* firstRow) {
    // Subtracting 1 avoids an empty last page: with nine a page, 9 rows give page 0 and 10 rows
    // give page 1. For 0 rows, -1 / 9 truncates to 0.
    const int32_t lastPage = (rows - 1) / rowsPerPage;
    // Brings an overrun back to the start of the last page. With 20 rows and nine a page, a first
    // row of 27 becomes 2 * 9 = 18.
    if (*firstRow >= rows)
        *firstRow = lastPage * rowsPerPage;
    YFWindowManager& windows = YFWindowManager::Instance();
    // Must follow the correction above, as both tests use the final page. On the first of two
    // pages only the next button shows, on the second only the previous one.
    windows.ShowWindow(prevButton, *firstRow / rowsPerPage > 0);
    windows.ShowWindow(nextButton, *firstRow / rowsPerPage < lastPage);
}

} // namespace yf::party
