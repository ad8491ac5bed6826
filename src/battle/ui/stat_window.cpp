/*
 * Draws and runs a two-level status card. Build lays out the parts once and keeps their ids;
 * Refresh then compares the unit's values with cached ones and rewrites only the HP and MP parts
 * that changed, while Update animates the tab and drops the command menu once the pointer has
 * left. A main card creates its subordinate's card on demand and shares its menu permission,
 * acting state and dragging with it through GetOwner. SetUnit has to come before Build, which
 * reads both unit indices. Child windows are held by id and looked up again at each use, so one
 * that has gone reads as null.
 */
#include "battle/ui/stat_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/battle_icons.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/ui_text.h"
#include "battle/ui/unit_command_menus.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"
#include "runtime/input_device.h"

namespace {

constexpr const char* kDeco = "deco";
constexpr const char* kCardPicture = "sys_hen_win.pic";
// Source x of the tab picture for six animation steps: row 0 while the group acts, row 1 while the
// unit is the help target. The last entry repeats the second, so the cycle runs up, holds for
// three steps and comes back without a jump.
constexpr float kTabCells[2][6] = {{0, 16, 32, 32, 32, 16}, {48, 64, 80, 80, 80, 64}};

struct UnitValues {
    int32_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
    bool large = false, alive = false;
};

// When the record cannot be read every value stays 0 or false, which the callers show as an empty
// bar and a figure that is not alive.
UnitValues ReadUnit(int32_t unit) {
    UnitValues v;
    YFQmUnitParam record;
    if (YFQmBattleState::Instance().GetUnitParam(unit, &record) == 1) {
        v.hp = record.m_hp;
        v.maxHp = record.m_maxHp;
        v.mp = record.m_mp;
        v.maxMp = record.m_maxMp;
        v.large = record.m_large != 0;
        v.alive = record.m_alive != 0;
    }
    return v;
}

std::string HpText(int32_t hp, int32_t maxHp) {
    char text[32];
    std::snprintf(text, sizeof(text), "%3d/%3d", hp, maxHp);
    return text;
}

// "enemy" and names starting with "icon:" do not stand for a picture in the "mface" group, so the
// main card adds no face part for them.
bool IsFacePicture(const std::string& face) {
    return !face.empty() && face != "enemy" && face.rfind("icon:", 0) != 0;
}

// May be null, so each caller here tests the result before using it.
YFQmBattleScreenState* Screen() {
    return YFQmBattleState::Instance().FindBattleScreenState();
}

// The point lies on the window (its hit rectangles) or on any window below it.
bool PointOnTree(const YFGuiWindow* window, float sx, float sy) {
    if (!window)
        return false;
    // ScreenToLocal changes its arguments, so it works on copies; the children are tested with the
    // untouched screen point. They are tested even when the conversion fails or the point misses
    // this window's own rectangles, because a child may reach outside its parent.
    float x = sx, y = sy;
    if (window->ScreenToLocal(&x, &y) >= 1)
        for (const YFGuiRect& rect : window->m_hitRects)
            if (RectContainsPoint(rect, x, y))
                return true;
    return window->HitTestChildren(sx, sy);
}

} // namespace

void ClampedPointer(float* x, float* y) {
    const YFWindowManager& windows = GetWindowManager();
    YFGuiRect root{0.0f, 0.0f, static_cast<float>(windows.m_nScreenWidth),
                   static_cast<float>(windows.m_nScreenHeight)};
    if (const YFGuiWindow* window = windows.GetRootWindow())
        window->GetScreenRect(&root);
    // The last position inside is one pixel before the far edge: a root at 0 with width 800 gives
    // 0 to 799. The inner max keeps the upper bound from falling below the lower one for a root
    // narrower than a pixel, since std::clamp requires ordered bounds.
    const YFInputDevice& input = GetInputDevice();
    *x = std::clamp(input.m_fPointerX, root.x, std::max(root.x, root.x + root.width - 1.0f));
    *y = std::clamp(input.m_fPointerY, root.y, std::max(root.y, root.y + root.height - 1.0f));
}

bool PointOnWindowTree(const YFGuiWindow* window, float sx, float sy) {
    return PointOnTree(window, sx, sy);
}

