// Start-up end to end: "preinit" and its failures, the command-line words, the remembered screen
// mode, a second start (in a window and headless), and bad options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/pack_writer.h"
#include "memory_file.h"
#include "own_x_server.h"
#include "platform/window/single_instance.h"
#include "program_runner.h"

namespace {

using scenario::RunGame;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// A start in a real window (SDL's offscreen driver), past the start dialog.
scenario::RunOptions Windowed() {
    scenario::RunOptions options;
    options.args = {"--no-headless", "/nostartdialog"};
    options.env = {{"SDL_VIDEODRIVER", "offscreen"},
                   {"LIBGL_ALWAYS_SOFTWARE", "1"},
                   {"ALSOFT_DRIVERS", "null"},
                   {"YF_HEADLESS", "0"}};
    return options;
}

// A start in a real window on an X display (the test's own), on the machine's clock, as the
// instance `name`.
scenario::RunOptions OnDisplay(const std::string& display, const std::string& name, bool startDialog) {
    scenario::RunOptions options = Windowed();
    options.args = {"--no-headless", "--real-clock", "/window"};
    if (!startDialog)
        options.args.push_back("/nostartdialog");
    options.env["DISPLAY"] = display;
    options.env["SDL_VIDEODRIVER"] = "x11";
    options.env["YF_INSTANCE_NAME"] = name;
    return options;
}

class StartupScenario : public ::testing::Test {
protected:
    void SetUp() override { Script("init", "yfAppQuit()"); }
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", "return function(arg)\n" + body + "\nend\n");
    }
    RunResult Run(std::vector<std::string> args = {}) {
        scenario::RunOptions options;
        options.args = std::move(args);
        return RunGame(m_dir.Path(), std::move(options));
    }

    yf::test::TempDir m_dir;
};

TEST_F(StartupScenario, PreinitGetsTheApplicationAndMayLoadTheSystemFile) {
    Script("preinit", "yfAlert(type(arg) .. ' ' .. yfQmSystemFlagLoad()) return 0");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // No system.dat on a first start: "failed", and the start goes on.
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: userdata failed"});
    EXPECT_EQ(r.Lines("device created").size(), 1u);
}

TEST_F(StartupScenario, BattleModuleIsCreatedAfterPreinit) {
    // "preinit" runs before the battle module exists; the first event finds its test units.
    Script("preinit", "yfAlert('preinit ' .. yfBattleGetHP(0)) return 0");
    Script("init", "yfAlert('init ' .. yfBattleGetHP(0)) yfAppQuit()");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"Script Err at btl_get_hp : null battle control", "LUA Alert: preinit 0",
                                "LUA Alert: init 30"}));
}

TEST_F(StartupScenario, MissingPreinitEndsTheStartWithItsBox) {
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 2);
    const std::string folder = std::filesystem::canonical(m_dir.Path()).string();
    // The start's own box only; the terminal says where the program looked and what is missing.
    EXPECT_EQ(r.Boxes(), Texts{"Error: スクリプト< ev / preinit >が実行できません。"});
    EXPECT_NE(r.stderrText.find("yrfviewer: no game data in " + folder +
                                " (missing: data/ev.pak and "
                                "data/ev/preinit.lua)"),
              std::string::npos)
        << r.stderrText;
    EXPECT_TRUE(r.Lines("device").empty()); // the window and the device never came
}

TEST_F(StartupScenario, FolderWithoutDataSaysWhereItLookedAndWhatIsMissing) {
    yf::test::TempDir empty;
    RunResult r = RunGame(empty.Path());
    EXPECT_EQ(r.exitCode, 2);
    const std::string folder = std::filesystem::canonical(empty.Path()).string();
    const std::string said =
        "yrfviewer: no game data in " + folder + " (missing: data/ (the game's data folder))";
    EXPECT_NE(r.stderrText.find(said), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"Error: スクリプト< ev / preinit >が実行できません。"});

    // A pack without the start script is named as such; a preinit that fails for its own reasons
    // is not taken for missing data.
    yf::PackWriter pack;
    const std::string init = "return function() end\n";
    ASSERT_TRUE(pack.AddMember("ev\\init.lua", std::vector<uint8_t>(init.begin(), init.end())));
    std::filesystem::create_directories(empty.File("data"));
    ASSERT_TRUE(pack.Write(empty.File("data/ev.pak")));
    r = RunGame(empty.Path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("(missing: ev\\preinit.lua in data/ev.pak and data/ev/preinit.lua)"),
              std::string::npos)
        << r.stderrText;
    Script("preinit", "error('no settings')");
    r = Run();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.stderrText.find("no game data"), std::string::npos) << r.stderrText;
}

