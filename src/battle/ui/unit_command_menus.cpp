/*
 * Builds a unit's command menu and its submenus in battle and turns the chosen row into work for
 * other windows. BuildUnitMenu adds the rows and switches off those the unit cannot use now;
 * OnItemChosen then either acts and closes the menu, or registers a submenu and attaches it beside
 * its row. The menus store ids rather than pointers and look up the screen and the field again
 * when they need them. Lists of spells, techniques and items report to the battle screen by event,
 * while the end of a group's action goes to the target window passed in at build time.
 */
#include "battle/ui/unit_command_menus.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/indicator_window.h"
#include "game/data/item_database.h"
#include "game/data/magic_table.h"
#include "game/data/special_table.h"
#include "game/rules/battle_field.h"
#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFFA0A0A0;
// Both limits size the record arrays handed to the battle field and cap the rows of the lists.
constexpr int32_t kMaxSpells = 10;
constexpr int32_t kMaxSpecials = 20;

YFQmBattleScreenState* Screen() {
    return YFQmBattleState::Instance().FindBattleScreenState();
}

YFQmBattleField* Field() {
    return YFQmBattleState::Instance().BattleField();
}

// The help target is the menu's unit; every card and indicator shows it.
void PointAt(int32_t unit) {
    // The target is set before the refresh, so that the status windows are refreshed for the new
    // unit.
    if (YFQmBattleScreenState* screen = Screen()) {
        screen->SetHelpTarget(unit);
        screen->RefreshStatusWindows(true);
    }
}

void PostToScreen(int32_t code, int32_t unit) {
    if (YFQmBattleScreenState* screen = Screen())
        screen->PostCommand(code, unit, -1, -1);
}

int32_t CountSpells(const YFQmBattleField& field, int32_t unit) {
    // The records are thrown away; only the returned count is of use here.
    YFQmMagicInfo spells[kMaxSpells] = {};
    return field.GetUnitSpells(spells, unit);
}

int32_t CountSpecials(const YFQmBattleField& field, int32_t unit) {
    YFQmSpecialInfo specials[kMaxSpecials + 1] = {};
    return field.ListSpecials(specials, unit);
}

// Registers a submenu; null (the menu destroyed) when the registry refuses it.
template <typename T> T* RegisterMenu(std::unique_ptr<T> menu, const char* name) {
    // Taken before RegisterWindow, which gets the unique_ptr itself and may leave it empty.
    T* registered = menu.get();
    if (GetWindowManager().RegisterWindow(menu, name) == 0)
        return nullptr;
    return registered;
}

// A list of spells or techniques (event 1017 or 1016) beside a row of the special menu.
void OpenActionList(YFPopupMenu& beside, int32_t row, int32_t host, int32_t unit, bool spells) {
    YFQmBattleScreenState* screen = Screen();
    YFQmBattleField* field = Field();
    if (!screen || !field)
        return;
    auto* list = RegisterMenu(std::make_unique<YFTargetPopupMenu>(), "special_menu");
    if (!list)
        return;
    list->m_strTitle = Sjis(spells ? "魔法" : "特殊技");
    list->m_fRowWidth = 200.0f;
    list->m_fTopMargin = 32.0f;
    list->m_fBottomMargin = 8.0f;
    // The choice is reported to the battle screen and not to the menu beside it; the event code
    // tells spells from techniques.
    list->OpenWithTarget(host, unit, screen->m_nId, spells ? kEventSpellChosen : kEventSpecialChosen);
    // Parameter 3 is the unit's current MP, which is compared with each cost below.
    const int32_t mp = field->GetParam(unit, 3);
    std::vector<std::pair<std::string, int32_t>> rows;
    if (spells) {
        YFQmMagicInfo records[kMaxSpells] = {};
        const int32_t count = field->GetUnitSpells(records, unit);
        // The second test keeps the index inside the array even if the reported count is higher.
        for (int32_t i = 0; i < count && i < kMaxSpells; ++i)
            rows.emplace_back(records[i].m_name, records[i].m_cost);
    } else {
        YFQmSpecialInfo records[kMaxSpecials + 1] = {};
        const int32_t count = field->ListSpecials(records, unit);
        for (int32_t i = 0; i < count && i < kMaxSpecials; ++i)
            rows.emplace_back(records[i].m_name, records[i].m_cost);
    }
    YFTextMetrics metrics;
    metrics.SetCharSize(12.0f);
    // When "12dot" is not registered, the metrics keep their own font id and only the character
    // size of 12 applies.
    if (YFSpriteManager* sprites = GetWindowManager().m_pSprites;
        sprites && sprites->FindFont("12dot") != 0) {
        metrics.m_nFontId = sprites->FindFont("12dot");
        metrics.SetCharSize(12.0f);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Too little MP greys the text but does not disable the row here. With 5 MP a spell that
        // costs 5 stays white and one that costs 6 turns grey.
        const uint32_t colour = mp < rows[i].second ? kGrey : kWhite;
        const int32_t index = list->AddItem(MenuListText(rows[i].first.c_str(), "%s%s %d", rows[i].second),
                                            static_cast<int32_t>(i), colour, kGrey);
        if (YFPictureButton* button = list->GetItemButton(index)) {
            // The label is added twice, half a pixel apart: first in the row's colour, then in
            // grey.
            button->AddSpacedText(true, "MP", 170.5f, 8.5f, metrics, 0.58333f, colour, 0.0f);
            button->AddSpacedText(false, "MP", 171.0f, 9.0f, metrics, 0.58333f, kGrey, 0.0f);
        }
    }
    list->Relayout();
    list->m_nFlags |= WF_KEEP_IN_ROOT;
    beside.AttachSubWindow(row, list->m_nId);
    LogMenuPlace(spells ? "spell_menu" : "technique_menu", *list);
}

} // namespace