// The badges lie eight to a row, with enemy rows 32 pixels below the others. Group 10 of the enemy
// gives x = 16 * 2 = 32 and y = 97 + 16 = 113. The number is not limited here, so only 0 to 15
// stays within the two rows.
void BadgeCell(bool enemy, int32_t n, float* x, float* y) {
    *x = 16.0f * static_cast<float>(n < 8 ? n : n - 8);
    *y = (enemy ? 97.0f : 65.0f) + (n >= 8 ? 16.0f : 0.0f);
}

std::string GetUnitTypeFace(const YFQmUnitTypeActions* actions) {
    return GetUnitTypeAction(actions, "face");
}

std::string GetUnitTypeFaceIcon(const YFQmUnitTypeActions* actions) {
    const std::string face = GetUnitTypeFace(actions);
    // rfind with position 0 tests only the start of the string; 5 is the length of "icon:".
    return face.rfind("icon:", 0) == 0 ? face.substr(5) : std::string();
}

// Multiplies before dividing so that the fraction survives integer arithmetic: 50 of 120 HP on 64
// pixels is 3200 / 120 = 26. The result rounds down, so 1 of 100 HP gives 0 pixels. The product hp
// * full must fit in 32 bits; HP below zero or above the maximum is clamped to the bar.
int32_t BarWidth(int32_t hp, int32_t maxHp, int32_t full) {
    if (maxHp <= 0)
        return 0;
    return std::clamp(hp * full / maxHp, 0, full);
}

void SetPartSource(int32_t spriteId, float x, float y, float width, float height) {
    if (YFSpriteManager* sprites = GetWindowManager().m_pSprites) {
        sprites->SetSpriteSourceOrigin(spriteId, x, y);
        sprites->SetSpriteSourceSize(spriteId, width, height);
    }
}

// Both outputs are set before anything can fail, so the caller has a usable cell size even when
// the returned font id is 0.
int32_t SmallFont(float* cellWidth, float* cellHeight) {
    *cellWidth = 12.0f;
    *cellHeight = 14.0f;
    const YFWindowManager& windows = GetWindowManager();
    if (!windows.m_pSprites)
        return 0;
    int32_t font = windows.m_pSprites->FindFont("12dot");
    if (font == 0)
        font = windows.m_nDefaultFontId;
    windows.m_pSprites->GetFontCellSize(font, cellWidth, cellHeight);
    return font;
}

void YFQmStatWindow::SetUnit(int32_t unit, int32_t subordinate, int32_t) {
    m_nUnit = unit;
    m_nSubordinate = subordinate;
}