TEST_F(StartupScenario, PreinitErrorShowsTheScriptBoxesThenThePreinitBox) {
    Script("preinit", "error('no settings')");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 2);
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 3u) << r.stderrText;
    EXPECT_NE(boxes[0].find("no settings"), std::string::npos);
    EXPECT_EQ(boxes[1].rfind("Script ランタイムエラー : ", 0), 0u);
    EXPECT_EQ(boxes[2], "Error: スクリプト< ev / preinit >が実行できません。");
}

TEST_F(StartupScenario, PreinitThatQuitsEndsSilently) {
    for (const char* body : {"return -1", "yfAppQuit()"}) {
        Script("preinit", body);
        const RunResult r = Run();
        EXPECT_EQ(r.exitCode, 0) << body;
        EXPECT_TRUE(r.Boxes().empty()) << body;
        EXPECT_TRUE(r.Lines("device").empty()) << body;
    }
}

TEST_F(StartupScenario, Vector3IsDefinedBeforePreinit) {
    m_dir.Write("data/ev/vector3.lua", "Vector3 = { new = function() return { x = 0, y = 0, z = 0 } end }\n"
                                       "return function() return 0 end\n");
    Script("preinit", "yfAlert(type(Vector3)) return 0");
    const RunResult r = Run();
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: table"});
}

TEST_F(StartupScenario, CommandLineWordsChooseWindowOrFullScreen) {
    Script("preinit", "return 0");
    struct Case {
        std::vector<std::string> words;
        const char* device;
    };
    const Case cases[] = {
        {{}, "device created 800x600 window"},
        {{"/fullscreen"}, "device created 800x600 full screen"},
        {{"-fullscreen", "/window"}, "device created 800x600 window"}, // window wins
        {{"/FULLSCREEN", "fullscreen", "/fullscreened", "readme.txt"}, "device created 800x600 window"},
        {{"/nostartdialog", "-fullscreen"}, "device created 800x600 full screen"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.words);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_EQ(r.Lines("device created"), Texts{c.device}) << (c.words.empty() ? "" : c.words[0]);
    }
}

TEST_F(StartupScenario, RememberedScreenModeIsUsedByTheNextStart) {
    // A first start stores a full-screen mode as the start dialog would, and saves it.
    Script("preinit", "yfQmSystemFlagLoad() "
                      "yfQmSystemFlagInitInt('screen_width', 1024) "
                      "yfQmSystemFlagInitInt('screen_height', 768) "
                      "yfQmSystemFlagInitInt('screen_depth', 16) "
                      "yfAlert(yfQmSystemFlagSave()) return 0");
    RunResult r = Run({"/nostartdialog"});
    ASSERT_EQ(r.Boxes(), Texts{"LUA Alert: success"});
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 800x600 window"});

    Script("preinit", "yfAlert(yfQmSystemFlagLoad()) return 0");
    r = Run({"/nostartdialog", "/fullscreen"});
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: success"});
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 1024x768 full screen"});
}