std::string MenuListText(const char* name, const char* format, int32_t value) {
    const size_t length = std::strlen(name);
    std::string filler;
    // The length is in bytes and a full-width character takes two, so an 8 byte name gets 10 - 8 /
    // 2 = 6 spaces. An odd length rounds the other way: 7 bytes get 7 spaces, and the value starts
    // half a character further right. From 20 bytes on there is no filler.
    if (length < 20)
        for (size_t i = 0; i < 10 - length / 2; ++i)
            filler += Sjis("　");
    char text[200];
    // The format has to take two strings and then an integer. Text beyond 199 bytes is cut.
    std::snprintf(text, sizeof(text), format, name, filler.c_str(), value);
    return text;
}

// --- unit menu ---

void YFQmUnitCommandMenu::BuildUnitMenu(int32_t hostId, int32_t targetId, int32_t unit) {
    m_nTargetId = targetId;
    m_nUnit = unit;
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleField* field = state.BattleField();
    if (!field)
        return;
    char name[100] = {};
    field->GetUnitName(unit, name);
    m_strTitle = name;
    m_fTopMargin = 32.0f;
    m_fBottomMargin = 8.0f;
    Open(hostId, 80.0f, 80.0f);
    m_nDepthOffset = 10;
    // A unit that is not an ally gets a single row. Its index is 0 but its data is 4, which is why
    // OnItemChosen switches on the data and not on the index.
    if (!field->IsAlly(unit)) {
        AddItem(Sjis("ステータス"), 4, kWhite, kGrey);
        Relayout();
        return;
    }
    // Parameter 60 is the unit's weapon, and 0 stands for none.
    const bool noWeapon = field->GetParam(unit, 60) == 0;
    const bool noSpecial = CountSpells(*field, unit) == 0 && CountSpecials(*field, unit) == 0;
    bool noItem = true;
    // noItem starts as true, so the row stays grey without an item database. One positive count
    // among the first eight slots is enough to clear it.
    if (state.ItemDatabase()) {
        int32_t counts[30] = {};
        field->GetConsumables(counts);
        for (int32_t i = 0; i < 8; ++i)
            noItem = noItem && counts[i] <= 0;
    }
    const bool commander = field->IsCommander(unit);
    const YFQmUnitGroup* group = state.FindUnitGroup(unit);
    // A negative member is an empty place, so it is tested before it is used as a unit number.
    const bool subordinateActed =
        commander && group && group->m_members[0] >= 0 && field->HasActed(group->m_members[0]);
    // The dimmed argument sets only the colour; the EnableItem calls below are what switch a row
    // off.
    const auto add = [&](const char* caption, int32_t data, bool dimmed) {
        AddItem(Sjis(caption), data, dimmed ? kGrey : kWhite, kGrey);
    };
    // The rows are added so that index and data agree, 0 to 7. The EnableItem calls here and the
    // AttachSubWindow calls in OnItemChosen depend on that, so a new row in the middle means
    // changing them too.
    add("移動", 0, false);
    add("攻撃　　　>", 1, noWeapon);
    add("特殊　　　>", 2, noSpecial);
    add("アイテム　>", 3, noItem);
    add("ステータス", 4, false);
    add("防御", 5, false);
    add(commander ? "配下行動" : "指揮官行動", 6, subordinateActed);
    add("行動終了　>", 7, false);
    // Parameter 29 is the unit's commander, so c names the group that the unit belongs to.
    const int32_t c = field->GetParam(unit, 29);
    const int32_t acting = state.GetActingAllyCommander();
    // If no allied commander is acting, or the acting one leads another group, only the status row
    // 4 stays enabled.
    if (acting < 0 || c != acting) {
        for (int32_t row : {0, 1, 2, 3, 5, 6, 7})
            EnableItem(row, false);
    } else {
        // The checks in this branch only switch rows off and do not switch one on again, so their
        // effects add up whatever their order.
        if (c >= 0 && field->IsGroupDone(c)) {
            EnableItem(7, false);
            EnableItem(6, false);
        }
        if (field->HasMoved(unit))
            EnableItem(0, false);
        // A unit that has acted loses moving as well, even if it has not moved. Rows 4, 6 and 7
        // are left to the other checks.
        if (field->HasActed(unit))
            for (int32_t row : {0, 1, 2, 3, 5})
                EnableItem(row, false);
        if (commander && group) {
            const int32_t first = group->m_members[0];
            // A commander can hand over only to a first subordinate that exists and has both flags
            // set. The negative test comes first so that the flags are not read for an empty
            // place.
            if (first < 0 || !(field->GetParamFlag(first, 33) && field->GetParamFlag(first, 32)))
                EnableItem(6, false);
        }
    }
    Relayout();
}

