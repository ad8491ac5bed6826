/*
 * Draws a small card beside a unit, tied to it by a line, with its badges, HP and MP, and opens
 * the unit's command menu next to it. SetUnit caches the figures and builds the parts; DrawHpText
 * later compares that cache with the live record and updates only what changed. One start time
 * serves two delays: pointer movement and SetAutoHide restart it, and Update closes the menu and
 * hides the card when they run out. The menu is a separate window held by id, so its existence is
 * checked before use.
 */
#include "battle/ui/indicator_window.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/stat_window.h"
#include "battle/ui/ui_text.h"
#include "battle/ui/unit_command_menus.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"
#include "runtime/run_log.h"

namespace {

// The HP bar code also uses this width as a literal 92 in its BarWidth calls and in DrawHpText, so
// the values must change together.
constexpr float kBoxWidth = 92.0f;
constexpr float kBoxHeight = 32.0f;
constexpr const char* kCardPicture = "sys_hen_win.pic";

std::string HpText(int32_t hp, int32_t maxHp) {
    char text[40];
    // Padding to three digits keeps the text the same length up to 999: 45 of 120 gives "HP
    // 45/120".
    std::snprintf(text, sizeof(text), "HP %3d/%3d", hp, maxHp);
    return text;
}

YFQmBattleScreenState* Screen() {
    return YFQmBattleState::Instance().FindBattleScreenState();
}

} // namespace

void LogMenuPlace(const char* name, const YFGuiWindow& menu) {
    if (!yf::IsRunLogOpen())
        return;
    float x = 0.0f, y = 0.0f;
    menu.LocalToScreen(&x, &y, 0.0f, 0.0f);
    char line[120];
    std::snprintf(line, sizeof(line), "battle menu %s at %.0f %.0f", name, x, y);
    yf::WriteRunLog(line);
}

void YFQmIndicatorWindow::StartTimer() {
    m_fTimerStart = GetWindowManager().m_fGuiTime;
}

bool YFQmIndicatorWindow::MenuAlive() const {
    // The menu can be closed from elsewhere while its id is still stored here, so a nonzero id
    // alone proves nothing.
    return m_nMenuId != 0 && GetWindowManager().FindWindow(m_nMenuId) != nullptr;
}

void YFQmIndicatorWindow::SetUnit(int32_t unit, bool autoHide) {
    m_nUnit = unit;
    StartTimer();
    YFQmUnitParam record;
    if (YFQmBattleState::Instance().GetUnitParam(unit, &record) == 1) {
        m_nCachedHp = record.m_hp;
        m_nCachedMaxHp = record.m_maxHp;
        m_nCachedMp = record.m_mp;
        m_nCachedMaxMp = record.m_maxMp;
    }
    m_nFlags |= WF_SHOWN | WF_INPUT_TRANSPARENT;
    // A delay of 0 switches that timeout off, since Update acts only on values above 0. With
    // auto-hide on, the menu goes after 0.5 and the card after 0.7.
    m_fMenuCloseDelay = autoHide ? 0.5f : 0.0f;
    m_fHideDelay = autoHide ? 0.7f : 0.0f;
    BuildGauges();
    DrawHpText();
}

void YFQmIndicatorWindow::Redraw() {
    StartTimer();
    // This places the card at the unit's current position but with the cached figures; DrawHpText
    // then brings them up to the live record.
    BuildGauges();
    DrawHpText();
}

void YFQmIndicatorWindow::SetAutoHide(bool on) {
    StartTimer();
    m_fMenuCloseDelay = on ? 0.5f : 0.0f;
    m_fHideDelay = on ? 0.7f : 0.0f;
}

void YFQmIndicatorWindow::SetMenuEnabled(bool enabled) {
    // Acts only on the change from enabled to disabled while a menu is open. The stored id is left
    // for Update, which clears it once the window is gone.
    if (m_bMenuEnabled && !enabled && MenuAlive()) {
        if (auto* menu = dynamic_cast<YFQmUnitCommandMenu*>(GetWindowManager().FindWindow(m_nMenuId)))
            menu->Close();
        SetAutoHide(true);
    }
    m_bMenuEnabled = enabled ? 1 : 0;
}