TEST_F(StartupScenario, DamagedSystemFileIsSetAsideOnceAndACleanOneWritten) {
    // A good file with two flags.
    Script("preinit",
           "yfQmSystemFlagInitInt('volume_adjust_bgm', -5) yfQmSystemFlagInitStr('seen', 'village') "
           "yfAlert(yfQmSystemFlagSave()) return -1");
    ASSERT_EQ(Run().Boxes(), Texts{"LUA Alert: success"});
    const std::vector<uint8_t> good = yf::test::ReadWholeFile(m_dir.File("system.dat"));
    ASSERT_GT(good.size(), 16u);
    Script("preinit", "yfAlert(yfQmSystemFlagLoad() .. ' ' .. yfQmSystemFlagIsIntExist('volume_adjust_bgm')) "
                      "return -1");

    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    std::vector<uint8_t> longer = good;
    longer.insert(longer.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<uint8_t> flipped = good;
    flipped[0] ^= 0x01; // the int map's count
    for (const std::vector<uint8_t>& damaged : {cut, longer, flipped}) {
        m_dir.Write("system.dat", damaged);
        RunResult r = Run();
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: failed 0"});
        const std::string said =
            "system.dat is damaged and cannot be read; it was set aside as system.dat.bad";
        EXPECT_NE(r.stderrText.find(said), std::string::npos) << r.stderrText;
        EXPECT_EQ(yf::test::ReadWholeFile(m_dir.File("system.dat.bad")), damaged);
        // The clean file written in its place loads, empty, and nothing more is said.
        r = Run();
        EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: success 0"});
        EXPECT_EQ(r.stderrText.find("damaged"), std::string::npos) << r.stderrText;
    }
    // The good file still loads; a missing one is a first start, with nothing set aside.
    std::filesystem::remove(m_dir.File("system.dat.bad"));
    m_dir.Write("system.dat", good);
    EXPECT_EQ(Run().Boxes(), Texts{"LUA Alert: success 1"});
    std::filesystem::remove(m_dir.File("system.dat"));
    EXPECT_EQ(Run().Boxes(), Texts{"LUA Alert: failed 0"});
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("system.dat.bad")));
}

// A windowed second start while the first holds the lock: the first is asked to come forward when
// it shows its window (it answers), and not when it does not (still starting or ending); either way
// the second start ends without a word, exit 0, without running a script.
TEST_F(StartupScenario, WindowedSecondStartAsksTheFirstToComeForwardAndEnds) {
    Script("preinit", "yfAlert('must not run') return 0");
    for (const bool answering : {true, false}) {
        const std::string name = scenario::UniqueInstanceName();
        yf::platform::SingleInstance::Status status;
        auto first = yf::platform::SingleInstance::Acquire(name, &status);
        ASSERT_NE(first, nullptr);
        if (answering) {
            ASSERT_TRUE(first->StartAnswering());
        }
        scenario::RunOptions options = Windowed();
        options.env["YF_INSTANCE_NAME"] = name;
        const RunResult r = RunGame(m_dir.Path(), options);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_TRUE(r.Boxes().empty());
        EXPECT_TRUE(r.Lines("event ").empty());
        EXPECT_TRUE(r.Lines("device").empty());
        EXPECT_EQ(r.stderrText.find("yrfviewer:"), std::string::npos) << r.stderrText;
        bool raised = false;
        for (int i = 0; i < 100 && !raised && answering; ++i) {
            raised = first->PollRaiseRequest();
            if (!raised)
                usleep(10000);
        }
        EXPECT_EQ(raised, answering);
    }
}

// Two real instances in windows: the second start finds the first's window, asks it to come
// forward (the first logs the raise) and ends without a word, exit 0, having played nothing.
TEST_F(StartupScenario, RunningGameComesForwardWhenStartedAgainInAWindow) {
    Script("preinit", "return 0");
    Script("init", "yfWait(600)");
    const std::string name = scenario::UniqueInstanceName();
    scenario::RunOptions options = Windowed();
    options.args.push_back("--real-clock");
    options.env["YF_INSTANCE_NAME"] = name;
    scenario::RunningProgram first(m_dir.Path(), options);
    // The window exists (and answers) before its device is made.
    ASSERT_TRUE(first.WaitForLine("device created 800x600 window"));

    options = Windowed();
    options.env["YF_INSTANCE_NAME"] = name;
    const RunResult second = RunGame(m_dir.Path(), options);
    EXPECT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(second.stderrText.find("yrfviewer:"), std::string::npos) << second.stderrText;
    EXPECT_TRUE(second.Lines("device").empty());
    EXPECT_TRUE(second.Lines("event ").empty());
    EXPECT_TRUE(first.WaitForLine("raise"));
    const RunResult r = first.Stop();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back(), "exit 0");
}

