// Input playback end to end: a playback file drives the real program headless with the fixed
// clock, its events arrive at their frames and game times, keys reach what the game reads and
// clicks reach the windows, all seen in the run log; a missing or bad file ends the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunGame;
using scenario::RunResult;
using Texts = std::vector<std::string>;

class PlaybackScenario : public ::testing::Test {
protected:
    void SetUp() override { Script("preinit", "return 0"); }
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", "return function()\n" + body + "\nend\n");
    }
    RunResult Run(const std::string& playback, std::vector<std::string> args = {}) {
        m_dir.Write("play.txt", playback);
        scenario::RunOptions options;
        options.args = std::move(args);
        options.args.push_back("--input-playback=" + m_dir.File("play.txt"));
        return RunGame(m_dir.Path(), std::move(options));
    }
    // The lines that follow the first line that begins with `prefix`, up to the next frame.
    static Texts After(const RunResult& r, const std::string& prefix) {
        Texts out;
        bool on = false;
        for (const std::string& line : r.log) {
            if (on && line.rfind("frame ", 0) == 0)
                break;
            if (on)
                out.push_back(line);
            else if (line.rfind(prefix, 0) == 0)
                on = true;
        }
        return out;
    }

    yf::test::TempDir m_dir;
};

TEST_F(PlaybackScenario, EventsArriveAtTheirFramesAndTimesAndReachTheGame) {
    // Motion time runs at double speed while Ctrl is held, when the script allows it.
    Script("init", "yfTimeEnableSpeedUpMotion() "
                   "yfWait(1.0) "
                   "yfAlert(format('motion %.4f game %.4f', yfTimeGetMotionTime(), yfTimeGetGameTime())) "
                   "yfAppQuit()");
    const RunResult r = Run("# a short session\n"
                            "frame 0   move 100 100\n"
                            "frame 5   keydown LeftControl     # held for ten frames\n"
                            "frame 15  keyup DIK_LCONTROL\n"
                            "time 0.4  click left 400 300\n"
                            "\n"
                            "frame 25  tap Return Escape\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    // Before the first frame, and then each right after the frame it waits for.
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log[0], "input move 100 100");
    EXPECT_EQ(After(r, "frame 5 "), Texts{"input keydown LeftControl"});
    EXPECT_EQ(After(r, "frame 15 "), Texts{"input keyup LeftControl"});
    EXPECT_EQ(After(r, "frame 25 "), (Texts{"input keydown Return", "input keyup Return",
                                            "input keydown Escape", "input keyup Escape"}));
    // The click comes after the first frame at 0.4 s of game time; the next frame's move hands
    // it to the window under the pointer (the desktop: nothing else is open).
    std::string clickFrame;
    for (const std::string& line : r.Lines("frame "))
        if (clickFrame.empty() && scenario::NumberAfter(line, "game=") >= 0.4)
            clickFrame = line;
    ASSERT_FALSE(clickFrame.empty());
    EXPECT_EQ(After(r, clickFrame), (Texts{"input move 400 300", "input press left", "input release left",
                                           "pointer press left 400 300 -> win1:desktop",
                                           "pointer release left 400 300 -> win1:desktop"}));

    // Ctrl is read by the clocks of the frames after the one that took it in: frames 7 to 16
    // move motion time twice as far as game time, every other frame as far.
    const Texts frames = r.Lines("frame ");
    ASSERT_GT(frames.size(), 20u);
    for (size_t i = 1; i < frames.size(); ++i) {
        const double motion =
            scenario::NumberAfter(frames[i], "motion=") - scenario::NumberAfter(frames[i - 1], "motion=");
        const double game =
            scenario::NumberAfter(frames[i], "game=") - scenario::NumberAfter(frames[i - 1], "game=");
        const bool held = i + 1 >= 7 && i + 1 <= 16;
        EXPECT_NEAR(motion, held ? 2.0 * game : game, 2e-4) << frames[i];
    }
    // So the script sees motion time ahead of game time.
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GT(scenario::NumberAfter(boxes[0], "motion ") - scenario::NumberAfter(boxes[0], "game "), 0.15)
        << boxes[0];
}

TEST_F(PlaybackScenario, SameFileSameRun) {
    Script("init", "yfWait(0.2) yfAppQuit()");
    const std::string playback = "frame 2 doubleclick right 10 20\nframe 4 wheel -2\n";
    const RunResult a = Run(playback);
    const RunResult b = Run(playback);
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    EXPECT_EQ(a.log, b.log);
    // Fed after frame 2, taken by frame 3's move: the second press of a double click comes as
    // one; the wheel turns where the pointer is.
    EXPECT_EQ(After(a, "frame 2 "), (Texts{"input move 10 20", "input press right", "input release right",
                                           "input doubleclick right", "input release right",
                                           "pointer press right 10 20 -> win1:desktop",
                                           "pointer release right 10 20 -> win1:desktop",
                                           "pointer doubleclick right 10 20 -> win1:desktop",
                                           "pointer release right 10 20 -> win1:desktop"}));
    EXPECT_EQ(After(a, "frame 4 "), (Texts{"input wheel -2", "pointer wheel 10 20 -> win1:desktop"}));
}

TEST_F(PlaybackScenario, MissingOrBadFileEndsTheStart) {
    Script("init", "yfAppQuit()");
    scenario::RunOptions options;
    options.args = {"--input-playback=" + m_dir.File("nothere.txt")};
    RunResult r = RunGame(m_dir.Path(), options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("input playback: " + m_dir.File("nothere.txt") + ": cannot be read"),
              std::string::npos)
        << r.stderrText;
    EXPECT_TRUE(r.Lines("device").empty());

    r = Run("frame 1 move 1 2\nframe 2 jump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("play.txt:2: unknown action \"jump\""), std::string::npos) << r.stderrText;
    EXPECT_TRUE(r.Lines("input").empty());
    EXPECT_TRUE(r.Lines("device").empty());
}

} // namespace