void YFQmIndicatorWindow::OpenMenuIfClosed() {
    if (!MenuAlive())
        OpenMenu();
}

void YFQmIndicatorWindow::OpenMenu() {
    YFQmBattleScreenState* screen = Screen();
    YFWindowManager& windows = GetWindowManager();
    auto ownedMenu = std::make_unique<YFQmUnitCommandMenu>();
    // The plain pointer is taken before the owning one goes to the window manager; it is used only
    // after registration gave a nonzero id.
    YFQmUnitCommandMenu* menu = ownedMenu.get();
    const int32_t id = windows.RegisterWindow(ownedMenu, "indicator_menu");
    if (id == 0)
        return;
    menu->BuildUnitMenu(0, screen ? screen->m_nId : 0, m_nUnit);
    menu->m_nFlags |= WF_KEEP_IN_ROOT;
    const float y = m_fBoxBottom - kBoxHeight;
    AddChild(id, kBoxWidth, y);
    m_nMenuId = id;
    YFGuiRect own, rect;
    // The menu goes to the right of the card unless it would pass the screen edge. With a screen
    // 800 wide, a right edge at 730 and a menu of 100, 830 exceeds 800 and the menu moves to the
    // left side.
    if (GetScreenRect(&own) > 0 && menu->GetScreenRect(&rect) > 0 &&
        static_cast<float>(windows.m_nScreenWidth) < own.x + own.width + rect.width)
        menu->SetLocalPosition(m_fBoxLeft - rect.width, y);
    else
        menu->SetLocalPosition(m_fBoxLeft + kBoxWidth, y);
    LogMenuPlace("indicator_menu", *menu);
}