// Two real instances on an X display: the first waits in its start dialog (shown before its main
// window), covered by another window; a second start asks it forward and ends without a word. The
// first answers while its dialog runs: the dialog comes on top, the main window stays hidden, and
// nothing has been played.
TEST_F(StartupScenario, ASecondStartBringsTheFirstsStartDialogForward) {
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb here";
    scenario::XWindowStack stack(server.Display());
    ASSERT_TRUE(stack.Connected());
    Script("preinit", "return 0");
    Script("init", "yfAlert('must not run yet') yfAppQuit()");
    // In a window on the test's display, the start dialog not skipped.
    const scenario::RunOptions options = OnDisplay(server.Display(), scenario::UniqueInstanceName(), true);
    scenario::RunningProgram first(m_dir.Path(), options);
    // Its one shown window becomes the dialog (520 x 330; the main window shows for a moment
    // before it hides for the dialog). The limit is a hang detector only.
    const auto isDialog = [&](const std::vector<scenario::XWindowStack::Window>& shown) {
        return shown.size() == 1 && shown[0].width == 520 && shown[0].height == 330;
    };
    std::vector<scenario::XWindowStack::Window> shown;
    for (int i = 0; i < 2400 && !isDialog(shown); ++i) {
        shown = stack.ShownOf(first.Pid());
        if (!isDialog(shown))
            usleep(50000);
    }
    ASSERT_TRUE(isDialog(shown));
    const unsigned long dialog = shown[0].id;
    const unsigned long cover = stack.Cover();
    ASSERT_EQ(stack.Shown().back().id, cover);

    const RunResult second = RunGame(m_dir.Path(), options);
    EXPECT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(second.stderrText.find("yrfviewer:"), std::string::npos) << second.stderrText;
    EXPECT_TRUE(second.Lines("device").empty());
    EXPECT_TRUE(second.Lines("event ").empty());
    EXPECT_TRUE(second.Boxes().empty());

    ASSERT_TRUE(first.WaitForLine("raise device_dialog"));
    bool onTop = false;
    for (int i = 0; i < 200 && !onTop; ++i) {
        onTop = stack.Shown().back().id == dialog;
        if (!onTop)
            usleep(50000);
    }
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(isDialog(stack.ShownOf(first.Pid()))); // the main window stays hidden
    const std::vector<std::string> log = first.LogSoFar();
    EXPECT_EQ(std::count(log.begin(), log.end(), "raise device_dialog"), 1);
    for (const std::string& line : log) {
        EXPECT_NE(line.rfind("event ev/init", 0), 0u) << line;
        EXPECT_NE(line.rfind("device created", 0), 0u) << line;
    }
    // Ended while its dialog waits: as the dialog's quit.
    const RunResult r = first.Stop();
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back().rfind("exit ", 0), 0u);
}

// The same with a message box open over the first's main window, which the player minimised: the
// second start restores the main window, then brings the box forward over it.
TEST_F(StartupScenario, ASecondStartRestoresTheMinimisedMainWindowAndBringsItsBoxForward) {
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb here";
    scenario::XWindowStack stack(server.Display());
    ASSERT_TRUE(stack.Connected());
    Script("preinit", "return 0");
    Script("init", "yfAlert('over the main window') yfAppQuit()");
    const scenario::RunOptions options = OnDisplay(server.Display(), scenario::UniqueInstanceName(), false);
    scenario::RunningProgram first(m_dir.Path(), options);
    // Its two shown windows: the main window (800 x 600) and the box. The limit is a hang
    // detector only.
    unsigned long mainWindow = 0, box = 0;
    for (int i = 0; i < 2400 && !(mainWindow && box); ++i) {
        const std::vector<scenario::XWindowStack::Window> shown = stack.ShownOf(first.Pid());
        mainWindow = box = 0;
        for (const auto& w : shown)
            (w.width == 800 && w.height == 600 ? mainWindow : box) = w.id;
        if (shown.size() != 2)
            mainWindow = box = 0;
        if (!(mainWindow && box))
            usleep(50000);
    }
    ASSERT_TRUE(mainWindow && box);
    const auto isShown = [&](unsigned long id) {
        const std::vector<scenario::XWindowStack::Window> shown = stack.Shown();
        return std::any_of(shown.begin(), shown.end(), [&](const auto& w) { return w.id == id; });
    };
    stack.Iconify(mainWindow);
    ASSERT_FALSE(isShown(mainWindow));
    const unsigned long cover = stack.Cover();
    ASSERT_EQ(stack.Shown().back().id, cover);

    const RunResult second = RunGame(m_dir.Path(), options);
    EXPECT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(second.Lines("event ").empty());

    ASSERT_TRUE(first.WaitForLine("raise message_box"));
    bool done = false;
    for (int i = 0; i < 200 && !done; ++i) {
        done = isShown(mainWindow) && stack.Shown().back().id == box;
        if (!done)
            usleep(50000);
    }
    EXPECT_TRUE(isShown(mainWindow)); // restored
    EXPECT_EQ(stack.Shown().back().id, box);
    const RunResult r = first.Stop();
    EXPECT_FALSE(r.timedOut);
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back().rfind("exit ", 0), 0u);
}

