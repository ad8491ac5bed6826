// The waits, nested events, clocks and quit of the script functions, on the whole shell.
#include "shell_fixture.h"

namespace {

// Each test here begins with the shell started and its first step spent, so a frame count taken in
// a test holds only what that test's script drew.
class WaitTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(Start());
        GetApp()->RenderOneFrame(); // the first step after start-up draws nothing
    }
    // Runs the expression as an assignment to the Lua global result and reads that back.
    // lua_tonumber turns nil or a non-numeric value into 0, so an expected 0 also fits a call that
    // returns nothing; tests that care about the difference check the boxes or the frame count as
    // well.
    double Number(const std::string& expression) {
        Exec("result = " + expression);
        lua_getglobal(L, "result");
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(WaitTest, WaitOfZeroRunsOneFrameStepAndOnePump) {
    for (const char* call : {"yfWait()", "yfWait(0)"}) {
        // One command more than a single pump handles. An even 100 toggles leave the stats hidden
        // as they began, while a second pump would take the 101st and show them.
        for (int i = 0; i < 101; ++i)
            yf::platform::GetMessagePump().PostCommand(kCmdToggleStats);
        const uint64_t before = Presents();
        EXPECT_EQ(Number(call), 0) << call;
        EXPECT_EQ(Presents(), before + 1) << call;
        EXPECT_FALSE(View()->IsStatsVisible()); // 100 toggles handled
        yf::platform::Message rest;
        ASSERT_TRUE(yf::platform::GetMessagePump().Next(rest)); // the 101st stays
        // Finding the queue empty proves that one message was left over, and lets the second
        // spelling of the call start from the same state.
        EXPECT_FALSE(yf::platform::GetMessagePump().Next(rest));
    }
}

TEST_F(WaitTest, WaitDrawsFramesUntilTheMotionTimeHasPassed) {
    const double start = Engine()->GetMotionTime();
    // Drops the start-up frames, so the list holds just the times of the frames this wait draws.
    Engine()->m_renderedAt.clear();
    EXPECT_EQ(Number("yfWait(0.5)"), 0);
    const std::vector<double>& at = Engine()->m_renderedAt;
    ASSERT_GE(at.size(), 2u);
    EXPECT_GE(at.back(), start + 0.5);         // the last frame reached the target
    EXPECT_LT(at[at.size() - 2], start + 0.5); // the one before had not
    EXPECT_EQ(Engine()->GetMotionTime(), at.back());
    // Every step of the wait drew: at 21 ms a frame, about 24 of them.
    EXPECT_EQ(Presents(), at.size());
    // 0.5 / 0.021 is about 23.8, so 22 to 25 frames pass.
    EXPECT_NEAR(static_cast<double>(at.size()), 0.5 / 0.021, 2.0);
}

TEST_F(WaitTest, WaitEndsOnlyWhenBothClocksHavePassed) {
    // At double speed the two targets fall at different moments: 1.0 s of motion is over after 0.5
    // s of game time, so the 2.0 s of game time decides the end, by which point motion has moved
    // 4.0 s.
    Engine()->m_fMotionTimeScale = 2.0f;
    const double motion = Engine()->GetMotionTime();
    const double game = Engine()->GetGameTime();
    EXPECT_EQ(Number("yfWait(1.0, 2.0)"), 0);
    EXPECT_GE(Engine()->GetGameTime(), game + 2.0);
    EXPECT_LT(Engine()->GetGameTime(), game + 2.0 + 0.15);
    EXPECT_GE(Engine()->GetMotionTime(), motion + 4.0);
    // Motion time alone ends a wait without game time.
    const double game2 = Engine()->GetGameTime();
    EXPECT_EQ(Number("yfWait(1.0)"), 0);
    // 1.0 s of motion at scale 2 takes 0.5 s of game time; the other 0.1 s leaves room for the
    // last frame to overshoot.
    EXPECT_LT(Engine()->GetGameTime(), game2 + 0.6);
    // A value that is no number counts as 0.
    const uint64_t before = Presents();
    EXPECT_EQ(Number("yfWait('x')"), 0);
    EXPECT_EQ(Presents(), before + 1);
}

TEST_F(WaitTest, WaitWithThreeArgumentsShowsItsBox) {
    const uint64_t before = Presents();
    EXPECT_EQ(Number("yfWait(1, 2, 3)"), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Script Err at wait : bad argument number"});
    // The bad call is turned down before a frame is drawn; its 0 looks like a finished wait, so
    // the box is what tells them apart.
    EXPECT_EQ(Presents(), before);
}

TEST_F(WaitTest, WaitWithoutTheMessageManagerShowsItsBox) {
    YFMessageManager* manager = Engine()->m_pMessageManager;
    Engine()->m_pMessageManager = nullptr;
    const uint64_t before = Presents();
    EXPECT_EQ(Number("yfWait(1)"), 0);
    // The pointer is null for the one call only; the engine gets its manager back before anything
    // else uses it.
    Engine()->m_pMessageManager = manager;
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Script Err at wait : null gui mes mgr"});
    EXPECT_EQ(Presents(), before);
}

TEST_F(WaitTest, QuitDuringAWaitEndsItWithMinusOne) {
    // The close command is already queued when the wait begins, so the wait's own pumping handles
    // it long before 100 s have passed.
    GetMainFrame()->PostCloseCommand();
    EXPECT_EQ(Number("yfWait(100)"), -1);
    EXPECT_TRUE(GetApp()->m_bQuit);
    EXPECT_TRUE(GetMainFrame()->IsDestroyed());
}

TEST_F(WaitTest, WaitStartedAfterQuitReturnsAtOnce) {
    Exec("yfAppQuit()");
    ASSERT_TRUE(GetApp()->m_bQuit);
    const uint64_t before = Presents();
    // With the quit flag set, each of the three waiting calls gives -1 without drawing a frame or
    // showing a box, however long the time asked for.
    EXPECT_EQ(Number("yfWait(100000)"), -1);
    EXPECT_EQ(Number("yfWait3DReady()"), -1);
    EXPECT_EQ(Number("YFDoLoop()"), -1);
    EXPECT_EQ(Presents(), before);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WaitTest, AppQuitClosesTheFrameAndTheScriptReportsQuit) {
    // Forgets the hooks recorded so far, so the exact list below shows the teardown order and that
    // each hook ran once.
    m_hooks.clear();
    std::string output;
    EXPECT_EQ(YFEventEngine::ExecEventText("yfAppQuit() return 0", output),
              1); // ExecEventText ignores the flag
    EXPECT_EQ(RunScriptText("yfQmGameOver()"), -7);
    EXPECT_TRUE(GetApp()->m_bQuit);
    EXPECT_EQ(GetView(), nullptr);
    EXPECT_EQ(m_hooks,
              (std::vector<std::string>{"InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"}));
}

TEST_F(WaitTest, Wait3DReadyReturnsOnceTheSceneIsSetUp) {
    EXPECT_EQ(Number("yfWait3DReady()"), 0);
    EXPECT_EQ(Number("yfWait3DReady(1)"), 0);
    // Both calls return 0; only the one with an argument adds a box.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Script Err at wait3dready : bad argument number"});
}

TEST_F(WaitTest, CallEventRunsTheScriptNestedAndReportsItsOutcome) {
    // An event file returns a function, and that function's return value becomes the result of
    // yfCallEvent. The nested script shares its globals with the caller, which is how inner_ran
    // can be read afterwards.
    Loose("ev/inner.lua", "return function() inner_ran = (inner_ran or 0) + 1 return 0 end");
    Loose("ev/quitting.lua", "return function() return -1 end");
    EXPECT_EQ(Number("yfCallEvent('inner', 'ev')"), 0);
    EXPECT_EQ(Number("inner_ran"), 1);
    EXPECT_EQ(Number("yfCallEvent('quitting', 'ev')"), -1);
    EXPECT_TRUE(Boxes().empty());

    // A failed call returns 0, just like an event that ended normally, so the boxes carry the
    // outcome.
    EXPECT_EQ(Number("yfCallEvent('nothere', 'ev')"), 0);
    EXPECT_EQ(Number("yfCallEvent('inner')"), 0);
    // C++ and then Lua each halve the backslashes: four in this source become two in the script
    // and one in the name, as the box text shows.
    EXPECT_EQ(Number("yfCallEvent('..\\\\..\\\\outside', 'ev')"), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Script Err at call_event : can't call event< ev / nothere >",
                           "Script Err at call_event : bad arg(2) type : not string",
                           "Script Err at call_event : can't call event< ev / ..\\..\\outside >"}));
}

