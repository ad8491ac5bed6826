/*
 * Draws the status panel of a group on the arrangement screen and runs the small menu that opens
 * beside it. A full panel shows the leader and holds up to two compact panels of the same class
 * for the members; SetUnits has to come before Build, which lays out the parts, while
 * RefreshValues later updates the numbers alone. Moving the pointer over a panel creates its menu
 * and focuses the group, and Update removes the menu once the pointer has left both. A chosen item
 * acts through the arrangement state or the battle state, and a change of groups comes back as a
 * rebuild of the panels.
 */
#include "battle/ui/arrange_status_window.h"

#include "audio/sound_controller.h"
#include "battle/battle_state.h"
#include "battle/ui/arrange_state.h"
#include "battle/ui/deploy_window.h"
#include "battle/ui/ui_text.h"
#include "game/rules/battle_field.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "runtime/input_device.h"

using yf::platform::Sjis;
namespace ui = yf::battle_ui;

namespace {

constexpr const char* kSheet = "sys_hen_win.pic";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPanelTint = 0xA0FFFFFF;

// Both values become 0 when the unit has no record, so callers can format and measure them without
// a test of their own.
void MaxValues(int32_t unit, int32_t* maxHp, int32_t* maxMp) {
    YFQmUnitParam record{};
    if (YFQmBattleState::Instance().GetUnitParam(unit, &record) > 0) {
        *maxHp = record.m_maxHp;
        *maxMp = record.m_maxMp;
    } else {
        *maxHp = 0;
        *maxMp = 0;
    }
}

} // namespace

// Badges lie eight to a row, 16 pixels apart, from y = 65. Number 10 is in the second row: x = 16
// * 2 = 32 and y = 81.
void AllyBadgeCell(int32_t number, float* x, float* y) {
    *x = static_cast<float>(16 * (number < 8 ? number : number - 8));
    *y = 65.0f + (number >= 8 ? 16.0f : 0.0f);
}

void YFQmArrangeStatusWindow::SetUnits(int32_t unit, int32_t member1, int32_t member2) {
    m_nUnit = unit;
    m_nMember1 = member1;
    m_nMember2 = member2;
}

void YFQmArrangeStatusWindow::AddFaceButton(float width, float x, float y, float height) {
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, width, height);
    button->m_nFlags |= WF_INPUT_TRANSPARENT;
    // Dark at rest, clear under the pointer.
    button->AddImage(true, "", "", 0.0f, 0.0f, width, height, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x80000000);
    m_nFaceButtonId = YFWindowManager::Instance().RegisterWindow(button, "statwin_face_button");
    if (m_nFaceButtonId != 0)
        AddChild(m_nFaceButtonId, x, y);
}

// A member of -1 is an empty place and gets no panel. Slot 0 sits at y = 80 and slot 1 at y = 160,
// directly below the leader's panel, which is 80 high.
void YFQmArrangeStatusWindow::AddMemberPanel(int32_t slot, int32_t member) {
    if (member == -1)
        return;
    auto ownedPanel = std::make_unique<YFQmArrangeStatusWindow>();
    YFQmArrangeStatusWindow* panel = ownedPanel.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedPanel, slot == 0 ? "statwin_child1"
                                                                                        : "statwin_child2");
    if (id == 0)
        return;
    panel->SetUnits(member, -1, -1);
    // A compact build adds no member panels, so the nesting ends after one level.
    panel->Build(false);
    AddChild(id, 0.0f, 80.0f * static_cast<float>(slot + 1));
    m_childPanelIds[slot] = id;
}