void YFQmUnitCommandMenu::OnItemChosen(int32_t, int32_t data) {
    if (m_nTargetId == 0)
        return;
    // A submenu opens under the same host as this menu, or under this menu when it has no host.
    const int32_t host = m_nHostId != 0 ? m_nHostId : m_nId;
    switch (data) {
    case 0:
    case 5:
    case 6:
        // Row data and command codes differ: 0 posts 1, 5 posts 5 and 6 posts 4.
        PostToScreen(data == 0 ? 1 : data == 5 ? 5 : 4, m_nUnit);
        Close();
        return;
    case 1:
        if (auto* menu = RegisterMenu(std::make_unique<YFQmAttackMenu>(), "attack_menu")) {
            menu->Build(host, m_nUnit);
            menu->m_nFlags |= WF_KEEP_IN_ROOT;
            // This menu is not closed here, because the submenu hangs on its row 1.
            AttachSubWindow(1, menu->m_nId);
            LogMenuPlace("attack_menu", *menu);
        }
        return;
    case 2:
        if (auto* menu = RegisterMenu(std::make_unique<YFQmSpecialMenu>(), "special_menu")) {
            menu->Build(host, m_nUnit);
            menu->m_nFlags |= WF_KEEP_IN_ROOT;
            AttachSubWindow(2, menu->m_nId);
            LogMenuPlace("special_menu", *menu);
        }
        return;
    case 3: {
        YFQmBattleScreenState* screen = Screen();
        YFQmBattleField* field = Field();
        const YFQmItemDatabase* items = YFQmBattleState::Instance().ItemDatabase();
        if (!screen || !field)
            return;
        auto* list = RegisterMenu(std::make_unique<YFTargetPopupMenu>(), "special_menu");
        if (!list)
            return;
        list->m_strTitle = Sjis("アイテム");
        list->m_fRowWidth = 220.0f;
        list->m_fTopMargin = 32.0f;
        list->m_fBottomMargin = 8.0f;
        list->OpenWithTarget(host, m_nUnit, screen->m_nId, kEventItemChosen);
        int32_t counts[30] = {};
        field->GetConsumables(counts);
        for (int32_t i = 0; i < 8; ++i) {
            // Empty slots get no row, so the slot number travels as the row's data. Counts of 0,
            // 2, 0, 1 give two rows with data 1 and 3.
            if (counts[i] <= 0)
                continue;
            char name[100] = {};
            // Without the database the row still appears, with an empty name and its count.
            if (items)
                items->GetConsumableName(i, name);
            list->AddItem(MenuListText(name, "%s%sx%2d", counts[i]), i, kWhite, kGrey);
        }
        list->Relayout();
        list->m_nFlags |= WF_KEEP_IN_ROOT;
        AttachSubWindow(3, list->m_nId);
        LogMenuPlace("item_menu", *list);
        return;
    }
    case 4:
        if (YFQmBattleScreenState* screen = Screen()) {
            YFQmBattleUnitInfo info;
            // Command 9 is for an allied leader with source kind 0. Any other unit, or one whose
            // info cannot be copied, gets the compact status.
            const bool party = YFQmBattleState::Instance().CopyUnitInfo(m_nUnit, &info) == 1 &&
                               info.m_leader && info.m_ally && info.m_sourceKind == 0;
            if (party)
                screen->PostCommand(9, m_nUnit, -1, -1);
            else
                screen->OpenCompactStatus(m_nUnit);
        }
        Close();
        return;
    case 7:
        if (auto* menu = RegisterMenu(std::make_unique<YFQmEndActionMenu>(), "special_menu")) {
            // The target id is handed on because the submenu posts its event there itself.
            menu->Build(host, m_nTargetId, m_nUnit);
            menu->m_nFlags |= WF_KEEP_IN_ROOT;
            AttachSubWindow(7, menu->m_nId);
            LogMenuPlace("end_action_menu", *menu);
        }
        return;
    default:
        return;
    }
}

