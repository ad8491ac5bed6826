// The arrangement: the ring of trios and its turn, the status panels with their menus, the
// deploy window with its rules, and a withdrawal whose refresh runs after the menu has gone.
#include <cmath>

#include "battle/ui/arrange_state.h"
#include "battle/ui/arrange_status_window.h"
#include "battle/ui/deploy_window.h"
#include "battle_ui_fixture.h"
#include "gui/windows/picture_button.h"

namespace {

using battleui::Sjis;
using battleui::Unit;
using Texts = std::vector<std::string>;

constexpr float kPi = 3.14159265f;

class ArrangeTest : public battleui::BattleUiTest {
protected:
    void SetUp() override {
        BattleUiTest::SetUp();
        YFQmUnitParam soldier = Unit("Foot", true, 0, "sol1");
        soldier.m_maxHp = 30;
        soldier.m_maxMp = 3;
        SoldierType("sol1", "歩兵", soldier);
        YFQmUnitParam dragon = Unit("Wyvern", true, 0, "dra1");
        dragon.m_large = 1;
        dragon.m_attribute = kAttributeGround;
        SoldierType("dra1", "飛竜", dragon);
    }
    YFQmArrangeState* Arrange(int32_t mode = YFQmArrangeState::kModeStart) {
        auto stateOwned = std::make_unique<YFQmArrangeState>();
        auto* state = stateOwned.get();
        wm.SetStateWindow(stateOwned);
        state->Setup(mode);
        return state;
    }
    YFQmArrangeStatusWindow* Panel(YFQmArrangeState* state, size_t index) {
        return dynamic_cast<YFQmArrangeStatusWindow*>(wm.FindWindow(state->m_statusPanelIds.at(index)));
    }
    YFQmDeployWindow* Deploy(YFQmArrangeState* state, int32_t leader) {
        auto ownedWindow = std::make_unique<YFQmDeployWindow>();
        YFQmDeployWindow* window = ownedWindow.get();
        const int32_t id = wm.RegisterWindow(ownedWindow, "soldiers_menu");
        window->Init(leader);
        state->AddChild(id, 160.0f, 16.0f);
        return window;
    }
    void Press(YFGuiWindow* target, int32_t sender) {
        target->OnNotify(YFWindowEvent{sender, target->m_nId, WE_CLICKED, 0, 0, 0, 0});
        wm.DispatchEvents();
    }
};

TEST_F(ArrangeTest, TriosStandOnTheRingByUnitNumber) {
    // Three groups: 120 degrees apart by unit div 3, group 0 on the camera's side.
    const yf::math::Vector3 leader0 = YFQmArrangeState::GetSlotPosition(0, 3, 40.0f, 0.0f, 0.0f);
    EXPECT_NEAR(leader0.x, 0.0f, 1e-4);
    EXPECT_NEAR(leader0.z, -40.0f, 1e-4);
    const yf::math::Vector3 leader3 = YFQmArrangeState::GetSlotPosition(3, 3, 40.0f, 0.0f, 0.0f);
    EXPECT_NEAR(std::atan2(leader3.z, leader3.x) - std::atan2(leader0.z, leader0.x), 2.0f * kPi / 3.0f, 1e-4);
    // In a trio the leader stands on the camera side of the trio circle.
    const yf::math::Vector3 trio = YFQmArrangeState::GetSlotPosition(0, 3, 0.0f, 10.0f, 0.0f);
    EXPECT_NEAR(trio.z, -10.0f, 1e-4);
    const yf::math::Vector3 member = YFQmArrangeState::GetSlotPosition(1, 3, 0.0f, 10.0f, 0.0f);
    EXPECT_NEAR(member.z, 5.0f, 1e-4);
    float angles[3];
    YFQmArrangeState::GetUnitAngles(7, 3, angles);
    EXPECT_NEAR(angles[0], 4.0f * kPi / 3.0f, 1e-4);
    EXPECT_NEAR(angles[1], 2.0f * kPi / 3.0f, 1e-4);
    // Without groups there is no angle.
    YFQmArrangeState::GetUnitAngles(3, 0, angles);
    EXPECT_EQ(angles[0], 0.0f);
}

TEST_F(ArrangeTest, TheFinishButtonByModeAndItsClick) {
    YFQmArrangeState* state = Arrange(YFQmArrangeState::kModeReturn);
    EXPECT_EQ(state->GetStateName(), "arrange_state");
    EXPECT_EQ(State().FindArrangeState(), state);
    auto* button = static_cast<YFPictureButton*>(wm.FindWindow(state->m_nFinishButtonId));
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->m_fLocalX, 64.0f);
    EXPECT_NE(button->m_nFlags & WF_INPUT_TRANSPARENT, 0);
    EXPECT_FALSE(state->IsArrangeFinished());
    Press(state, state->m_nFinishButtonId);
    EXPECT_TRUE(state->IsArrangeFinished());
    YFQmArrangeState* start = Arrange(YFQmArrangeState::kModeStart);
    EXPECT_FLOAT_EQ(wm.FindWindow(start->m_nFinishButtonId)->m_fLocalX, 656.0f);
}

