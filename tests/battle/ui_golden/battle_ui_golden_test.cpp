// The battle windows drawn by the engine on the OpenGL device with the demo's pictures and
// fonts, against golden images: the arrangement with its ring, panels and a panel's menu; the
// deploy window with a soldier's detail; the award window; the battle windows over the demo's
// first battle (info window with its situation panel, radar, unit detail panel, attack
// estimate); the commander status screen that the battle opens, and the way back from it. Each picture is
// also written beside the suite's build output; YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include "battle/battle_screen_state.h"
#include "battle/ui/arrange_state.h"
#include "battle/ui/arrange_status_window.h"
#include "battle/ui/attack_estimate_window.h"
#include "battle/ui/award_window.h"
#include "battle/ui/battle_info_window.h"
#include "battle/ui/commander_status_sub_state.h"
#include "battle/ui/deploy_window.h"
#include "battle/ui/radar_window.h"
#include "battle/ui/unit_detail_panel.h"
#include "battle_scene_fixture.h"
#include "engine/scene/scene_node.h"
#include "golden_image.h"
#include "platform/text/sjis.h"
#include "platform/window/message_pump.h"
#include "screens/party/status_window.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

using battlescene::kHeight;
using battlescene::kWidth;

class BattleUiGolden : public battlescene::BattleSceneTest {
protected:
    template <typename W>
    W* Add(std::unique_ptr<W> owned, YFGuiWindow* parent, float x, float y, const char* name) {
        W* window = owned.get();
        const int32_t id = YFWindowManager::Instance().RegisterWindow(owned, name);
        EXPECT_NE(id, 0);
        parent->AddChild(id, x, y);
        return window;
    }
    void Golden(const char* name, const std::vector<uint8_t>& rgb) {
        yf::test::ExpectMatchesGolden("battle/ui_golden", name, kWidth, kHeight, rgb);
    }
    // The pointer of the frames to come, as the frame step reads it.
    static void PointAt(float x, float y) {
        yf::platform::GetMessagePump().SetPointerFromMessages(true);
        yf::platform::GetMessagePump().Post(yf::platform::Message::Mouse(
            yf::platform::MessageKind::MouseMove, yf::platform::MouseButton::None, x, y, 0));
        yf::platform::Message m;
        while (yf::platform::GetMessagePump().Next(m)) {
        }
        GetInputDevice().QueueMouseEvent(YFInputEvent::kMouseMove, 0, x, y);
    }
    void TearDown() override {
        yf::platform::GetMessagePump().SetPointerFromMessages(false);
        battlescene::BattleSceneTest::TearDown();
    }
};

TEST_F(BattleUiGolden, Arrangement) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    LookAt("camera_arrange", {40.0f, 15.0f, -150.0f}, {-15.0f, -20.0f, 10.0f});
    state.Characters()->CreateCharacters();
    auto arrangeOwned = std::make_unique<YFQmArrangeState>();
    auto* arrange = arrangeOwned.get();
    YFWindowManager::Instance().SetStateWindow(arrangeOwned);
    arrange->Setup(YFQmArrangeState::kModeStart);
    RenderFrames(5);
    // Tam's panel under the pointer: its menu opens and the ring turns his group to the camera.
    PointAt(40.0f, 380.0f);
    Golden("arrangement", RenderFrames(60));
    EXPECT_TRUE(m_boxes.Records().empty());
}

TEST_F(BattleUiGolden, DeployWindow) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    LookAt("camera_arrange", {40.0f, 15.0f, -150.0f}, {-15.0f, -20.0f, 10.0f});
    state.Characters()->CreateCharacters();
    auto arrangeOwned = std::make_unique<YFQmArrangeState>();
    auto* arrange = arrangeOwned.get();
    YFWindowManager::Instance().SetStateWindow(arrangeOwned);
    arrange->Setup(YFQmArrangeState::kModeStart);
    // As the leader's menu opens it: built, then attached, then kept inside the screen.
    auto ownedDeploy = std::make_unique<YFQmDeployWindow>();
    YFQmDeployWindow* deploy = ownedDeploy.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedDeploy, "soldiers_menu");
    deploy->Init(0);
    arrange->AddChild(id, 160.0f, 16.0f);
    deploy->ShowDetail("dra1");
    Golden("deploy", RenderFrames(30));
}

TEST_F(BattleUiGolden, AwardWindow) {
    LookAt("camera_battle", {0.0f, 160.0f, -260.0f}, {0.0f, 0.0f, 0.0f});
    OpenAwardWindow(
        0, 1200, {yf::platform::Sjis("山賊団を退けた！"), "", yf::platform::Sjis("タムのレベルが上がった")});
    Golden("award", RenderFrames(60));
}