void YFQmStatWindow::Build(bool main) {
    m_bMain = main ? 1 : 0;
    m_nFlags |= WF_SHOWN;
    m_nFlags &= ~WF_SCALE_WITH_PARENT;
    // Only the main card moves by itself. The child card lies inside it and passes its drags on in
    // OnButtonDown, so it must not carry the drag flag.
    if (main)
        m_nFlags |= WF_DRAGGABLE | WF_KEEP_IN_PARENT;
    else
        m_nFlags &= ~(WF_DRAGGABLE | WF_KEEP_IN_PARENT);
    // The hit area is the 128 x 80 body plus the 16 x 32 tab to its left; the strip below the tab
    // does not count as the card. PointerOnCardOrMenu uses the same rectangles to decide whether
    // the menu stays open.
    AddHitRect(YFGuiRect{16.0f, 0.0f, 128.0f, 80.0f});
    AddHitRect(YFGuiRect{0.0f, 0.0f, 16.0f, 32.0f});
    m_nTabPart = AddImagePart(kDeco, kCardPicture, 0.0f, 0.5f, 16.0f, 31.0f, 0.0f, 0.0f, 176.5f, 16.0f, 31.0f,
                              0.0f, 0xFFFFFFFF);
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmUnitTypeActions* actions = state.GetUnitActionNames(m_nUnit);
    YFWindowManager& windows = GetWindowManager();
    // Lays a button over the face, for which OnNotify turns to the unit. The id is kept even when
    // registration fails; it is 0 then, and OnNotify ignores a zero id.
    const auto addFaceButton = [&](float x, float y, float size, float height) {
        auto button = std::make_unique<YFPictureButton>();
        button->SetOwnerAndSize(m_nId, size, height);
        button->m_nFlags |= WF_INPUT_TRANSPARENT;
        button->AddImage(false, "", "", 0.0f, 0.0f, size, height, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                         0x80000000);
        m_nFaceButtonId = windows.RegisterWindow(button, "statwin_face_button");
        if (m_nFaceButtonId != 0)
            AddChild(m_nFaceButtonId, x, y);
    };
    if (main) {
        AddImagePart(kDeco, kCardPicture, 16.0f, 0.0f, 128.0f, 80.0f, 0.0f, 0.0f, 0.0f, 128.0f, 80.0f, 0.0f,
                     0xA0FFFFFF);
        auto detail = std::make_unique<YFPictureButton>();
        detail->SetOwnerAndSize(m_nId, 64.0f, 24.0f);
        detail->m_nFlags |= WF_INPUT_TRANSPARENT;
        detail->AddImage(true, kDeco, kCardPicture, 0.0f, 0.0f, 64.0f, 24.0f, 0.0f, 0.0f, 208.0f, 64.0f,
                         24.0f, 0.0f, 0xFFFFFFFF);
        detail->AddImage(false, kDeco, kCardPicture, 0.0f, 0.0f, 64.0f, 24.0f, 0.0f, 64.0f, 208.0f, 64.0f,
                         24.0f, 0.0f, 0xFFFFFFFF);
        m_nDetailButtonId = windows.RegisterWindow(detail, "detail_button");
        if (m_nDetailButtonId != 0)
            AddChild(m_nDetailButtonId, 76.0f, 52.0f);
        const std::string face = GetUnitTypeFace(actions);
        if (IsFacePicture(face))
            AddImagePart("mface", face, 24.0f, 8.0f, 48.0f, 64.0f, 0.0f, 0.0f, 0.0f, 48.0f, 64.0f, 0.0f,
                         0xFFFFFFFF);
        addFaceButton(24.0f, 8.0f, 48.0f, 64.0f);
        // The figure and mini bars exist only with a subordinate. Without one their part ids stay
        // 0.
        if (m_nSubordinate >= 0) {
            const float figureX = ReadUnit(m_nSubordinate).large ? 12.0f : 0.0f;
            m_nFigurePart = AddImagePart(kDeco, kCardPicture, 80.0f, 56.0f, 12.0f, 16.0f, 0.0f, figureX,
                                         232.0f, 12.0f, 16.0f, 0.0f, 0xFFFFFFFF);
            m_nMiniHpPart = AddImagePart(kDeco, kCardPicture, 93.0f, 60.0f, 14.0f, 4.0f, 0.0f, 24.0f, 232.0f,
                                         14.0f, 4.0f, 0.0f, 0xFFFFFFFF);
            m_nMiniMpPart = AddImagePart(kDeco, kCardPicture, 93.0f, 68.0f, 14.0f, 4.0f, 0.0f, 24.0f, 236.0f,
                                         14.0f, 4.0f, 0.0f, 0xFFFFFFFF);
        }
    } else {
        AddImagePart(kDeco, kCardPicture, 16.0f, 0.0f, 128.0f, 80.0f, 0.0f, 0.0f, 80.0f, 128.0f, 80.0f, 0.0f,
                     0xA0FFFFFF);
        std::string icon = GetUnitTypeFaceIcon(actions);
        // A type whose face is a picture, or that has no face, gets the "dragon" icon on the small
        // card. If the name leads to no cell, the card simply has no icon.
        if (icon.empty())
            icon = "dragon";
        YFIconCell cell;
        if (IconCellFromName(icon, &cell) == 1)
            AddImagePart(cell.m_group, cell.m_picture, 32.0f, 16.0f, 24.0f, 24.0f, 0.0f, cell.m_rect[0],
                         cell.m_rect[1], cell.m_rect[2], cell.m_rect[3], 0.0f, 0xFFFFFFFF);
        addFaceButton(32.0f, 16.0f, 24.0f, 24.0f);
    }
    float cellWidth = 12.0f, cellHeight = 14.0f;
    const int32_t font = SmallFont(&cellWidth, &cellHeight);
    const UnitValues v = ReadUnit(m_nUnit);
    m_nHpTextPart =
        AddTextPart(HpText(v.hp, v.maxHp), 91.0f, 6.0f, cellWidth, cellHeight, -6.0f, 0.0f, 0xFFFFFFFF, font);
    // The same place under the face holds the group badge on the main card and the unit's name on
    // the child card.
    if (main) {
        if (const YFQmUnitGroup* group = state.FindUnitGroup(m_nUnit)) {
            float bx = 0.0f, by = 0.0f;
            BadgeCell(false, group->m_groupNumber, &bx, &by);
            AddImagePart(kDeco, "battle_effect.pic", 28.0f, 56.0f, 16.0f, 16.0f, 0.0f, bx, by, 16.0f, 15.0f,
                         0.0f, 0xFFFFFFFF);
        }
    } else if (const YFQmBattleField* field = state.BattleField()) {
        char name[100] = {};
        field->GetUnitName(m_nUnit, name);
        AddTextPart(name, 28.0f, 56.0f, cellWidth, cellHeight, 0.0f, 0.0f, 0xFFFFFFFF, font);
    }
    // The coloured bar and the black remainder always share 64 pixels. With 30 of 120 HP the bar
    // is 16 wide, and the rest starts at 76 + 16 = 92 and is 48 wide. Refresh must move both
    // together or a gap or overlap appears.
    const auto w = static_cast<float>(BarWidth(v.hp, v.maxHp, 64));
    m_nHpBarPart = AddImagePart(kDeco, kCardPicture, 76.0f, 21.0f, w, 6.0f, 0.0f, 0.0f, 162.0f, w, 6.0f, 0.0f,
                                0xFFFFFFFF);
    m_nHpRestPart = AddImagePart("", "", 76.0f + w, 21.0f, 64.0f - w, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0xFF000000);
    // No more pips than the sheet holds: a max MP above five would show the pictures beside them.
    const float pips = yf::battle_ui::PipWidth(v.maxMp);
    m_nMpPart = AddImagePart(kDeco, kCardPicture, 76.0f, 41.0f, pips, 6.0f, 0.0f, 0.0f, 170.0f, pips, 6.0f,
                             0.0f, 0xFFFFFFFF);
    SetPartVisible(m_nMpPart, v.maxMp > 0);
    // Text and bar were just built from these values, so the closing Refresh leaves them alone
    // unless HP has changed.
    m_nCachedHp = v.hp;
    m_nCachedMaxHp = v.maxHp;
    m_nCachedMp = m_nCachedMaxMp = -1; // the pips follow the current MP at the first refresh
    Refresh();
}