void YFQmIndicatorWindow::BuildGauges() {
    RemoveAllParts();
    // The ids are zeroed along with the parts, because the early return below would otherwise
    // leave ids of parts that no longer exist.
    m_nLinePart = m_nUnderlinePart = m_nHpBarPart = m_nHpRestPart = m_nHpTextPart = m_nMpPart = 0;
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleCharacterSet* characters = state.Characters();
    yf::math::Vector3 screen;
    if (!characters || characters->GetScreenPos(m_nUnit, yf::math::Vector3(0.0f, 5.0f, 0.0f), &screen) != 1)
        return;
    float ux = screen.x, uy = screen.y;
    ScreenToLocal(&ux, &uy);
    m_fAnchorX = ux;
    m_fAnchorY = uy;
    // The card sits up and to the right by default, and flips left from x 680 and down up to y
    // 120. An anchor at (300, 300) gives left 350 and bottom 260; one at x 700 gives 650 - 92 =
    // 558.
    float jx = ux + 50.0f, jy = uy - 40.0f;
    if (ux >= 680.0f)
        jx = ux - 50.0f;
    if (uy <= 120.0f)
        jy = uy + 40.0f;
    m_fBoxLeft = ux < 680.0f ? std::floor(jx) : std::floor(jx - kBoxWidth);
    m_fBoxBottom = std::floor(jy);
    const float left = m_fBoxLeft, bottom = m_fBoxBottom;
    ClearHitRects();
    AddHitRect(YFGuiRect{left, bottom - kBoxHeight, kBoxWidth, kBoxHeight});
    AddHitRect(YFGuiRect{ux - 25.0f, uy - 25.0f, 50.0f, 50.0f});
    // The angle is measured from the downward axis in degrees: the default offset (50, -40) gives
    // about 128.7.
    const float rotation = std::atan2(jx - ux, bottom - uy) * 57.295826f;
    // The line's length is fixed because the offset is 50 by 40 in all four placements, and 50 *
    // 50 + 40 * 40 = 4100.
    m_nLinePart = AddImagePart("", "", ux, uy, 2.0f, std::sqrt(4100.0f), rotation, 0.0f, 0.0f, 0.0f, 0.0f,
                               0.0f, 0xA00000FF);
    m_nUnderlinePart =
        AddImagePart("", "", left, bottom, kBoxWidth, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0xA00000FF);
    AddImagePart("", "", left, bottom - kBoxHeight, kBoxWidth, kBoxHeight, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 0x60404040);
    YFQmBattleUnitInfo info;
    const bool enemy = state.CopyUnitInfo(m_nUnit, &info) == 1 && !info.m_ally;
    float bx = 0.0f, by = 0.0f;
    if (state.IsCommander(m_nUnit)) {
        const YFQmUnitGroup* group = state.FindUnitGroup(m_nUnit);
        BadgeCell(enemy, group ? group->m_groupNumber : 0, &bx, &by);
        AddImagePart("deco", "battle_effect.pic", left, bottom - kBoxHeight, 16.0f, 16.0f, 0.0f, bx, by,
                     16.0f, 15.0f, 0.0f, 0xFFFFFFFF);
    } else {
        YFQmUnitParam record;
        const int32_t commander = state.GetUnitParam(m_nUnit, &record) == 1 ? record.m_commander : -1;
        const YFQmUnitGroup* group = state.FindUnitGroup(commander);
        BadgeCell(enemy, group ? group->m_groupNumber : 0, &bx, &by);
        AddImagePart("deco", "battle_effect.pic", left, bottom - kBoxHeight, 16.0f, 16.0f, 0.0f, bx, by,
                     16.0f, 15.0f, 0.0f, 0xFFFFFFFF);
        // A subordinate gets a second badge for its place in the group: cell 10 for member slot 1,
        // otherwise cell 9.
        const int32_t s = group && group->m_members[1] == m_nUnit ? 1 : 0;
        BadgeCell(enemy, 9 + s, &bx, &by);
        AddImagePart("deco", "battle_effect.pic", left + 16.0f, bottom - kBoxHeight, 16.0f, 16.0f, 0.0f, bx,
                     by, 16.0f, 15.0f, 0.0f, 0xFFFFFFFF);
    }
    float cellWidth = 12.0f, cellHeight = 14.0f;
    const int32_t font = SmallFont(&cellWidth, &cellHeight);
    m_nHpTextPart =
        AddTextPart(" ", left + 32.0f, bottom - 30.0f, cellWidth, cellHeight, -6.0f, 0.0f, 0xFFFFFFFF, font);
    if (YFSpriteManager* sprites = GetWindowManager().m_pSprites)
        sprites->SetSpriteText(m_nHpTextPart, HpText(m_nCachedHp, m_nCachedMaxHp));
    const auto w = static_cast<float>(BarWidth(m_nCachedHp, m_nCachedMaxHp, 92));
    m_nHpBarPart = AddImagePart("deco", kCardPicture, left, bottom - 16.0f, w, 6.0f, 0.0f, 0.0f, 162.0f,
                                64.0f, 6.0f, 0.0f, 0xFFFFFFFF);
    SetPartVisible(m_nHpBarPart, w > 0.0f);
    // The black rest fills what the bar leaves: a bar of 30 is followed by 62 starting at left +
    // 30. Whichever of the two has no width is hidden.
    m_nHpRestPart = AddImagePart("", "", left + w, bottom - 16.0f, kBoxWidth - w, 6.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0xFF000000);
    SetPartVisible(m_nHpRestPart, kBoxWidth - w > 0.0f);
    // At most the sheet's five pips, whatever MP the unit holds.
    const float pips = yf::battle_ui::PipWidth(m_nCachedMp);
    m_nMpPart = AddImagePart("deco", kCardPicture, left, bottom - 8.0f, pips, 6.0f, 0.0f, 0.0f, 170.0f, pips,
                             6.0f, 0.0f, 0xFFFFFFFF);
    SetPartVisible(m_nMpPart, m_nCachedMp >= 1);
}