TEST_F(BattleUiGolden, BattleWindows) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    StandUnitsOnTheirCells();
    LookAt("camera_battle", {-175.0f, 45.0f, -235.0f}, {-120.0f, 8.0f, -130.0f});
    YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    auto* info = Add(std::make_unique<YFQmBattleInfoWindow>(), root, 800.0f, 0.0f, "deco_RU");
    info->Build();
    auto* radar = Add(std::make_unique<YFQmRadarWindow>(), root, 712.0f, 344.0f, "battle_radar");
    radar->Build(nullptr);
    // Terrain and units, as the battle screen paints them.
    const auto& terrain = state.GetTerrainMap();
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 32; ++y) {
            const uint8_t kind = terrain[static_cast<size_t>(x * 32 + y)];
            radar->SetCell(x, y, kind >= 1 && kind <= 3 ? kind + 4 : 0);
        }
    for (int32_t unit = 0; unit < 36; ++unit) {
        const YFQmBattleUnitInfo* unitInfo = state.GetUnitInfo(unit);
        if (!unitInfo || !unitInfo->m_onField || !unitInfo->m_alive)
            continue;
        const int32_t kind = (unitInfo->m_ally ? 1 : 3) + (unitInfo->m_leader ? 1 : 0);
        for (int32_t dx = 0; dx < unitInfo->m_footprint; ++dx)
            for (int32_t dy = 0; dy < unitInfo->m_footprint; ++dy)
                radar->SetCell(unitInfo->m_cellX + dx, unitInfo->m_cellY + dy, kind);
    }
    radar->PaintCells();
    radar->SetRotation(0.3f);
    radar->SetCursorCell(12, 20);
    radar->SetCursorShown(true);
    auto ownedDetail = std::make_unique<YFQmUnitDetailPanel>();
    YFQmUnitDetailPanel* detail = ownedDetail.get();
    root->AddChild(YFWindowManager::Instance().RegisterWindow(ownedDetail, "battle_status_compact"), 0.0f,
                   0.0f);
    detail->SetUnit(0);
    detail->SetLocalPosition(16.0f, 100.0f);
    auto* estimate =
        Add(std::make_unique<YFQmAttackEstimateWindow>(), root, 320.0f, 64.0f, "attack_estimate_win");
    estimate->Build(0);
    estimate->SetTarget(18);
    Golden("battle_windows", RenderFrames(40));
    EXPECT_TRUE(m_boxes.Records().empty());
}

TEST_F(BattleUiGolden, CommanderStatus) {
    // The battle's commander status sub-state opens the screen over the hidden battle scene.
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFWindowManager& windows = YFWindowManager::Instance();
    StandUnitsOnTheirCells();
    auto screenOwned = std::make_unique<YFQmBattleScreenState>();
    auto* screen = screenOwned.get();
    windows.SetStateWindow(screenOwned);
    ASSERT_EQ(windows.m_pStateWindow, screen);
    screen->SetShown();
    screen->SwitchSubState(kSubStateCommanderStatus, 0, 0, -1);
    auto* sub = dynamic_cast<YFQmCommanderStatusSubState*>(screen->GetActiveSubState());
    ASSERT_NE(sub, nullptr);
    auto* status = dynamic_cast<YFQmStatusWindow*>(windows.FindWindow(sub->m_nStatusWindowId));
    ASSERT_NE(status, nullptr);
    // Opened from the battle: the battle flag and the acting commander as given.
    EXPECT_EQ(status->m_nOwner, screen->m_nId);
    EXPECT_EQ(status->m_nUnit, 0);
    EXPECT_EQ(status->m_nRestricted, 1);
    EXPECT_EQ(status->m_nTurnCommander, 0);
    EXPECT_EQ(screen->m_nFlags & WF_SHOWN, 0u);
    EXPECT_FALSE(m_engine->m_pLandscape->GetMapNode()->m_bVisible);
    EXPECT_FALSE(state.Characters()->GetCharacter(0)->m_bVisible);
    EXPECT_EQ(m_engine->GetCurrentCamera(), m_engine->GetCamera("camera_etc"));
    Golden("status", RenderFrames(30));

    // The return button closes the window; its event reaches the sub-state through the screen,
    // which posts the command that ends the turn loop's wait.
    YFWindowEvent click;
    click.sender = status->m_nReturnButton;
    click.target = status->m_nId;
    click.code = WE_CLICKED;
    status->OnNotify(click);
    RenderFrames(2);
    EXPECT_EQ(screen->m_bCommandPending, 1);
    EXPECT_EQ(screen->m_nCommandCode, 0);
    EXPECT_NE(screen->m_nFlags & WF_SHOWN, 0u);
    // The next switch ends the sub-state and gives the battle view back.
    screen->SwitchSubState(kSubStateNone, -1, -1, -1);
    EXPECT_EQ(windows.FindWindow(sub->m_nStatusWindowId), nullptr);
    EXPECT_TRUE(m_engine->m_pLandscape->GetMapNode()->m_bVisible);
    EXPECT_TRUE(state.Characters()->GetCharacter(0)->m_bVisible);
    EXPECT_EQ(m_engine->GetCurrentCamera(), m_engine->GetCamera("camera_battle"));
    windows.SetStateWindow(nullptr);
    EXPECT_TRUE(m_boxes.Records().empty());
}

} // namespace