TEST_F(ArrangeTest, TheRingTurnsTheShortWayWithoutOvershooting) {
    Commander("Tam", 0, "tam");
    Commander("Kor", 3, "kor");
    Commander("Nel", 6, "nel");
    YFQmArrangeState* state = Arrange();
    state->Update(0.0f);
    // Group 2 (unit 6) is 240 degrees ahead: the ring turns the negative way.
    state->SetFocusUnit(6);
    state->Update(0.05f);
    EXPECT_LT(state->m_fCurrentAngle, 0.0f);
    for (float t = 0.1f; t < 5.0f; t += 0.05f)
        state->Update(t);
    EXPECT_NEAR(state->m_fCurrentAngle, -2.0f * kPi / 3.0f, 1e-4);
    // Group 1 (unit 3) is 120 degrees ahead of 0 and 240 ahead of -120: positive then.
    state->SetFocusUnit(3);
    const float before = state->m_fCurrentAngle;
    state->Update(5.05f);
    EXPECT_LT(state->m_fCurrentAngle, before);
    for (float t = 5.1f; t < 10.0f; t += 0.05f)
        state->Update(t);
    EXPECT_NEAR(std::fmod(state->m_fCurrentAngle + 4.0f * kPi, 2.0f * kPi), 2.0f * kPi / 3.0f, 1e-3);
}

TEST_F(ArrangeTest, PanelsForCommandersOfTheParty) {
    Commander("Tam", 0, "tam");
    // A group placed by a script gets no panel but keeps its place along the edge.
    Place(3, Unit("Guest", true, 3, "kor"));
    Commander("Nel", 6, "nel");
    Place(7, Unit("Foot", true, 6, "sol1"), 1, "sol1");
    YFQmArrangeState* state = Arrange();
    ASSERT_EQ(state->m_statusPanelIds.size(), 2u);
    EXPECT_FLOAT_EQ(Panel(state, 0)->m_fLocalX, 16.0f);
    EXPECT_FLOAT_EQ(Panel(state, 1)->m_fLocalX, 272.0f);
    EXPECT_FLOAT_EQ(Panel(state, 1)->m_fLocalY, 360.0f);
    EXPECT_EQ(state->m_arrangedUnits, (std::vector<int32_t>{0, 6, 7}));
    // Nel's panel has one member panel, at (0, 80), with the member's max HP and three pips.
    YFQmArrangeStatusWindow* nel = Panel(state, 1);
    ASSERT_NE(nel->m_childPanelIds[0], 0);
    EXPECT_EQ(nel->m_childPanelIds[1], 0);
    auto* child = static_cast<YFQmArrangeStatusWindow*>(wm.FindWindow(nel->m_childPanelIds[0]));
    EXPECT_FLOAT_EQ(child->m_fLocalY, 80.0f);
    EXPECT_EQ(child->GetTopPanel(), nel);
    EXPECT_EQ(PartText(child->m_nMaxHpTextPart), " 40");
    EXPECT_FLOAT_EQ(child->FindPart(child->m_nPipBarPart)->m_fWidth, 51.0f); // 4 MP: 13 x 4 - 1
    // The picture holds five pips: more MP shows five, none hides the bar.
    Field().Unit(7)->m_maxMp = 20;
    nel->RefreshValues();
    EXPECT_FLOAT_EQ(child->FindPart(child->m_nPipBarPart)->m_fWidth, 64.0f);
    EXPECT_FLOAT_EQ(Image(child->m_nPipBarPart)->m_fSrcWidth, 64.0f);
    Field().Unit(7)->m_maxMp = 0;
    nel->RefreshValues();
    EXPECT_FALSE(child->FindPart(child->m_nPipBarPart)->m_bVisible);
    // Two refreshes leave each unit once.
    state->Refresh();
    EXPECT_EQ(state->m_arrangedUnits, (std::vector<int32_t>{0, 6, 7}));
    EXPECT_EQ(state->m_statusPanelIds.size(), 2u);
}

