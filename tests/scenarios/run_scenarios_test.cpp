// The Run loop end to end: queued events one after another, frames only inside waits, quit
// ending every wait and the loop, and failing scripts ending the game with their boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "demo_play.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunGame;
using scenario::RunResult;
using Texts = std::vector<std::string>;

class RunScenario : public ::testing::Test {
protected:
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", "return function()\n" + body + "\nend\n");
    }
    RunResult Run(scenario::RunOptions options = {}) {
        if (!m_hasPreinit)
            Script("preinit", "return 0");
        return RunGame(m_dir.Path(), std::move(options));
    }
    static double Number(const std::string& text, const std::string& key) {
        const size_t at = text.find(key);
        return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
    }

    yf::test::TempDir m_dir;
    bool m_hasPreinit = false;
};

// The runner tells a hang by the program's progress, never by the time a run takes: a script
// caught in a loop stops the frames, and the program writes nothing more; a script that waits
// forever keeps the frames coming while its game time runs on. Each is stopped at its limit and
// marked as hung.
TEST_F(RunScenario, TheRunnerStopsAProgramThatStopsWritingOrNeverEnds) {
    struct Case {
        const char* what;
        const char* body;
        std::chrono::seconds quiet;
        double gameTimeLimit;
        const char* reason;
    };
    const Case cases[] = {
        {"stuck in a loop", "yfWait(0.5)\nwhile true do end", std::chrono::seconds(3), 300.0,
         "the program wrote nothing for 3 s"},
        {"waiting forever", "while true do yfWait(1.0) end", scenario::kQuietLimit, 5.0,
         "the program's game time ran 5 s on without its end"},
    };
    for (const Case& c : cases) {
        Script("init", c.body);
        scenario::RunOptions options;
        options.timeout = c.quiet;
        options.gameTimeLimit = c.gameTimeLimit;
        const RunResult r = Run(options);
        EXPECT_TRUE(r.timedOut) << c.what;
        EXPECT_EQ(r.hang.rfind(c.reason, 0), 0u) << c.what << ": " << r.hang;
        EXPECT_EQ(r.exitCode, -1) << c.what;
        EXPECT_FALSE(r.Lines("frame ").empty()) << c.what;
    }
}

// The demo's road: the glide, then the talk. A held Control skips every line (the skipped rest
// of each voice moves the clocks on); the clicks answer the first choice and then end the wait
// for a click, whichever comes up.
TEST_F(RunScenario, DemoGlidesTalksAndQuits) {
    // From the title to the opening (its movie first); Control held skips the typing and a click
    // on the first answer every two seconds takes the choice and ends the wait after the talk;
    // from the world map the game goes back to its title and ends.
    std::string playback = scenario::DemoToOpening() + "frame 1 keydown LeftControl\n";
    for (int t = 4; t <= 41; t += 2)
        playback += "time " + std::to_string(t) + " click left 400 504\n";
    playback += scenario::DemoQuitFromWorldMap(45);
    m_dir.Write("play.txt", playback);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + m_dir.File("play.txt")};
    const RunResult r = RunGame(scenario::DemoGameDir(), options);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 800x600 window"});
    ASSERT_GE(r.Frames(), 40u);
    // The opening glided its camera over the map for three seconds of motion time.
    EXPECT_GE(Number(r.Lines("frame ").back(), "motion="), 3.0);
    // Then the two spoke, the first choice was taken and Ren answered it.
    EXPECT_EQ(r.Lines("message text tam ").size(), 4u);
    EXPECT_EQ(r.Lines("message chosen tam choice=0").size(), 1u);
    ASSERT_EQ(r.Lines("message text ren ").size(), 3u);
    EXPECT_NE(r.Lines("message text ren ").back().find("あなたを信じる"), std::string::npos);
    EXPECT_EQ(r.Lines("screen yfGuiQmTitle "),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiQmTitle endgame"}));
    EXPECT_NE(r.stderrText.find("headless run"), std::string::npos);
}