// Headless runs take no part in the rule that guards the window: a second headless run of the same
// name in the same game folder plays its own input to its end beside the first, and a windowed
// start beside a headless run is a first start. Each writes system.dat whole.
TEST(SecondStartScenario, HeadlessRunsPlayBesideAnyOtherRun) {
    yf::test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(scenario::DemoGameDir() + "/data/"))
        if (entry.path().extension() == ".pak")
            dir.Write("data/" + entry.path().filename().string(), yf::test::ReadWholeFile(entry.path()));
    // On the title: the options (a volume down, kept in system.dat), then "ゲーム終了" and "はい".
    dir.Write("play.txt", "frame 0 move 400 300\n"
                          "time 1 click left 400 511\n"
                          "time 2 click left 278 276\n"
                          "time 3 click left 594 472\n"
                          "time 4 click left 400 551\n"
                          "time 5 click left 444 402\n");
    const std::string name = scenario::UniqueInstanceName();
    scenario::RunOptions options;
    options.env = {{"YF_INSTANCE_NAME", name}};
    scenario::RunningProgram first(dir.Path(), options);
    ASSERT_TRUE(first.WaitForLine("event ev/title"));

    const Texts played{"screen yfGuiQmTitle option", "screen yfOptionModeWait 0",
                       "screen yfGuiQmTitle endgame"};
    options.args = {"--input-playback=" + dir.File("play.txt")};
    RunResult r = RunGame(dir.Path(), options);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("already running"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.Lines("screen "), played) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;

    options = Windowed();
    options.args.insert(options.args.end(), {"--input-playback=" + dir.File("play.txt")});
    options.env["YF_INSTANCE_NAME"] = name;
    r = RunGame(dir.Path(), options);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 800x600 window"}) << r.stderrText;
    EXPECT_EQ(r.Lines("screen "), played) << r.stderrText;

    // The first played on, untouched, on its title.
    r = first.Stop();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Lines("screen "), Texts{"screen yfGuiQmTitle quit"});
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back(), "exit 0");
    EXPECT_GT(yf::test::ReadWholeFile(dir.File("system.dat")).size(), 16u);
    EXPECT_TRUE(yf::test::TemporaryFilesOf(dir.File("system.dat")).empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("system.dat.bad")));
}

// A lock file that cannot be used ends a windowed start with its reason (exit 2); a headless run
// does not look at it and plays.
TEST_F(StartupScenario, LockThatCannotBeMadeEndsTheStartWithItsReason) {
    Script("preinit", "yfAlert('started') return 0");
    const std::string name = scenario::UniqueInstanceName();
    // A folder where the lock file belongs.
    m_dir.Write("runtime/" + name + ".lock/keep.txt", "kept");
    scenario::RunOptions options = Windowed();
    options.env["YF_INSTANCE_NAME"] = name;
    options.env["XDG_RUNTIME_DIR"] = m_dir.File("runtime");
    RunResult r = RunGame(m_dir.Path(), options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("yrfviewer: cannot start: the lock file " +
                                m_dir.File("runtime/" + name + ".lock") +
                                " cannot be opened: Is a directory"),
              std::string::npos)
        << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty());
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("runtime/" + name + ".lock/keep.txt")));

    options.args = {};
    r = RunGame(m_dir.Path(), options);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: started"});
}