TEST_F(ArrangeTest, MenusByKindOfUnitAndTheirPlace) {
    Commander("Tam", 0, "tam");
    Commander("Kor", 3, "kor");
    Commander("Nel", 6, "nel");
    Commander("Dun", 9, "dun");
    Commander("Paw", 12, "paw");
    Commander("Hob", 15, "tam");
    Place(1, Unit("Foot", true, 0, "sol1"), 1, "sol1");
    YFQmArrangeState* state = Arrange();
    // A leader's menu: deploy and status; hovering turns the ring to the group.
    YFQmArrangeStatusWindow* tam = Panel(state, 0);
    Send(YFInputEvent::kMouseMove, 40.0f, 380.0f);
    auto* menu = dynamic_cast<YFQmArrangeStatusMenu*>(wm.FindWindow(tam->m_nMenuId));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_items.size(), 2u);
    EXPECT_EQ(menu->m_items[0].m_strCaption, Sjis("配備"));
    EXPECT_EQ(menu->m_items[1].m_strCaption, Sjis("ステータス"));
    EXPECT_FLOAT_EQ(menu->m_fLocalX, 128.0f);
    const int32_t menuId = menu->m_nId;
    // The member's panel opens a withdraw menu; the focus goes to its leader.
    state->SetFocusUnit(3);
    Send(YFInputEvent::kMouseMove, 40.0f, 460.0f);
    auto* member = static_cast<YFQmArrangeStatusWindow*>(wm.FindWindow(tam->m_childPanelIds[0]));
    auto* memberMenu = dynamic_cast<YFQmArrangeStatusMenu*>(wm.FindWindow(member->m_nMenuId));
    ASSERT_NE(memberMenu, nullptr);
    EXPECT_EQ(memberMenu->m_items[0].m_strCaption, Sjis("配備解除"));
    EXPECT_EQ(state->m_nFocusedUnit, 0);
    // Leaving panel and menu closes the menu within one frame.
    Send(YFInputEvent::kMouseMove, 400.0f, 100.0f);
    Frame();
    EXPECT_EQ(wm.FindWindow(menuId), nullptr);
    EXPECT_EQ(member->m_nMenuId, 0);
    // The last panel (x 656) opens its menu on its left.
    YFQmArrangeStatusWindow* last = Panel(state, 5);
    EXPECT_FLOAT_EQ(last->m_fLocalX, 656.0f);
    Send(YFInputEvent::kMouseMove, 700.0f, 380.0f);
    auto* leftMenu = dynamic_cast<YFPopupMenu*>(wm.FindWindow(last->m_nMenuId));
    ASSERT_NE(leftMenu, nullptr);
    EXPECT_LT(leftMenu->m_fLocalX, 0.0f);
}