void YFQmStatWindow::Refresh() {
    YFQmBattleScreenState* screen = Screen();
    const bool marked = screen && screen->IsMarked(m_nUnit);
    // While the unit is marked the caches are left untouched too, not just the parts. If HP falls
    // from 80 to 50 in that time, the first refresh after unmarking still finds 80 cached and
    // redraws. Updating the cache early would lose that change.
    if (!marked) {
        const UnitValues v = ReadUnit(m_nUnit);
        if (v.hp != m_nCachedHp || v.maxHp != m_nCachedMaxHp) {
            m_nCachedHp = v.hp;
            m_nCachedMaxHp = v.maxHp;
            if (YFSpriteManager* sprites = GetWindowManager().m_pSprites)
                sprites->SetSpriteText(m_nHpTextPart, HpText(v.hp, v.maxHp));
            const int32_t w = BarWidth(v.hp, v.maxHp, 64);
            SetPartSize(m_nHpBarPart, static_cast<float>(w), 6.0f);
            // The source is cut to the same width as the part, so the bar is cropped rather than
            // squeezed.
            SetPartSource(m_nHpBarPart, 0.0f, 162.0f, static_cast<float>(w), 6.0f);
            SetPartVisible(m_nHpBarPart, w > 0);
            SetPartPosition(m_nHpRestPart, 76.0f + static_cast<float>(w), 21.0f);
            SetPartSize(m_nHpRestPart, static_cast<float>(64 - w), 6.0f);
            SetPartVisible(m_nHpRestPart, w < 64);
        }
        if (v.mp != m_nCachedMp || v.maxMp != m_nCachedMaxMp) {
            m_nCachedMp = v.mp;
            m_nCachedMaxMp = v.maxMp;
            const float pips = yf::battle_ui::PipWidth(v.mp);
            SetPartSize(m_nMpPart, pips, 6.0f);
            SetPartSource(m_nMpPart, 0.0f, 170.0f, pips, 6.0f);
            SetPartVisible(m_nMpPart, v.mp >= 1);
        }
    }
    // These flags are updated for a marked unit as well, and keep their last values when there is
    // no battle screen.
    if (screen) {
        m_bPointed = m_nUnit == screen->m_nHelpTarget ? 1 : 0;
        m_bActing = m_nUnit == screen->m_nActingCommander ? 1 : 0;
    }
    // The child is refreshed even while this unit is marked or the child is hidden; it checks the
    // mark of its own unit. ShowChild can therefore show a hidden card again without refreshing
    // it.
    if (m_bMain) {
        if (YFQmStatWindow* child = GetChild())
            child->Refresh();
        if (m_nSubordinate < 0) {
            for (int32_t part : {m_nFigurePart, m_nMiniHpPart, m_nMiniMpPart})
                SetPartVisible(part, false);
        } else if (!marked) {
            // The mini parts have no cache and are rewritten at each refresh. They are held back
            // by the commander's mark, not by the subordinate's.
            const UnitValues s = ReadUnit(m_nSubordinate);
            SetPartVisible(m_nFigurePart, s.alive);
            const int32_t w = BarWidth(s.hp, s.maxHp, 30);
            SetPartSize(m_nMiniHpPart, static_cast<float>(w), 6.0f);
            SetPartVisible(m_nMiniHpPart, w > 0);
            // A pip takes 6 pixels including the gap after it, and the last gap is dropped: 3 pips
            // give 6 * 3 - 1 = 17. A count of 0 would give -1; the part is hidden below 1 MP.
            const auto pips = static_cast<float>(6 * yf::battle_ui::ShownPips(s.mp) - 1);
            SetPartSize(m_nMiniMpPart, pips, 4.0f);
            SetPartSource(m_nMiniMpPart, 24.0f, 236.0f, pips, 4.0f);
            SetPartVisible(m_nMiniMpPart, s.mp >= 1);
        }
    }
    if (!marked)
        RefreshConditionIcons();
}

