// yfBattleArrange and yfBattleAwardWait on the whole shell: the arrangement runs until its
// finish button is clicked (after a deployment), the award wait until its OK button is; both
// end with "quit" when the program quits meanwhile, and refuse what they cannot do.
#include <functional>

#include "battle/battle_state.h"
#include "battle/ui/arrange_state.h"
#include "battle/ui/award_window.h"
#include "battle/ui/deploy_window.h"
#include "battle_ui_fixture.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"
#include "shell_fixture.h"

namespace {

class FrameEngine : public HookLogEngine {
public:
    explicit FrameEngine(std::vector<std::string>* log) : HookLogEngine(log) {}
    int32_t FrameMove() override {
        ++m_frames;
        if (m_onFrame)
            m_onFrame(m_frames);
        return HookLogEngine::FrameMove();
    }
    std::function<void(int)> m_onFrame;
    int m_frames = 0;
};

class BattleWaitsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        yf::platform::GetMessagePump().SetPointerFromMessages(true);
        CreateEventEngine(RegisterScriptFunctions);
        L = GetEventEngine()->m_pLuaState;
        auto engine = std::make_unique<FrameEngine>(&m_hooks);
        m_engine = engine.get();
        Set3DEngine(std::move(engine));
        std::string error;
        ASSERT_TRUE(GetApp()->CreateMainFrame(&error)) << error;
        GetApp()->RenderOneFrame();
        YFQmBattleState& state = YFQmBattleState::Instance();
        state.CreateBattleObjects();
        state.EndBattle();
        state.ParamsStock().Clear();
        state.SoldierStock()->Clear();
        for (int32_t unit = 0; unit < 36; ++unit)
            state.ClearUnit(unit);
        state.RebuildUnitGroups();
    }
    void TearDown() override {
        YFWindowManager::Instance().SetStateWindow(nullptr);
        yf::platform::GetMessagePump().SetPointerFromMessages(false);
        ShellFixture::TearDown();
    }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        const char* s = lua_tostring(L, -1);
        std::string text = s ? s : "nil";
        lua_pop(L, 1);
        return text;
    }
    // Pointer messages as a player's (and the input playback's) arrive: the pointer of the
    // frame follows them.
    static void Move(float x, float y) {
        using yf::platform::Message;
        using yf::platform::MessageKind;
        yf::platform::GetMessagePump().Post(
            Message::Mouse(MessageKind::MouseMove, yf::platform::MouseButton::None, x, y, 0));
    }
    static void Click(float x, float y) {
        using yf::platform::Message;
        using yf::platform::MessageKind;
        using yf::platform::MouseButton;
        Move(x, y);
        yf::platform::GetMessagePump().Post(
            Message::Mouse(MessageKind::MouseButtonDown, MouseButton::Left, x, y, 1));
        yf::platform::GetMessagePump().Post(
            Message::Mouse(MessageKind::MouseButtonUp, MouseButton::Left, x, y, 0));
    }

    FrameEngine* m_engine = nullptr;
};