TEST_F(RunScenario, FixedClockMakesRunsRepeatable) {
    Script("init", "yfWait(0.3) yfAlert(format('%.4f', yfTimeGetMotionTime())) yfAppQuit()");
    const RunResult a = Run();
    const RunResult b = Run();
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.log, b.log);
    EXPECT_GT(a.Frames(), 10u);
}

TEST_F(RunScenario, EnvironmentSelectsHeadlessToo) {
    Script("init", "yfAppQuit()");
    scenario::RunOptions options;
    options.args = {"--no-headless"};
    options.env = {{"YF_HEADLESS", "1"}};
    const RunResult r = Run(options);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("headless run"), std::string::npos);
}

TEST_F(RunScenario, InitQueuesTheNextEventWhichRunsAfterIt) {
    Script("init", "YFSetNextEvent('second', 'ev') yfAlert('init') return 0");
    Script("second", "yfAlert('second') yfAppQuit()");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: init", "LUA Alert: second"}));
    // No wait, no frame: yfAppQuit's own loop draws the only ones.
    EXPECT_LE(r.Frames(), 2u);
}

TEST_F(RunScenario, WaitDrawsFramesUntilItsTimeHasPassed) {
    Script("init", "yfWait(0) "
                   "yfAlert(format('start %.6f', yfTimeGetMotionTime())) "
                   "yfWait(0.5) "
                   "yfAlert(format('end %.6f', yfTimeGetMotionTime())) "
                   "yfAppQuit()");
    const RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The frames between the two boxes are the wait's.
    std::vector<double> motion;
    double start = -1.0, end = -1.0;
    for (const std::string& line : r.log) {
        if (line.rfind("box: LUA Alert: start ", 0) == 0)
            start = Number(line, "start ");
        else if (line.rfind("box: LUA Alert: end ", 0) == 0)
            end = Number(line, "end ");
        else if (start >= 0 && end < 0 && line.rfind("frame ", 0) == 0)
            motion.push_back(Number(line, "motion="));
    }
    ASSERT_GE(start, 0.0);
    ASSERT_GE(motion.size(), 2u);
    EXPECT_GE(motion.back() + 1e-4, start + 0.5);      // the last frame reached the target
    EXPECT_LT(motion[motion.size() - 2], start + 0.5); // the one before had not
    EXPECT_NEAR(end, motion.back(), 1e-4);
    // At 21 ms a frame (16 ms steps and 5 ms of pacing) half a second takes 24 frames; the frame
    // timer's first samples are shorter (no pacing yet), which can add one.
    EXPECT_GE(motion.size(), 24u);
    EXPECT_LE(motion.size(), 25u);
}

TEST_F(RunScenario, QuitEndsEveryWaitAndTheRunLoop) {
    Script("init", "local r = yfCallEvent('inner', 'ev') "
                   "yfAlert('outer ' .. r) "
                   "yfAlert('outer wait ' .. yfWait(1000)) "
                   "return -1");
    Script("inner", "YFSetNextEvent('never', 'ev') "
                    "yfAppQuit() "
                    "yfAlert('inner wait ' .. yfWait(1000)) "
                    "yfAlert('inner ready ' .. yfWait3DReady()) "
                    "return -1");
    Script("never", "yfAlert('never')");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: inner wait -1", "LUA Alert: inner ready -1",
                                "LUA Alert: outer -1", "LUA Alert: outer wait -1"}));
    EXPECT_LE(r.Frames(), 2u);
}

TEST_F(RunScenario, RuntimeErrorEndsTheGameWithTheRunnersBoxes) {
    Script("init", "YFSetNextEvent('never', 'ev') local t = nil return t.x");
    Script("never", "yfAlert('never')");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 1);
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 3u) << r.stderrText;
    EXPECT_EQ(boxes[0].rfind("LUA Alert: ", 0), 0u);
    EXPECT_NE(boxes[0].find("attempt to index local 't'"), std::string::npos);
    // The runtime text carries the error's message.
    EXPECT_EQ(boxes[1], "Script ランタイムエラー : " + boxes[0].substr(11));
    EXPECT_EQ(boxes[2], "Error: スクリプト< ev / init >が実行できません。ゲームを終了します。");
}

