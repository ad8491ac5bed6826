// The README's run command where no display exists, as a new user runs it: the real program
// headless on the machine's clock (no --fixed-step) with the demo's played clicks, started by the
// script run.sh hands the build to, on a build folder of the test's own that holds a copy of the
// game folder the build laid out. Headless, a frame is shown at a display's pace, so the game
// clock keeps the wall clock's time as in a window, and the clicks, timed in game time, meet the
// story where they were written for it. Runs that overlap each play in a copy of their own and
// name the copies in use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
    // A build folder as run.sh leaves it: the whole game folder as built (packs, particles, movie,
    // music and the empty saves' folder) and the program built with the tests.
    void SetUp() override {
        std::filesystem::copy(scenario::DemoGameDir(), GameDir(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_dir.File("src"));
        std::filesystem::create_symlink(scenario::ProgramPath(), m_dir.File("src/yrfviewer"));
    }
    std::string GameDir() const { return m_dir.File("game"); }
    // No display of either kind, as where the README's run command plays headless.
    static scenario::RunOptions NoDisplay() {
        scenario::RunOptions options;
        options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        return options;
    }
    // The README's run command on the test's build folder, as run.sh runs it without a display:
    // the runner passes its run log and nothing else, so the script chooses the game folder,
    // --headless and the clicks, on the machine's clock.
    scenario::RunOptions ReadmeRun() const {
        scenario::RunOptions options = NoDisplay();
        options.command = {yf::test::EnvOr("YF_SOURCE_DIR", ".") + "/scripts/run-built.sh", m_dir.Path()};
        return options;
    }
    // A player's own save in slot 1 and settings in the game folder, and the files below it.
    struct PlayersFiles {
        std::string save = "a player's own save in slot 1";
        std::string settings = "a player's own settings";
        Texts files;
    };
    PlayersFiles WritePlayersFiles() const {
        PlayersFiles players;
        m_dir.Write("game/savedata/save01.dat", players.save);
        m_dir.Write("game/system.dat", players.settings);
        players.files = FilesBelow(GameDir());
        return players;
    }
    // The player's save and settings byte for byte as they were, and nothing added to the game
    // folder.
    void ExpectPlayersFilesKept(const PlayersFiles& players) const {
        EXPECT_EQ(yf::test::ReadWholeFile(GameDir() + "/savedata/save01.dat"),
                  std::vector<uint8_t>(players.save.begin(), players.save.end()));
        EXPECT_EQ(yf::test::ReadWholeFile(GameDir() + "/system.dat"),
                  std::vector<uint8_t>(players.settings.begin(), players.settings.end()));
        EXPECT_EQ(FilesBelow(GameDir()), players.files);
    }
    // The run ended as the README says, having played in the copy `playDir`: the opening
    // answered, the village visited, the save made in the copy, and the way out from the title,
    // before the played close at game time 100 s.
    static void ExpectPlayedToItsSave(const RunResult& r, const std::string& playDir) {
        SCOPED_TRACE(playDir);
        ASSERT_FALSE(r.timedOut) << r.hang << "\n" << r.stderrText;
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
        EXPECT_EQ(r.Lines("screen "),
                  (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                         "screen yfGuiSelection opening", "screen yfQmWorldMapWait event",
                         "screen yfQmWorldMapWait title", "screen yfGuiQmTitle endgame"}))
            << r.stderrText;
        EXPECT_EQ(r.Lines("savelist notice "), Texts{"savelist notice セーブに成功しました。"});
        EXPECT_TRUE(r.Lines("input close").empty());
        EXPECT_NE(r.stderrText.find("running headless"), std::string::npos) << r.stderrText;
        EXPECT_NE(r.stderrText.find("in " + playDir + " ("), std::string::npos) << r.stderrText;
        EXPECT_TRUE(std::filesystem::exists(playDir + "/savedata/save01.dat"));
        EXPECT_TRUE(std::filesystem::exists(playDir + "/system.dat"));
    }
    // The game time of the last frame the run log holds so far, -1 before the first.
    static double LastGameTime(const scenario::RunningProgram& program) {
        const std::vector<std::string> log = program.LogSoFar();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->rfind("frame ", 0) == 0)
                return scenario::NumberAfter(*it, "game=");
        return -1.0;
    }
    // The files below the folder, by path.
    static Texts FilesBelow(const std::string& folder) {
        Texts files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (!entry.is_directory())
                files.push_back(std::filesystem::relative(entry.path(), folder).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    yf::test::TempDir m_dir;
};

// The run plays to its save in a fresh copy of the game folder: a player's save in slot 1 and
// their settings in the game folder stay byte for byte as they were, and nothing is added there;
// what an earlier headless run left in the copy is gone.
TEST_F(RealClockScenario, TheReadmeRunCommandWithoutADisplayPlaysTheDemoToItsSave) {
    const std::string playDir = m_dir.File("headless-game");
    m_dir.Write("headless-game/savedata/save02.dat", std::string("an earlier headless run's save"));
    const PlayersFiles players = WritePlayersFiles();
    // The road lasts 84 s of game time, about a minute of wall time (the skipped talk moves the
    // game clock on at once); the runner stops it only as hung (no progress, or game time run past
    // its limit).
    const RunResult r = scenario::RunGame(playDir, ReadmeRun());
    ExpectPlayedToItsSave(r, playDir);
    EXPECT_FALSE(std::filesystem::exists(playDir + "/savedata/save02.dat"));
    ExpectPlayersFilesKept(players);
}

// A second run started while the first plays takes the next free copy, headless-game-2, says that
// headless-game is in use, and leaves the first's copy alone: both play to their saves, each in
// its own copy, and the game folder stays as the player left it. Both runs have the one
// single-instance name, as two runs of a user have: headless runs take no part in its lock.
TEST_F(RealClockScenario, TwoReadmeRunsSideBySideEachPlayToASaveOfTheirOwn) {
    const PlayersFiles players = WritePlayersFiles();
    scenario::RunOptions options = ReadmeRun();
    options.env["YF_INSTANCE_NAME"] = scenario::UniqueInstanceName();
    scenario::RunningProgram first(m_dir.File("headless-game"), options);
    // The first plays from its copy (the story's scripts are read from its packs as it goes on)
    // when the second starts.
    ASSERT_TRUE(first.WaitForLine("event ev/title"));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    scenario::RunningProgram second(m_dir.File("headless-game-2"), options);
    const RunResult secondResult = second.Wait();
    const RunResult firstResult = first.Wait();
    ExpectPlayedToItsSave(firstResult, m_dir.File("headless-game"));
    ExpectPlayedToItsSave(secondResult, m_dir.File("headless-game-2"));
    EXPECT_NE(secondResult.stderrText.find("run: headless-game in " + m_dir.Path() +
                                           " is in use by another headless run"),
              std::string::npos)
        << secondResult.stderrText;
    ExpectPlayersFilesKept(players);
}

// A run started while the first two copies are held (here by the test, as by runs playing in
// them) takes the third and names the copies in use; `--help` then ends the program at once.
TEST_F(RealClockScenario, ARunBesideOtherHeadlessRunsNamesTheCopiesInUse) {
    std::vector<int> held;
    for (const char* lock : {"headless-game.lock", "headless-game-2.lock"}) {
        const int fd = ::open(m_dir.File(lock).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << lock;
        held.push_back(fd);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << lock;
    }
    scenario::RunOptions options = ReadmeRun();
    options.args = {"--help"};
    const RunResult r = scenario::RunGame(m_dir.File("headless-game-3"), options);
    for (int fd : held)
        ::close(fd);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("in " + m_dir.File("headless-game-3") + " ("), std::string::npos)
        << r.stderrText;
    EXPECT_NE(r.stderrText.find("run: headless-game and headless-game-2 in " + m_dir.Path() +
                                " are in use by other headless runs"),
              std::string::npos)
        << r.stderrText;
}

TEST_F(RealClockScenario, IdleOnTheTitleTheGameClockKeepsTheWallClocksTime) {
    scenario::RunOptions options = NoDisplay();
    options.args = {"--real-clock"}; // the runner then adds no fixed-step clock
    scenario::RunningProgram program(GameDir(), options);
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