// Brings the icons in line with the unit's conditions in three steps: remove the ended ones,
// append the new ones, then place them all. Surviving icons keep their sprites and their order, so
// an older condition stays ahead of a newer one whatever its index. A condition that cannot be
// read counts as not set.
void YFQmStatWindow::RefreshConditionIcons() {
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const auto isSet = [&](int32_t index) {
        uint8_t flag = 0;
        return GetUnitCondition(state, m_nUnit, index, &flag) == 1 && flag != 0;
    };
    for (auto it = m_conditionIcons.begin(); it != m_conditionIcons.end();) {
        if (isSet(it->first)) {
            ++it;
        } else {
            RemovePart(it->second);
            it = m_conditionIcons.erase(it);
        }
    }
    for (int32_t index = 0; index <= 8; ++index) {
        const bool kept = std::any_of(m_conditionIcons.begin(), m_conditionIcons.end(),
                                      [index](const auto& icon) { return icon.first == index; });
        if (kept || !isSet(index))
            continue;
        // The sheet holds four icons to a row: index 6 is cut at x = 128 + 32 = 160, y = 208 + 16
        // = 224. The position given here is provisional, as the loop below sets it.
        const int32_t part =
            AddImagePart(kDeco, kCardPicture, 0.0f, 0.0f, 16.0f, 16.0f, 0.0f,
                         128.0f + 16.0f * static_cast<float>(index % 4),
                         208.0f + 16.0f * static_cast<float>(index / 4), 16.0f, 16.0f, 0.0f, 0xA0FFFFFF);
        m_conditionIcons.emplace_back(index, part);
    }
    // Places by list position, not condition index, three to a row, so a removed icon leaves no
    // hole. The fifth icon (k = 4) goes to x = 40, y = 24.
    for (size_t k = 0; k < m_conditionIcons.size(); ++k)
        SetPartPosition(m_conditionIcons[k].second, 24.0f + 16.0f * static_cast<float>(k % 3),
                        8.0f + 16.0f * static_cast<float>(k / 3));
}