void YFQmIndicatorWindow::DrawHpText() {
    YFQmBattleScreenState* screen = Screen();
    // For a marked unit the card keeps the figures already drawn, even if the record has changed.
    if (screen && screen->IsMarked(m_nUnit))
        return;
    YFQmUnitParam record;
    if (YFQmBattleState::Instance().GetUnitParam(m_nUnit, &record) != 1)
        return;
    if (record.m_hp != m_nCachedHp || record.m_maxHp != m_nCachedMaxHp) {
        m_nCachedHp = record.m_hp;
        m_nCachedMaxHp = record.m_maxHp;
        if (YFSpriteManager* sprites = GetWindowManager().m_pSprites; sprites && m_nHpTextPart != 0)
            sprites->SetSpriteText(m_nHpTextPart, HpText(m_nCachedHp, m_nCachedMaxHp));
        const int32_t w = BarWidth(m_nCachedHp, m_nCachedMaxHp, 92);
        SetPartSize(m_nHpBarPart, static_cast<float>(w), 6.0f);
        SetPartVisible(m_nHpBarPart, w > 0);
        SetPartPosition(m_nHpRestPart, m_fBoxLeft + static_cast<float>(w), m_fBoxBottom - 16.0f);
        SetPartSize(m_nHpRestPart, static_cast<float>(92 - w), 6.0f);
        SetPartVisible(m_nHpRestPart, w < 92);
    }
    if (record.m_mp != m_nCachedMp || record.m_maxMp != m_nCachedMaxMp) {
        m_nCachedMp = record.m_mp;
        m_nCachedMaxMp = record.m_maxMp;
        const float pips = yf::battle_ui::PipWidth(m_nCachedMp);
        SetPartSize(m_nMpPart, pips, 6.0f);
        // The source width follows the drawn width, so pips are cut off and not squeezed; the HP
        // bar instead stretches a fixed 64-pixel source.
        SetPartSource(m_nMpPart, 0.0f, 170.0f, pips, 6.0f);
        SetPartVisible(m_nMpPart, m_nCachedMp >= 1);
    }
}

void YFQmIndicatorWindow::Update(float time) {
    if (IsShown()) {
        if (m_nMenuId != 0) {
            if (!MenuAlive()) {
                // This restarts the timer, so the card stays for 0.7 after the menu has gone.
                // Zeroing the id keeps it from happening again on the next update.
                SetAutoHide(true);
                m_nMenuId = 0;
            } else {
                float x = 0.0f, y = 0.0f;
                ClampedPointer(&x, &y);
                if (PointOnWindowTree(this, x, y) ||
                    PointOnWindowTree(GetWindowManager().FindWindow(m_nMenuId), x, y))
                    StartTimer();
            }
        }
        // While the pointer rests on the card or menu, the timer was just restarted above. If it
        // leaves at 10.0, the menu closes after 10.5 and the card hides after 10.7.
        if (m_nMenuId != 0 && m_fMenuCloseDelay > 0.0f && time - m_fTimerStart > m_fMenuCloseDelay) {
            GetWindowManager().DestroyWindow(m_nMenuId);
            m_nMenuId = 0;
        }
        if (m_fHideDelay > 0.0f && time - m_fTimerStart > m_fHideDelay)
            m_nFlags &= ~WF_SHOWN;
    }
    Draw(time);
}

bool YFQmIndicatorWindow::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (!m_bMenuEnabled)
        return YFPictureWindow::OnButtonDown(x, y, button, keyState);
    // A press toggles the menu, and either way the delays start afresh below.
    if (!MenuAlive()) {
        OpenMenu();
    } else {
        GetWindowManager().DestroyWindow(m_nMenuId);
        m_nMenuId = 0;
    }
    SetAutoHide(true);
    return true;
}

bool YFQmIndicatorWindow::OnPointerMove(float x, float y, int32_t keyState) {
    StartTimer();
    // The same areas as the hit rects of BuildGauges, the card and the 50-pixel square round the
    // anchor; changing one means changing the other.
    const bool inBox =
        x >= m_fBoxLeft && x < m_fBoxLeft + kBoxWidth && y >= m_fBoxBottom - kBoxHeight && y < m_fBoxBottom;
    const bool inSquare = std::fabs(x - m_fAnchorX) < 25.0f && std::fabs(y - m_fAnchorY) < 25.0f;
    if (inBox || inSquare)
        if (YFQmBattleScreenState* screen = Screen()) {
            screen->SetHelpTarget(m_nUnit);
            screen->RefreshStatusWindows(false);
        }
    return YFPictureWindow::OnPointerMove(x, y, keyState);
}