TEST_F(StartupScenario, BadOptionValuesAreRefused) {
    // Each is named, with what its switch takes where a number is asked for.
    const struct {
        const char* bad;
        const char* said;
    } cases[] = {
        {"--fixed-step=0", "yrfviewer: bad option --fixed-step=0 (N takes 1..60000 ms)\n"},
        {"--fixed-step-per-query=60001",
         "yrfviewer: bad option --fixed-step-per-query=60001 (N takes 1..60000 ms)\n"},
        {"--seed=-1", "yrfviewer: bad option --seed=-1 (N takes 0..4294967295)\n"},
        {"--run-log=", "yrfviewer: bad option --run-log=\n"},
        {"--game-dir=", "yrfviewer: bad option --game-dir=\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run({c.bad});
        EXPECT_EQ(r.exitCode, 2) << c.bad;
        EXPECT_NE(r.stderrText.find(c.said), std::string::npos) << c.bad << " -> " << r.stderrText;
    }
    scenario::RunOptions options;
    const RunResult r = RunGame(m_dir.Path() + "/no/such/folder", options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("cannot enter the game folder"), std::string::npos);
}

TEST_F(StartupScenario, HelpListsTheSwitchesAndStartsNothing) {
    Script("preinit", "yfAlert('started') return 0");
    const RunResult r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    for (const char* name : {"--headless", "--fixed-step=N", "--game-dir=DIR", "--run-log=FILE",
                             "--debug-log", "--input-playback=FILE", "--seed=N", "--dev-tools",
                             "--capture=FRAME:FILE", "/window", "/fullscreen", "/nostartdialog"})
        EXPECT_NE(r.stderrText.find(name), std::string::npos) << name;
    EXPECT_TRUE(r.Boxes().empty());
    EXPECT_TRUE(r.Lines("device").empty());
}

TEST_F(StartupScenario, FlagsThatAreNoneOfTheSwitchesAreIgnoredAndNamed) {
    // The game starts; each such flag is named on stderr, other words are ignored silently, and
    // the words the program knows keep their meaning beside them.
    Script("preinit", "yfAlert('started') return 0");
    const RunResult r = Run({"--windowed", "--debug-log=1", "-windowed", "/WINDOW", "save01.dat",
                             "-nostartdialog", "/fullscreen"});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: started"});
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 800x600 full screen"});
    for (const char* flag : {"--windowed", "--debug-log=1", "-windowed", "/WINDOW"})
        EXPECT_NE(r.stderrText.find(std::string("yrfviewer: ") + flag + " is none of the program's switches"),
                  std::string::npos)
            << flag << " -> " << r.stderrText;
    for (const char* word : {"save01.dat", "-nostartdialog", "/fullscreen"})
        EXPECT_EQ(r.stderrText.find(std::string("yrfviewer: ") + word), std::string::npos)
            << word << " -> " << r.stderrText;
}

TEST_F(StartupScenario, UnusableCapturesAreRefusedBeforeTheStart) {
    Script("preinit", "yfAlert('started') return 0");
    m_dir.Write("taken/keep.txt", "kept");
    struct Case {
        std::string arg;
        std::string said;
    };
    const Case cases[] = {
        {"--capture=18446744073709551616:" + m_dir.File("a.ppm"),
         "bad option --capture=18446744073709551616"},
        {"--capture=99999999999999999999999:" + m_dir.File("a.ppm"), "bad option --capture=9999"},
        {"--capture=5:" + m_dir.File("no/such/folder/a.ppm"), "cannot write the capture of frame 5 to"},
        {"--capture=5:" + m_dir.File("taken"), "cannot write the capture of frame 5 to"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run({c.arg});
        EXPECT_EQ(r.exitCode, 2) << c.arg;
        EXPECT_NE(r.stderrText.find(c.said), std::string::npos) << c.arg << " -> " << r.stderrText;
        EXPECT_TRUE(r.Boxes().empty()) << c.arg;
    }
    // The folder in the capture's place is left as it was, and nothing was made for the refused ones.
    EXPECT_EQ(yf::test::ReadWholeFile(m_dir.File("taken/keep.txt")).size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("a.ppm")));

    // The game's own words keep their meaning, and a capture that can be written is taken.
    const RunResult r = Run({"-nostartdialog", "/fullscreen", "--capture=5:" + m_dir.File("a.ppm")});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: started"});
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 800x600 full screen"});
}

} // namespace
