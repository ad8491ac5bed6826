// The wait for a click: the catcher window, its clicked flag, the time limits, the messages as a
// second end of the wait, the error texts and quit.
#include <functional>

#include "gui/message/message_manager.h"
#include "gui/windows/window_manager.h"
#include "screens/wait_click_window.h"
#include "shell_fixture.h"

namespace {

class ClickEngine : public HookLogEngine {
public:
    explicit ClickEngine(std::vector<std::string>* log) : HookLogEngine(log) {}
    int32_t FrameMove() override {
        ++m_frames;
        if (m_onFrame)
            m_onFrame(m_frames);
        return HookLogEngine::FrameMove();
    }
    std::function<void(int)> m_onFrame;
    int m_frames = 0;
};

class WaitClickTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ResetWaitClickState();
        CreateEventEngine(RegisterScriptFunctions);
        L = GetEventEngine()->m_pLuaState;
        auto engine = std::make_unique<ClickEngine>(&m_hooks);
        m_engine = engine.get();
        Set3DEngine(std::move(engine));
        std::string error;
        ASSERT_TRUE(GetApp()->CreateMainFrame(&error)) << error;
        GetApp()->RenderOneFrame();
    }
    void TearDown() override {
        ResetWaitClickState();
        ShellFixture::TearDown();
    }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        const char* s = lua_tostring(L, -1);
        std::string text = s ? s : "nil";
        lua_pop(L, 1);
        return text;
    }
    static void QueueClick(float x, float y, int kind = YFInputEvent::kLButtonDown) {
        GetInputDevice().QueueMouseEvent(kind, YFInputDevice::kLeftButtonFlag, x, y);
        GetInputDevice().QueueMouseEvent(kind + 1, 0, x, y);
    }

    ClickEngine* m_engine = nullptr;
};

TEST_F(WaitClickTest, ALeftPressOnTheCatcherEndsTheWait) {
    Exec("yfWaitClickInit(1000)");
    YFQmWaitClickWindow* window = FindWaitClickWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_nDepthOffset, 1000);
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(IsWaitClickClicked());
    // A right press is taken but is no click; the left one on the fifth frame is.
    const int start = m_engine->m_frames;
    m_engine->m_onFrame = [start](int frame) {
        if (frame == start + 3)
            QueueClick(700.0f, 100.0f, YFInputEvent::kRButtonDown);
        if (frame == start + 5)
            QueueClick(700.0f, 100.0f);
    };
    Exec("r = yfWaitClick()");
    EXPECT_EQ(Global("r"), "click");
    EXPECT_EQ(m_engine->m_frames, start + 5);
    EXPECT_TRUE(IsWaitClickClicked());
    EXPECT_EQ(FindWaitClickWindow(), nullptr); // closed and forgotten by the press
    // The flag stays until a new catcher opens: a second wait returns at once.
    m_engine->m_onFrame = nullptr;
    Exec("r = yfWaitClick(100)");
    EXPECT_EQ(Global("r"), "click");
    Exec("yfWaitClickInit(5)");
    EXPECT_FALSE(IsWaitClickClicked());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WaitClickTest, TheLimitsEndTheWaitWhenBothClocksHavePassed) {
    Exec("yfWaitClickInit(0)");
    const double motion = Engine()->GetMotionTime();
    Exec("r = yfWaitClick(2)");
    EXPECT_EQ(Global("r"), "timeout");
    EXPECT_GE(Engine()->GetMotionTime(), motion + 2.0 - 1e-3);
    EXPECT_LT(Engine()->GetMotionTime(), motion + 2.1);
    // With two limits both must pass: 2 s of motion time, 5 s of game time.
    Engine()->m_fMotionTimeScale = 2.0f;
    const double game = Engine()->GetGameTime();
    Exec("r = yfWaitClick(2, 5)");
    EXPECT_EQ(Global("r"), "timeout");
    EXPECT_GE(Engine()->GetGameTime(), game + 5.0 - 1e-3);
    EXPECT_LT(Engine()->GetGameTime(), game + 5.1);
}

TEST_F(WaitClickTest, WaitMesOrClickEndsWhenTheMessagesHaveRun) {
    YFMessageManager* manager = Engine()->m_pMessageManager;
    ASSERT_NE(manager, nullptr);
    Exec("r = yfWaitMesOrClick()");
    EXPECT_EQ(Global("r"), "mes"); // nothing queued
    manager->AddWait(1.0f);
    const double game = Engine()->GetGameTime();
    Exec("r = yfWaitMesOrClick()");
    EXPECT_EQ(Global("r"), "mes");
    EXPECT_GE(Engine()->GetGameTime(), game + 1.0 - 1e-3);
    // A click ends it first; its check comes before the messages'.
    manager->AddWait(10.0f);
    Exec("yfWaitClickInit(0)");
    m_engine->m_onFrame = [](int) { QueueClick(10.0f, 10.0f); };
    Exec("r = yfWaitMesOrClick(20)");
    EXPECT_EQ(Global("r"), "click");
}

TEST_F(WaitClickTest, BadCallsAndQuit) {
    Exec("r = yfWaitClick(1, 2, 3) s = yfWaitMesOrClick(1, 2, 3) yfWaitClickInit() yfWaitClickEnd(1)");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Script Err at wait_click : bad argument number",
                           "Script Err at wait_mes_or_click : bad argument number",
                           "Script Err at wait_click_init : bad arg(1) type : not number",
                           "Script Err at wait_click_end : bad arguments num = 1",
                       }));
    EXPECT_EQ(Global("r"), "error");
    EXPECT_EQ(Global("s"), "error");
    // The end closes the catcher; an init in the same frame makes a new one.
    Exec("yfWaitClickInit(0) yfWaitClickEnd() yfWaitClickInit(7)");
    ASSERT_NE(FindWaitClickWindow(), nullptr);
    EXPECT_FALSE(FindWaitClickWindow()->m_bClosing);
    EXPECT_EQ(FindWaitClickWindow()->m_nDepthOffset, 7);
    // Quit during the wait, and a wait started after quit.
    m_engine->m_onFrame = [](int frame) {
        if (frame % 4 == 0)
            GetMainFrame()->PostCloseCommand();
    };
    Exec("r = yfWaitClick()");
    EXPECT_EQ(Global("r"), "quit");
    ASSERT_TRUE(GetApp()->m_bQuit);
    Exec("r = yfWaitClick(1000) s = yfWaitMesOrClick()");
    EXPECT_EQ(Global("r"), "quit");
    EXPECT_EQ(Global("s"), "quit");
}

} // namespace