TEST_F(RunScenario, SyntaxErrorShowsTheLoadErrorBox) {
    m_dir.Write("data/ev/init.lua", "return function( oops\n");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 1);
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 3u) << r.stderrText;
    EXPECT_EQ(boxes[0].rfind("LUA Alert: ", 0), 0u);
    EXPECT_EQ(boxes[1], "Luaスクリプト<init>ロードエラー（おそらく文法エラー）");
    EXPECT_EQ(boxes[2], "Error: スクリプト< ev / init >が実行できません。ゲームを終了します。");
}

TEST_F(RunScenario, ScriptResultsOtherThanDoneOrQuitAreErrors) {
    Script("init", "return 2");
    RunResult r = Run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.Boxes(), Texts{"Error: スクリプト< ev / init >が実行できません。ゲームを終了します。"});

    // A script that returns -1 (quit) ends the game silently.
    Script("init", "return -1");
    r = Run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.Boxes().empty());
}

TEST_F(RunScenario, MissingFirstEventAndEmptyQueue) {
    RunResult r = Run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.Boxes(), Texts{"Error: スクリプト< ev / init >が実行できません。ゲームを終了します。"});

    Script("init", "return 0"); // queues nothing
    r = Run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.Boxes(), Texts{"Error: 実行するタスクがありません。ゲームを終了します。"});
}

TEST_F(RunScenario, ErrorInANestedEventIsReportedOnce) {
    Script("init", "local r = yfCallEvent('broken', 'ev') yfAlert('caller goes on ' .. r) yfAppQuit()");
    Script("broken", "error('broken event')");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NE(boxes[0].find("broken event"), std::string::npos);
    EXPECT_EQ(boxes[1].rfind("Script ランタイムエラー : ", 0), 0u);
    EXPECT_EQ(boxes[2], "Script Err at call_event : can't call event< ev / broken >");
    EXPECT_EQ(boxes[3], "LUA Alert: caller goes on 0");
}

TEST_F(RunScenario, WaitWithThreeArgumentsGoesOnAfterItsBox) {
    Script("init", "yfAlert('result ' .. yfWait(1, 2, 3)) yfAppQuit()");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.Boxes(), (Texts{"Script Err at wait : bad argument number", "LUA Alert: result 0"}));
}

// Ctrl+C and SIGTERM end the run the way the window's close button does, headless and in a
// window: the title open at the time answers "quit", the game ends its threads, the run log gets
// its end line and the exit status is 0 (not death by the signal).
TEST_F(RunScenario, StopSignalsEndTheRunThroughItsQuit) {
    const struct {
        const char* what;
        int signal;
        bool windowed;
    } cases[] = {{"SIGTERM headless", SIGTERM, false},
                 {"SIGINT headless", SIGINT, false},
                 {"SIGTERM in a window", SIGTERM, true}};
    for (const auto& c : cases) {
        scenario::RunOptions options;
        if (c.windowed) {
            options.args = {"--no-headless", "/nostartdialog"};
            options.env = {
                {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
        }
        scenario::RunningProgram program(scenario::DemoGameDir(), std::move(options));
        ASSERT_TRUE(program.WaitForLine("event ev/title")) << c.what;
        const RunResult r = program.Stop(c.signal);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.stderrText;
        EXPECT_EQ(r.Lines("screen yfGuiQmTitle "), Texts{"screen yfGuiQmTitle quit"}) << c.what;
        ASSERT_FALSE(r.log.empty()) << c.what;
        EXPECT_EQ(r.log.back(), "exit 0") << c.what;
        EXPECT_TRUE(r.Boxes().empty()) << c.what;
    }
}

} // namespace