bool YFQmUnitCommandMenu::OnPointerMove(float x, float y, int32_t keyState) {
    // The unit becomes the help target on each pointer move, before the base class handles the
    // move; the submenus do the same.
    PointAt(m_nUnit);
    return YFPopupMenu::OnPointerMove(x, y, keyState);
}

// --- attack menu ---

void YFQmAttackMenu::Build(int32_t hostId, int32_t unit) {
    m_nUnit = unit;
    m_fTopMargin = 8.0f;
    m_fBottomMargin = 8.0f;
    Open(hostId, 80.0f, 80.0f);
    AddItem(Sjis("通常攻撃"), 0, kWhite, kGrey);
    AddItem(Sjis("一斉攻撃"), 0, kWhite, kGrey);
    Relayout();
    const YFQmBattleField* field = Field();
    if (!field)
        return;
    // Without a weapon both attacks are off, and a unit that is not a commander loses only the
    // second. Without a battle field both rows stay enabled.
    if (field->GetParam(unit, 60) == 0) {
        EnableItem(0, false);
        EnableItem(1, false);
    } else if (!field->IsCommander(unit)) {
        EnableItem(1, false);
    }
}

void YFQmAttackMenu::OnItemChosen(int32_t index, int32_t) {
    // Both rows carry data 0, so the index decides: 0 posts command 2 and 1 posts command 3.
    if (index != 0 && index != 1)
        return;
    PostToScreen(index == 0 ? 2 : 3, m_nUnit);
    Close();
}

bool YFQmAttackMenu::OnPointerMove(float x, float y, int32_t keyState) {
    PointAt(m_nUnit);
    return YFPopupMenu::OnPointerMove(x, y, keyState);
}

// --- magic and technique menu ---

void YFQmSpecialMenu::Build(int32_t hostId, int32_t unit) {
    m_nUnit = unit;
    m_fTopMargin = 8.0f;
    m_fBottomMargin = 8.0f;
    Open(hostId, 80.0f, 80.0f);
    AddItem(Sjis("魔法"), 0, kWhite, kGrey);
    AddItem(Sjis("特殊技"), 0, kWhite, kGrey);
    if (const YFQmBattleField* field = Field()) {
        // A row is enabled only when its list would have at least one entry.
        EnableItem(0, CountSpells(*field, unit) > 0);
        EnableItem(1, CountSpecials(*field, unit) > 0);
    }
    Relayout();
}

void YFQmSpecialMenu::OnItemChosen(int32_t index, int32_t) {
    if (index != 0 && index != 1)
        return;
    // This menu stays open, since the list is attached to the chosen row. Index 0 asks for spells
    // and 1 for techniques.
    OpenActionList(*this, index, m_nHostId != 0 ? m_nHostId : m_nId, m_nUnit, index == 0);
}

bool YFQmSpecialMenu::OnPointerMove(float x, float y, int32_t keyState) {
    PointAt(m_nUnit);
    return YFPopupMenu::OnPointerMove(x, y, keyState);
}

// --- end of the group's action ---

void YFQmEndActionMenu::Build(int32_t hostId, int32_t targetId, int32_t unit) {
    m_nTargetId = targetId;
    m_nUnit = unit;
    m_fRowWidth = 120.0f;
    m_fTopMargin = 8.0f;
    m_fBottomMargin = 8.0f;
    Open(hostId, 80.0f, 80.0f);
    AddItem(Sjis("部隊行動終了"), 0, kWhite, kGrey);
    Relayout();
}

void YFQmEndActionMenu::OnItemChosen(int32_t index, int32_t) {
    if (index != 0)
        return;
    // Goes to the window given to Build, not to the battle screen by PostToScreen, with the unit
    // among its arguments.
    PostEvent(m_nTargetId, kEventEndGroupAction, 0, 0, m_nUnit, 0);
    Close();
}

bool YFQmEndActionMenu::OnPointerMove(float x, float y, int32_t keyState) {
    PointAt(m_nUnit);
    return YFPopupMenu::OnPointerMove(x, y, keyState);
}