// Needs the panel to be registered, because the face button and the member panels are attached
// through m_nId. The parts are added to the window, so this is meant to run once per panel.
void YFQmArrangeStatusWindow::Build(bool full) {
    m_bFull = full;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    if (full)
        m_nFlags |= WF_KEEP_IN_PARENT;
    else
        m_nFlags &= ~WF_KEEP_IN_PARENT;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 128.0f, 80.0f});
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const auto* actions = state.GetUnitActionNames(m_nUnit);
    if (full) {
        AddImagePart("deco", kSheet, 0.0f, 0.0f, 128.0f, 80.0f, 0.0f, 0.0f, 0.0f, 128.0f, 80.0f, 0.0f,
                     kPanelTint);
        AddImagePart("deco", kSheet, 60.0f, 52.0f, 64.0f, 24.0f, 0.0f, 64.0f, 232.0f, 64.0f, 24.0f, 0.0f,
                     kPanelTint);
        const std::string face = ui::UnitFace(actions);
        // An empty name, "enemy" and names starting with "icon:" are not used as pictures from
        // "mface"; the panel then has no portrait, but the face button is still added.
        if (!face.empty() && face != "enemy" && face.rfind("icon:", 0) != 0)
            AddImagePart("mface", face, 8.0f, 8.0f, 48.0f, 64.0f, 0.0f, 0.0f, 0.0f, 48.0f, 64.0f, 0.0f,
                         kWhite);
        AddFaceButton(48.0f, 8.0f, 8.0f, 64.0f);
        AddMemberPanel(0, m_nMember1);
        AddMemberPanel(1, m_nMember2);
    } else {
        AddImagePart("deco", kSheet, 0.0f, 0.0f, 128.0f, 80.0f, 0.0f, 0.0f, 80.0f, 128.0f, 80.0f, 0.0f,
                     kPanelTint);
        std::string icon = ui::UnitFaceIcon(actions);
        if (icon.empty())
            icon = "dragon";
        YFGuiRect cell{0.0f, 0.0f, 24.0f, 24.0f};
        ui::IconCell(icon, &cell);
        AddImagePart("deco", "sys_icon.pic", 16.0f, 16.0f, 24.0f, 24.0f, 0.0f, cell.x, cell.y, cell.width,
                     cell.height, 0.0f, kWhite);
        AddFaceButton(24.0f, 16.0f, 16.0f, 24.0f);
    }

    const ui::FontCell font = ui::FindFontCell("12dot", 12.0f, 14.0f);
    int32_t maxHp = 0, maxMp = 0;
    MaxValues(m_nUnit, &maxHp, &maxMp);
    std::string text;
    m_nMaxHpTextPart =
        ui::AddFontText(*this, FormatText(text, 200, "%3d", maxHp), 85.0f, 6.0f, font, -6.0f, kWhite);
    if (full) {
        // The full panel identifies the group by its badge, the compact one identifies the soldier
        // by name.
        if (const YFQmUnitGroup* group = state.FindUnitGroup(m_nUnit)) {
            float u = 0.0f, v = 0.0f;
            AllyBadgeCell(group->m_groupNumber, &u, &v);
            AddImagePart("deco", "battle_effect.pic", 12.0f, 56.0f, 16.0f, 16.0f, 0.0f, u, v, 16.0f, 15.0f,
                         0.0f, kWhite);
        }
    } else if (const YFQmBattleField* field = state.BattleField()) {
        char name[100] = {};
        field->GetUnitName(m_nUnit, name);
        ui::AddFontText(*this, name, 12.0f, 56.0f, font, 0.0f, kWhite);
    }
    m_nGaugeFramePart = AddImagePart("deco", kSheet, 60.0f, 21.0f, 64.0f, 6.0f, 0.0f, 0.0f, 162.0f, 64.0f,
                                     6.0f, 0.0f, kWhite);
    // The same width serves as the drawn and the source width, so the bar is cut to length rather
    // than stretched.
    const float pips = ui::PipWidth(maxMp);
    m_nPipBarPart =
        AddImagePart("deco", kSheet, 60.0f, 41.0f, pips, 6.0f, 0.0f, 0.0f, 170.0f, pips, 6.0f, 0.0f, kWhite);
    SetPartVisible(m_nPipBarPart, maxMp > 0);
    RefreshValues();
}