TEST_F(WaitTest, ErrorInANestedEventIsReportedOnceAndTheCallerGoesOn) {
    Loose("ev/broken.lua", "return function() local t = nil return t.field end");
    // after_call is set only if the outer script continues past the failed call.
    EXPECT_EQ(RunScriptText("local r = yfCallEvent('broken', 'ev') after_call = r return 0"), 1);
    EXPECT_EQ(Number("after_call"), 0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    // rfind with position 0 tests for a prefix, because the rest of this text is Lua's own
    // message. The one error gives three boxes, from the innermost report out to the calling
    // function.
    EXPECT_EQ(boxes[0].rfind("LUA Alert: ", 0), 0u);
    EXPECT_NE(boxes[0].find("attempt to index"), std::string::npos);
    EXPECT_EQ(boxes[1].rfind(Sjis("Script ランタイムエラー : "), 0), 0u);
    EXPECT_EQ(boxes[2], "Script Err at call_event : can't call event< ev / broken >");
}

TEST_F(WaitTest, ClockGettersAndSpeedUpSwitch) {
    GetApp()->RenderOneFrame();
    EXPECT_DOUBLE_EQ(Number("yfTimeGetMotionTime()"), Engine()->GetMotionTime());
    EXPECT_DOUBLE_EQ(Number("yfTimeGetGameTime()"), Engine()->GetGameTime());
    Exec("yfTimeDisableSpeedUpMotion()");
    EXPECT_FALSE(Engine()->m_bSpeedUpEnabled);
    Exec("yfTimeEnableSpeedUpMotion()");
    EXPECT_TRUE(Engine()->m_bSpeedUpEnabled);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_EQ(Number("yfTimeGetMotionTime(1)"), 0);
    Exec("yfTimeDisableSpeedUpMotion('x')");
    // The switch was turned on just above, so a refused call that still acted would show here as
    // false.
    EXPECT_TRUE(Engine()->m_bSpeedUpEnabled);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Script Err at get_motion_time : bad arguments num = 1",
                           "Script Err at time_disable_speed_up_motion : bad arguments num = 1"}));
}