// The main card is its own owner; a child card's owner is its parent, or null while it has no
// parent of this class.
YFQmStatWindow* YFQmStatWindow::GetOwner() {
    return m_bMain ? this : dynamic_cast<YFQmStatWindow*>(GetParent());
}

YFQmStatWindow* YFQmStatWindow::GetChild() const {
    return m_nChildId == 0 ? nullptr
                           : dynamic_cast<YFQmStatWindow*>(GetWindowManager().FindWindow(m_nChildId));
}

bool YFQmStatWindow::MenuAlive() const {
    return m_nMenuId != 0 && GetWindowManager().FindWindow(m_nMenuId) != nullptr;
}

void YFQmStatWindow::CloseMenu() {
    if (YFGuiWindow* menu = m_nMenuId != 0 ? GetWindowManager().FindWindow(m_nMenuId) : nullptr)
        menu->Close();
    m_nMenuId = 0;
}

// Only the main card stores the permission; the child reads it through its owner. Withdrawing it
// closes the menus of both cards, while granting it opens nothing until the pointer next moves
// over a card.
void YFQmStatWindow::SetMenuEnabled(bool enabled) {
    if (!m_bMain)
        return;
    if (m_bMenuEnabled && !enabled) {
        CloseMenu();
        if (YFQmStatWindow* child = GetChild())
            child->CloseMenu();
    }
    m_bMenuEnabled = enabled ? 1 : 0;
}

void YFQmStatWindow::ShowChild() {
    if (YFQmStatWindow* child = GetChild()) {
        child->SetShown();
        return;
    }
    if (!m_bMain || m_nSubordinate < 0)
        return;
    // The raw pointer is taken before the ownership is handed over. Registration comes before
    // Build because Build passes m_nId to its buttons as their owner. If registration fails, no
    // child id is stored and a later click tries again.
    auto ownedChild = std::make_unique<YFQmStatWindow>();
    YFQmStatWindow* child = ownedChild.get();
    const int32_t id = GetWindowManager().RegisterWindow(ownedChild, "statwin_child1");
    if (id == 0)
        return;
    child->SetUnit(m_nSubordinate, -1, -1);
    child->Build(false);
    AddChild(id, 0.0f, 80.0f);
    m_nChildId = id;
}

// Hides the card without destroying it, so ShowChild finds the same window again.
void YFQmStatWindow::HideChild() {
    if (YFQmStatWindow* child = GetChild())
        child->m_nFlags &= ~WF_SHOWN;
}

bool YFQmStatWindow::PointerOnCardOrMenu() const {
    float x = 0.0f, y = 0.0f;
    ClampedPointer(&x, &y);
    // Keeps x and y in screen coordinates for the menu test below, since ScreenToLocal overwrites
    // its arguments.
    float lx = x, ly = y;
    if (ScreenToLocal(&lx, &ly) >= 1)
        for (const YFGuiRect& rect : m_hitRects)
            if (RectContainsPoint(rect, lx, ly))
                return true;
    return PointOnTree(GetWindowManager().FindWindow(m_nMenuId), x, y);
}

void YFQmStatWindow::Update(float time) {
    const YFQmStatWindow* owner = GetOwner();
    const bool acting = owner && owner->m_bActing;
    // Ten steps a second, six to a cycle: time 0.25 gives step 2, so x is 80 for the help target
    // or 32 for an acting group. A negative time leaves a negative remainder, which is taken as
    // step 0 to stay inside the table.
    const auto g = static_cast<int32_t>(std::floor(time * 10.0f)) % 6;
    float x = 0.0f;
    // The help target is this card's own state and wins over acting, which comes from the owner,
    // so both cards of an acting group pulse.
    if (m_bPointed)
        x = kTabCells[1][g < 0 ? 0 : g];
    else if (acting)
        x = kTabCells[0][g < 0 ? 0 : g];
    if (YFSpriteManager* sprites = GetWindowManager().m_pSprites)
        sprites->SetSpriteSourceOrigin(m_nTabPart, x, 176.5f);
    // The card and its menu count as one area, so the pointer can cross from one to the other.
    // This works because the menu is placed against the card body; a gap between them would close
    // it on the way.
    if (m_nMenuId != 0 && !PointerOnCardOrMenu()) {
        GetWindowManager().DestroyWindow(m_nMenuId);
        m_nMenuId = 0;
    }
    Draw(time);
}