TEST_F(ArrangeTest, DeployingTakesOneFromTheStock) {
    Commander("Tam", 0, "tam");
    State().SoldierStock()->Add("sol1");
    State().SoldierStock()->Add("sol1");
    State().SoldierStock()->Add("dra1");
    YFQmArrangeState* state = Arrange();
    YFQmDeployWindow* deploy = Deploy(state, 0);
    EXPECT_NE(FindText(*deploy, "配備（Tam）"), nullptr);
    ASSERT_EQ(deploy->m_soldierIds, (std::vector<std::string>{"dra1", "sol1"}));
    EXPECT_NE(FindText(*deploy, "歩兵　　　　　　　ｘ 2"), nullptr);
    // The detail of the dragon: a ground dragon has no known technique.
    Press(deploy, deploy->m_detailButtonIds[0]);
    EXPECT_NE(FindText(*deploy, "エラー：無属性ドラゴン"), nullptr);
    EXPECT_NE(FindText(*deploy, "HP     40"), nullptr);
    const int32_t deployId = deploy->m_nId;
    Press(deploy, deploy->m_deployButtonIds[1]);
    EXPECT_EQ(State().SoldierStock()->GetCount("sol1"), 1);
    const YFQmUnitGroup* group = State().FindUnitGroup(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_members[0], 1);
    EXPECT_EQ(wm.FindWindow(deployId), nullptr); // closed itself
    EXPECT_EQ(state->m_arrangedUnits, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(Boxes().empty());
    // A second deployment to the same leader: refused by the party (-10), stock unchanged.
    deploy = Deploy(state, 0);
    const int32_t secondId = deploy->m_nId;
    Press(deploy, deploy->m_deployButtonIds[1]);
    EXPECT_EQ(State().SoldierStock()->GetCount("sol1"), 1);
    EXPECT_EQ(wm.FindWindow(secondId), nullptr);
    EXPECT_EQ(Boxes(), (Texts{}));
}

TEST_F(ArrangeTest, RefusalsLeaveTheWindowOpen) {
    Commander("Tam", 0, "tam");
    Commander("Kor", 3, "kor");
    State().SoldierStock()->Add("sol1");
    State().SoldierStock()->Add("dra1");
    YFQmArrangeState* state = Arrange();
    // A group that holds a dragon takes nothing more, before the soldier's record is read.
    YFQmUnitParam dragon = Unit("Wyvern", true, 0, "dra1");
    dragon.m_large = 1;
    Place(1, dragon, 1, "dra1");
    state->Refresh();
    YFQmDeployWindow* deploy = Deploy(state, 0);
    Press(deploy, deploy->m_deployButtonIds[1]);
    EXPECT_NE(wm.FindWindow(deploy->m_nId), nullptr);
    EXPECT_EQ(State().SoldierStock()->GetCount("sol1"), 1);
    wm.DestroyWindow(deploy->m_nId);
    // Indoors no dragon is deployed, even for a leader without members.
    State().SetStageCodes(kWeatherIndoor, kTimeMorning, kTerrainIndoor);
    deploy = Deploy(state, 3);
    Press(deploy, deploy->m_deployButtonIds[0]);
    EXPECT_NE(wm.FindWindow(deploy->m_nId), nullptr);
    EXPECT_EQ(State().SoldierStock()->GetCount("dra1"), 1);
    // A foot soldier goes in as usual.
    Press(deploy, deploy->m_deployButtonIds[1]);
    EXPECT_EQ(State().SoldierStock()->GetCount("sol1"), 0);
}

// The close button's faces: each piece a 16 x 24 cell of the frame picture, the middle one
// stretched over 32 pixels; highlighted from row 48, idle from row 72.
TEST_F(ArrangeTest, TheCloseButtonStretchesItsMiddleCell) {
    Commander("Tam", 0, "tam");
    YFQmDeployWindow* deploy = Deploy(Arrange(), 0);
    auto* close = dynamic_cast<YFPictureButton*>(wm.FindWindow(deploy->m_nCloseButtonId));
    ASSERT_NE(close, nullptr);
    const struct {
        const std::vector<int32_t>* images; // indices into the parts
        float row;
    } faces[] = {{&close->m_highlightedImages, 48.0f}, {&close->m_idleImages, 72.0f}};
    for (const auto& face : faces) {
        ASSERT_EQ(face.images->size(), 3u);
        const float x[3] = {0.0f, 16.0f, 48.0f}, width[3] = {16.0f, 32.0f, 16.0f},
                    srcX[3] = {0.0f, 16.0f, 32.0f};
        for (size_t i = 0; i < 3; ++i) {
            const YFPicturePart& part = close->m_parts.at(static_cast<size_t>((*face.images)[i]));
            const YFImageSprite* image = Image(part.m_nSpriteId);
            ASSERT_NE(image, nullptr) << i;
            EXPECT_EQ(part.m_fX, x[i]) << i;
            EXPECT_EQ(part.m_fWidth, width[i]) << i;
            EXPECT_EQ(image->m_fSrcX, srcX[i]) << i;
            EXPECT_EQ(image->m_fSrcY, face.row) << i;
            EXPECT_EQ(image->m_fSrcWidth, 16.0f) << i;
            EXPECT_EQ(image->m_fSrcHeight, 24.0f) << i;
        }
    }
}

TEST_F(ArrangeTest, AnEmptyStockSaysSo) {
    Commander("Tam", 0, "tam");
    YFQmDeployWindow* deploy = Deploy(Arrange(), 0);
    EXPECT_NE(FindText(*deploy, "＜配備可能な配下がいません＞"), nullptr);
    EXPECT_TRUE(deploy->m_deployButtonIds.empty());
}

TEST_F(ArrangeTest, AWithdrawalRefreshesAfterItsMenuHasGone) {
    Commander("Tam", 0, "tam");
    State().SoldierStock()->Add("sol1");
    YFQmArrangeState* state = Arrange();
    YFQmDeployWindow* deploy = Deploy(state, 0);
    Press(deploy, deploy->m_deployButtonIds[0]);
    Frame();
    ASSERT_EQ(State().SoldierStock()->GetCount("sol1"), 0);
    // The withdraw row of the member's menu: the refresh destroys the panels and their menus,
    // the menu that asked for it among them.
    YFQmArrangeStatusWindow* tam = Panel(state, 0);
    auto* member = static_cast<YFQmArrangeStatusWindow*>(wm.FindWindow(tam->m_childPanelIds[0]));
    ASSERT_NE(member, nullptr);
    member->OnPointerMove(10.0f, 10.0f, 0);
    auto* menu = dynamic_cast<YFQmArrangeStatusMenu*>(wm.FindWindow(member->m_nMenuId));
    ASSERT_NE(menu, nullptr);
    const int32_t oldPanel = state->m_statusPanelIds[0];
    Press(menu, menu->m_items[0].m_nButtonId);
    Frame();
    EXPECT_EQ(State().SoldierStock()->GetCount("sol1"), 1);
    ASSERT_EQ(state->m_statusPanelIds.size(), 1u);
    EXPECT_NE(state->m_statusPanelIds[0], oldPanel);
    EXPECT_EQ(state->m_arrangedUnits, (std::vector<int32_t>{0}));
}

} // namespace
