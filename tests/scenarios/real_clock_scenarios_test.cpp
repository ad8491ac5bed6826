// The README's run command where no display exists, as a new user runs it: the real program
// headless on the machine's clock (no --fixed-step) with the demo's played clicks, in a copy of
// the game folder the build laid out. Headless, a frame is shown at a display's pace, so the
// game clock keeps the wall clock's time as in a window, and the clicks, timed in game time,
// meet the story where they were written for it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

class RealClockScenario : public ::testing::Test {
protected:
    // The whole game folder as built: packs, particles, movie, music and the empty saves' folder.
    void SetUp() override {
        std::filesystem::copy(scenario::DemoGameDir(), m_dir.Path(),
                              std::filesystem::copy_options::recursive);
    }
    // As run.sh starts it without a display: --headless and the demo's clicks. The runner adds
    // --headless; --real-clock keeps it from adding a fixed-step clock.
    static scenario::RunOptions ReadmeRun(std::vector<std::string> args) {
        scenario::RunOptions options;
        options.args = {"--real-clock"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        return options;
    }
    // The game time of the last frame the run log holds so far, -1 before the first.
    static double LastGameTime(const scenario::RunningProgram& program) {
        const std::vector<std::string> log = program.LogSoFar();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->rfind("frame ", 0) == 0)
                return scenario::NumberAfter(*it, "game=");
        return -1.0;
    }

    yf::test::TempDir m_dir;
};

TEST_F(RealClockScenario, TheReadmeRunCommandWithoutADisplayPlaysTheDemoToItsSave) {
    scenario::RunOptions options =
        ReadmeRun({"--input-playback=" + yf::test::EnvOr("YF_SOURCE_DIR", ".") + "/demo/play/headless.txt"});
    // The road lasts 72 s of game time, a minute of wall time (the skipped talk moves the game
    // clock on at once); the runner stops it only as hung (no progress, or game time run past its
    // limit).
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_FALSE(r.timedOut) << r.hang << "\n" << r.stderrText;
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    // The opening answered, the village visited, the save made, and the way out from the title,
    // before the played close at game time 90 s.
    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection opening", "screen yfQmWorldMapWait event",
                     "screen yfQmWorldMapWait title", "screen yfGuiQmTitle endgame"}))
        << r.stderrText;
    EXPECT_EQ(r.Lines("savelist notice "), Texts{"savelist notice セーブに成功しました。"});
    EXPECT_TRUE(r.Lines("input close").empty());
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("savedata/save01.dat")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("system.dat")));
}

TEST_F(RealClockScenario, IdleOnTheTitleTheGameClockKeepsTheWallClocksTime) {
    scenario::RunningProgram program(m_dir.Path(), ReadmeRun({}));
    ASSERT_TRUE(program.WaitForLine("event ev/title"));
    double gameStart = -1.0;
    for (int i = 0; i < 3000 && gameStart < 0.0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gameStart = LastGameTime(program);
    }
    ASSERT_GE(gameStart, 0.0);
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double game = LastGameTime(program) - gameStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_NEAR(game, wall, 0.1 * wall) << "game clock " << game << " s in " << wall << " s of wall time";
    const RunResult r = program.Stop();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Lines("screen "), Texts{"screen yfGuiQmTitle quit"});
}

} // namespace