// Updates the existing parts in place and leaves face, name and badge alone, which is why a change
// of groups needs new panels. A full panel passes the call on to its members; a compact one
// returns before that loop. A member window that no longer exists fails the cast and is skipped.
void YFQmArrangeStatusWindow::RefreshValues() {
    if (!YFWindowManager::Instance().m_pSprites)
        return;
    int32_t maxHp = 0, maxMp = 0;
    MaxValues(m_nUnit, &maxHp, &maxMp);
    std::string text;
    SetPartText(m_nMaxHpTextPart, FormatText(text, 200, "%3d", maxHp), 0);
    SetPartVisible(m_nGaugeFramePart, true);
    SetPartSize(m_nGaugeFramePart, 64.0f, 6.0f);
    const float pips = ui::PipWidth(maxMp);
    ui::SetPartSource(m_nPipBarPart, YFGuiRect{0.0f, 170.0f, pips, 6.0f});
    SetPartSize(m_nPipBarPart, pips, 6.0f);
    SetPartVisible(m_nPipBarPart, maxMp > 0);
    if (!m_bFull)
        return;
    for (const int32_t id : m_childPanelIds) {
        if (auto* child = dynamic_cast<YFQmArrangeStatusWindow*>(YFWindowManager::Instance().FindWindow(id)))
            child->RefreshValues();
    }
}

// A compact panel is a child of the full one, so its parent is the leader's panel. The result is
// null when the parent is of another type.
YFQmArrangeStatusWindow* YFQmArrangeStatusWindow::GetTopPanel() {
    return m_bFull ? this : dynamic_cast<YFQmArrangeStatusWindow*>(GetParent());
}

// Looks the menu up by id on each call, because the menu can close itself after a choice and a
// stored pointer would then dangle. Null can therefore come back even though m_nMenuId is not 0.
YFPopupMenu* YFQmArrangeStatusWindow::Menu() const {
    return m_nMenuId != 0 ? dynamic_cast<YFPopupMenu*>(YFWindowManager::Instance().FindWindow(m_nMenuId))
                          : nullptr;
}

// The focus changes when a menu is created and not on later moves while that menu exists. Over a
// soldier's panel the leader's unit is focused, since GetTopPanel leads to the full panel.
bool YFQmArrangeStatusWindow::OnPointerMove(float x, float y, int32_t keyState) {
    YFWindowManager& windows = YFWindowManager::Instance();
    if (YFPopupMenu* menu = Menu()) {
        menu->SetShown();
    } else {
        auto ownedCreated = std::make_unique<YFQmArrangeStatusMenu>();
        YFQmArrangeStatusMenu* created = ownedCreated.get();
        m_nMenuId = windows.RegisterWindow(ownedCreated, "arrange_statwin_menu");
        if (m_nMenuId != 0) {
            created->SetUnit(m_nUnit);
            created->m_nFlags |= WF_KEEP_IN_ROOT;
            AddChild(m_nMenuId, 128.0f, 32.0f);
            // Run at once so that the new menu moves to the left side if it does not fit on the
            // right.
            UpdateLayout();
        }
        YFQmArrangeStatusWindow* top = GetTopPanel();
        if (YFQmArrangeState* arrange = YFQmBattleState::Instance().FindArrangeState())
            if (top && top->m_nUnit != -1)
                arrange->SetFocusUnit(top->m_nUnit);
    }
    return YFPictureWindow::OnPointerMove(x, y, keyState);
}

void YFQmArrangeStatusWindow::UpdateLayout() {
    YFPictureWindow::UpdateLayout();
    YFPopupMenu* menu = Menu();
    if (!menu)
        return;
    YFGuiRect panelRect, menuRect;
    // The menu goes to the left when it would cross the right screen edge. On a screen 800 wide, a
    // panel at x = 656 ends at 784, so a menu 80 wide would reach 864 and is flipped; for a panel
    // at 528 it ends at 736 and stays on the right.
    if (GetScreenRect(&panelRect) > 0 && menu->GetScreenRect(&menuRect) > 0 &&
        static_cast<float>(YFWindowManager::Instance().m_nScreenWidth) <
            panelRect.x + panelRect.width + menuRect.width) {
        menu->SetLocalPosition(-menuRect.width, 32.0f);
    } else {
        menu->SetLocalPosition(128.0f, 32.0f);
    }
}