TEST_F(WaitTest, DebugTextFromScripts) {
    Exec("YFTest2DMessage('hello')");
    EXPECT_EQ(Engine()->m_strDebugText, "hello");
}

// Has no start-up of its own: each test creates only the parts it needs, which leaves the main
// frame, or the 3D engine too, absent.
class NoFrameTest : public ShellFixture {};

TEST_F(NoFrameTest, QuitBeforeTheMainFrameExistsStillEnds) {
    CreateEventEngine(RegisterScriptFunctions);
    Create3DEngine();
    std::string output;
    YFEventEngine::ExecEventText("yfAppQuit()", output);
    // Quitting sets the flag even when there is no frame to close.
    EXPECT_TRUE(GetApp()->m_bQuit);
    EXPECT_EQ(GetMainFrame(), nullptr);
}

TEST_F(NoFrameTest, TimeFunctionsWithoutEngineShowTheirBox) {
    CreateEventEngine(RegisterScriptFunctions);
    std::string output;
    // Both calls sit in one script, so the second box also shows that the script carries on after
    // the first call fails.
    YFEventEngine::ExecEventText("a = yfTimeGetGameTime() b = yfWait(1)", output);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Script Err at get_game_time : null 3d engine",
                                                 "Script Err at wait : null 3d engine"}));
}

} // namespace