bool YFQmStatWindow::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (button == 0) {
        if (YFQmStatWindow* owner = GetOwner())
            owner->BringToFront();
        // A press on the child drags the main card. BeginDrag gets the point in the parent's
        // coordinates, so the child's own offset is added: (50, 10) on a child at (0, 80) becomes
        // (50, 90). If no drag starts, the press is handled normally.
        if (!m_bMain)
            if (YFGuiWindow* parent = GetParent();
                parent && GetWindowManager().BeginDrag(parent->m_nId, x + m_fLocalX, y + m_fLocalY))
                return true;
    }
    return YFPictureWindow::OnButtonDown(x, y, button, keyState);
}

bool YFQmStatWindow::OnPointerMove(float x, float y, int32_t keyState) {
    YFQmStatWindow* owner = GetOwner();
    if (owner && owner->m_bMenuEnabled) {
        // An existing menu is reused, so repeated pointer moves create only one. Without a battle
        // screen none is made, and after a failed registration m_nMenuId stays unset and the next
        // move tries again.
        if (YFGuiWindow* menu = MenuAlive() ? GetWindowManager().FindWindow(m_nMenuId) : nullptr) {
            menu->SetShown();
        } else if (YFQmBattleScreenState* screen = Screen()) {
            auto ownedCreated = std::make_unique<YFQmUnitCommandMenu>();
            YFQmUnitCommandMenu* created = ownedCreated.get();
            const int32_t id = GetWindowManager().RegisterWindow(ownedCreated, "statwin_menu");
            if (id != 0) {
                created->BuildUnitMenu(0, screen->m_nId, m_nUnit);
                created->m_nFlags |= WF_KEEP_IN_ROOT;
                AddChild(id, 144.0f, 16.0f);
                m_nMenuId = id;
                // The menu has its size only after it is built, so the layout runs again to choose
                // its side of the card.
                UpdateLayout();
            }
        }
    }
    return YFPictureWindow::OnPointerMove(x, y, keyState);
}

void YFQmStatWindow::UpdateLayout() {
    YFPictureWindow::UpdateLayout();
    const YFQmStatWindow* owner = m_bMain ? this : dynamic_cast<const YFQmStatWindow*>(GetParent());
    YFGuiWindow* menu =
        owner && owner->m_bMenuEnabled && MenuAlive() ? GetWindowManager().FindWindow(m_nMenuId) : nullptr;
    if (!menu)
        return;
    YFGuiRect card, menuRect;
    // The menu goes to the right of the body unless it would pass the screen's edge. With a screen
    // 800 wide, a card ending at 744 and a menu 100 wide, 844 is too far, so it moves to x = 16 -
    // 100 = -84 and ends at the body's left edge, over the tab. If either rectangle is unavailable
    // it stays on the right.
    if (GetScreenRect(&card) > 0 && menu->GetScreenRect(&menuRect) > 0 &&
        static_cast<float>(GetWindowManager().m_nScreenWidth) < card.x + card.width + menuRect.width)
        menu->SetLocalPosition(16.0f - menuRect.width, 16.0f);
    else
        menu->SetLocalPosition(144.0f, 16.0f);
}

bool YFQmStatWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED)
        return true;
    // The extra test for 0 keeps an event with sender 0 from matching a button that was never
    // registered; the child card, for one, has no detail button.
    if (event.sender == m_nFaceButtonId && m_nFaceButtonId != 0) {
        if (YFQmBattleScreenState* screen = Screen())
            screen->FocusUnit(m_nUnit);
    } else if (event.sender == m_nDetailButtonId && m_nDetailButtonId != 0) {
        BringToFront();
        const YFQmStatWindow* child = GetChild();
        if (child && child->IsShown())
            HideChild();
        else
            ShowChild();
    }
    return true;
}