void YFQmArrangeStatusWindow::Update(float time) {
    if (m_nMenuId != 0) {
        YFWindowManager& windows = YFWindowManager::Instance();
        const YFInputDevice& input = GetInputDevice();
        float px = input.m_fPointerX, py = input.m_fPointerY;
        YFGuiRect root;
        if (const YFGuiWindow* rootWindow = windows.GetRootWindow();
            rootWindow && rootWindow->GetScreenRect(&root) > 0) {
            // Clamping to the last pixel of the root window lets a panel at the edge still count
            // as hovered when the pointer lies outside the root.
            px = std::max(root.x, std::min(px, root.x + root.width - 1.0f));
            py = std::max(root.y, std::min(py, root.y + root.height - 1.0f));
        }
        float lx = px, ly = py;
        // A failed conversion to local coordinates counts as being over the panel, so the menu is
        // not removed on an unknown position. The menu test below treats a failure the same way.
        const bool overPanel = !(ScreenToLocal(&lx, &ly) > 0 && !HitTest(lx, ly));
        YFPopupMenu* menu = Menu();
        // Stays true when the menu is already gone, so nothing is destroyed here and the next
        // pointer move creates a new one.
        bool overMenu = true;
        if (menu) {
            float mx = input.m_fPointerX, my = input.m_fPointerY;
            overMenu = menu->ScreenToLocal(&mx, &my) <= 0 || menu->HitTest(mx, my) ||
                       menu->HitTestChildren(input.m_fPointerX, input.m_fPointerY);
        }
        if (!overPanel && !overMenu) {
            windows.DestroyWindow(m_nMenuId);
            m_nMenuId = 0;
        }
    }
    Draw(time);
}

// For a unit that is not allied, the menu opens with its margins and title but without items.
void YFQmArrangeStatusMenu::SetUnit(int32_t unit) {
    m_nUnit = unit;
    m_nDepthOffset = 1;
    const YFQmBattleField* field = YFQmBattleState::Instance().BattleField();
    if (field) {
        char name[100] = {};
        field->GetUnitName(unit, name);
        m_strTitle = name;
    }
    m_fTopMargin = 32.0f;
    m_fBottomMargin = 8.0f;
    Open(0, 80.0f, 80.0f);
    if (!field || !field->IsAlly(unit))
        return;
    // Decides both the text of the first item and what OnItemChosen does for it: a leader's opens
    // the deploy window, a soldier's withdraws him. The numbers 0 and 1 passed to AddItem are the
    // data values tested there.
    m_bLeader = field->IsCommander(unit);
    AddItem(Sjis(m_bLeader ? "配備" : "配備解除"), 0, 0xFFA0A0A0, 0xFFFFFFFF);
    AddItem(Sjis("ステータス"), 1, 0xFFA0A0A0, 0xFFFFFFFF);
    // The items are added after Open, so the layout has to be computed again to take them in.
    Relayout();
}

void YFQmArrangeStatusMenu::OnItemChosen(int32_t, int32_t data) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmArrangeState* arrange = state.FindArrangeState();
    if (data == 1) {
        if (arrange) {
            if (m_bLeader)
                arrange->OpenCommanderStatus(m_nUnit);
            else
                arrange->ShowCompactStatus(m_nUnit);
        }
    } else if (data == 0 && m_bLeader) {
        auto ownedDeploy = std::make_unique<YFQmDeployWindow>();
        YFQmDeployWindow* deploy = ownedDeploy.get();
        const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedDeploy, "soldiers_menu");
        if (id != 0) {
            deploy->Init(m_nUnit);
            // The deploy window is attached to the arrangement and not to this menu, because the
            // menu closes at the end of this method.
            if (arrange)
                arrange->AddChild(id, 160.0f, 16.0f);
        }
    } else if (data == 0) {
        // A result of 0 or less means nothing was withdrawn, so there is neither a rebuild nor a
        // sound.
        if (state.WithdrawSoldier(m_nUnit) > 0) {
            // The refresh destroys this menu with its panel: it runs from the event queue.
            if (arrange)
                arrange->RequestRefresh();
            YFSoundController::Instance().PlaySE(0.0f, "se", "qmse06.wvc", 95.0f, 0.0f, 0.0f, 1.0f, 1);
        }
    }
    // Closing comes last, after the branches have read m_nUnit and m_bLeader. Both known items
    // close the menu even when their action could not be carried out.
    if (data == 0 || data == 1)
        Close();
}