TEST_F(BattleWaitsTest, TheAwardWaitEndsOnItsOkButton) {
    const int start = m_engine->m_frames;
    // A click on the screen before the OK button exists is swallowed by the window.
    m_engine->m_onFrame = [start](int frame) {
        if (frame == start + 3)
            Click(100.0f, 100.0f);
        if (frame == start + 80)
            Click(400.0f, 504.0f);
    };
    Exec("r = yfBattleAwardWait('b', 500, 'one', '', 'three')");
    EXPECT_EQ(Global("r"), "0");
    // The click of frame 80 is handled in the next frame.
    EXPECT_EQ(m_engine->m_frames, start + 81);
    EXPECT_TRUE(IsAwardWindowDone());
    EXPECT_EQ(FindAwardWindow(), nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BattleWaitsTest, TheAwardWaitEndsOnQuitAndRefusesABadRank) {
    m_engine->m_onFrame = [](int frame) {
        if (frame % 5 == 0)
            GetMainFrame()->PostCloseCommand();
    };
    Exec("r = yfBattleAwardWait('a', 1, '', '', '')");
    EXPECT_EQ(Global("r"), "-1");
    Exec("r = yfBattleAwardWait('S', 1, '', '', '')");
    EXPECT_EQ(Global("r"), "0");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Script Err at battle_award_wait : bad rank<S>"}));
}

TEST_F(BattleWaitsTest, TheArrangementDeploysAndFinishes) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmUnitParam tam = battleui::Unit("Tam", true, 0, "tam");
    ASSERT_EQ(state.StoreParamsStockEntry("tam", &tam), 1);
    ASSERT_GT(state.JoinAllyCommander("tam", 0, true, false, true), 0);
    m_dir.Write("data/btl_param/sol1.par", battleui::RecordFile(battleui::Unit("Foot", true, 0, "sol1")));
    YFQmSoldierInfo info;
    info.m_soldierId = "sol1";
    info.m_parameterFile = "sol1.par";
    state.AddSoldierInfo(info);
    state.SoldierStock()->Add("sol1");
    state.SoldierStock()->Add("sol1");

    // Hover Tam's panel, choose "配備", deploy the first row, then the finish button.
    const int start = m_engine->m_frames;
    m_engine->m_onFrame = [start](int frame) {
        const int f = frame - start;
        if (f == 5)
            Move(40.0f, 380.0f);
        if (f == 10)
            Click(144.0f + 8.0f + 50.0f, 392.0f + 32.0f + 12.0f); // the menu's first row beside the panel
        // The deploy window keeps its 800 x 600 dimmer inside the screen: it stands at (100, 8).
        if (f == 20)
            Click(100.0f + 152.0f + 24.0f, 8.0f + 56.0f + 12.0f); // "配備" of row 0
        if (f == 30)
            Click(656.0f + 40.0f, 32.0f + 16.0f);
        if (f > 200) // a click that missed would leave the arrangement open
            GetMainFrame()->PostCloseCommand();
    };
    Exec("r = yfBattleArrange('start')");
    EXPECT_EQ(Global("r"), "");
    EXPECT_EQ(state.SoldierStock()->GetCount("sol1"), 1);
    const YFQmUnitGroup* group = state.FindUnitGroup(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_members[0], 1);
    EXPECT_EQ(state.FindArrangeState(), nullptr);
    EXPECT_EQ(Engine()->GetCurrentCamera(), Engine()->GetCamera("default"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BattleWaitsTest, TheArrangementRefusesAndQuits) {
    Exec("r = yfBattleArrange('begin')");
    EXPECT_EQ(Global("r"), "error");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Script Err at qm_arrange : param is not 'start' nor 'return' (begin) "}));
    m_engine->m_onFrame = [](int frame) {
        if (frame % 6 == 0)
            GetMainFrame()->PostCloseCommand();
    };
    Exec("r = yfBattleArrange('return')");
    EXPECT_EQ(Global("r"), "quit");
    // A wait that starts after quit ends at once.
    m_engine->m_onFrame = nullptr;
    Exec("r = yfBattleArrange('start')");
    EXPECT_EQ(Global("r"), "quit");
}

TEST_F(BattleWaitsTest, TheStatusScreenReturnsEmptyAfterItsReturnButton) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmUnitParam tam = battleui::Unit("Tam", true, 0, "tam");
    ASSERT_EQ(state.StoreParamsStockEntry("tam", &tam), 1);
    ASSERT_GT(state.JoinAllyCommander("tam", 0, true, false, true), 0);
    const int start = m_engine->m_frames;
    m_engine->m_onFrame = [start](int frame) {
        if (frame == start + 10)
            Click(704.0f + 40.0f, 552.0f + 16.0f);
    };
    Exec("r = yfQmDoStatusScreen(0)");
    EXPECT_EQ(Global("r"), "");
    EXPECT_EQ(Engine()->GetCurrentCamera(), Engine()->GetCamera("default"));
    // A bad call shows its box; quitting during the screen gives "quit".
    Exec("r = yfQmDoStatusScreen('x')");
    EXPECT_EQ(Global("r"), "error");
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Script Err at qm_status_screen : bad arg(1) type : not number"}));
    m_engine->m_onFrame = [](int frame) {
        if (frame % 5 == 0)
            GetMainFrame()->PostCloseCommand();
    };
    Exec("r = yfQmDoStatusScreen(0)");
    EXPECT_EQ(Global("r"), "quit");
}

} // namespace
