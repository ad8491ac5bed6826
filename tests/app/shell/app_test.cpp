// The application object: command-line words, the message pump after quit, the Run loop.
#include "app/command_line.h"
#include "app/program.h"
#include "shell_fixture.h"
#include "tools/tool_host.h"
#include "tools/tool_window.h"

namespace {

YFCommandLineInfo Parse(const std::vector<std::string>& words) {
    std::vector<std::string> args{"yrfviewer"};
    args.insert(args.end(), words.begin(), words.end());
    YFCommandLineInfo info;
    ParseCommandLine(args, info);
    return info;
}

TEST(CommandLine, OnlyFlagWordsCountWholeAndCaseSensitive) {
    struct Case {
        std::vector<std::string> words;
        bool window, fullscreen, nostartdialog;
    };
    const Case cases[] = {
        {{"/window"}, true, false, false},
        {{"-fullscreen"}, false, true, false},
        {{"/nostartdialog", "-window"}, true, false, true},
        {{"window", "fullscreen", "nostartdialog"}, false, false, false}, // no prefix
        {{"/WINDOW", "-FullScreen"}, false, false, false},                // capitals
        {{"/windowed", "-fullscreen2", "/nostart"}, false, false, false}, // lengthened or cut
        {{"save01.dat", "--headless", "--fixed-step=16", "/"}, false, false, false},
    };
    for (const Case& c : cases) {
        const YFCommandLineInfo info = Parse(c.words);
        EXPECT_EQ(info.window, c.window) << c.words[0];
        EXPECT_EQ(info.fullscreen, c.fullscreen) << c.words[0];
        EXPECT_EQ(info.nostartdialog, c.nostartdialog) << c.words[0];
    }
}

TEST(CommandLine, FlagsThatAreNoneOfTheSwitchesAreListedToBeNamed) {
    // Words with a slash or dash that neither the game nor the program takes; plain words and bad
    // values of known switches are not among them.
    const char* argv[] = {"yrfviewer", "--windowed", "-window",         "/WINDOW",     "--seed",
                          "--seed=x",  "--headless", "--fixed-step=16", "save.dat",    "-",
                          "--help",    "/tmp/a.map", "--test-probes",   "-fullscreen2"};
    const yf::ProgramOptions options = yf::ParseProgramOptions(static_cast<int>(std::size(argv)), argv);
    EXPECT_EQ(options.ignored, (std::vector<std::string>{"--windowed", "/WINDOW", "--seed", "-", "/tmp/a.map",
                                                         "-fullscreen2"}));
    EXPECT_EQ(options.errors, std::vector<std::string>{"--seed=x"});
    EXPECT_TRUE(options.help);
}

class PumpTest : public ShellFixture {};

TEST_F(PumpTest, QuitBehindOtherMessagesThenEveryPumpReportsQuit) {
    ASSERT_TRUE(Start());
    auto& pump = yf::platform::GetMessagePump();
    EXPECT_EQ(GetApp()->PumpMessages(0), 0);
    pump.PostCommand(kCmdToggleStats);
    pump.PostCommand(kCmdToggleStats);
    pump.PostCommand(kCmdToggleStats);
    EXPECT_EQ(GetApp()->PumpMessages(2), 0); // two handled, the third stays
    EXPECT_FALSE(View()->IsStatsVisible());
    pump.PostQuit();
    pump.PostCommand(kCmdSlowWhenInactive);
    EXPECT_EQ(GetApp()->PumpMessages(100), -1);
    EXPECT_TRUE(View()->IsStatsVisible()); // the message before quit was handled
    EXPECT_TRUE(GetApp()->m_bQuit);
    EXPECT_FALSE(Engine()->m_bSlowWhenInactive); // the one behind it stays queued

    // Quit was taken once; every later pump reports it without touching the queue.
    EXPECT_EQ(GetApp()->PumpMessages(100), -1);
    EXPECT_EQ(GetApp()->PumpMessages(0), -1);
    yf::platform::Message left;
    EXPECT_TRUE(pump.Next(left));
    EXPECT_EQ(left.command, kCmdSlowWhenInactive);
}

TEST_F(PumpTest, KeysReachTheInputDeviceAndAcceleratorsSendCommands) {
    ASSERT_TRUE(Start());
    using yf::platform::Key;
    using yf::platform::Message;
    auto& pump = yf::platform::GetMessagePump();
    pump.Post(Message::KeyPress(Key::F2, true));
    pump.Post(Message::KeyPress(Key::F2, false));
    pump.Post(Message::KeyPress(Key::LeftControl, true, yf::platform::ModControl));
    GetApp()->PumpMessages(100);
    EXPECT_TRUE(View()->IsStatsVisible());
    GetInputDevice().PollKeyboard();
    EXPECT_TRUE(GetInputDevice().IsKeyDown(9));
    pump.Post(Message::KeyPress(Key::LeftControl, false));
    GetApp()->PumpMessages(100);
    GetInputDevice().PollKeyboard();
    EXPECT_FALSE(GetInputDevice().IsKeyDown(9));
}

class RunLoopTest : public ShellFixture {};

TEST_F(RunLoopTest, QueueThatRunsDryEndsWithItsBox) {
    Loose("ev/first.lua", "return function() return 0 end");
    ASSERT_TRUE(Start());
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>("first", "ev"));
    EXPECT_EQ(GetApp()->Run(), 0);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{Sjis("Error: 実行するタスクがありません。ゲームを終了します。")});
    EXPECT_EQ(GetApp()->ExitCode(), 1);
    // Run closed the frame and deleted the script engine and the engine root.
    EXPECT_EQ(GetEventEngine(), nullptr);
    EXPECT_EQ(Get3DEngine(), nullptr);
    EXPECT_EQ(GetView(), nullptr);
}

TEST_F(RunLoopTest, NullEntriesAreSkippedAndTasksRunInOrder) {
    Loose("ev/a.lua", "return function() YFSetNextEvent('b', 'ev') return 0 end");
    Loose("ev/b.lua", "return function() yfAppQuit() end");
    ASSERT_TRUE(Start());
    GetTaskQueue().PushBack(nullptr);
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>("a", "ev"));
    EXPECT_EQ(GetApp()->Run(), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(GetApp()->ExitCode(), 0);
    EXPECT_TRUE(GetApp()->m_bQuit);
}

// The layers below the application close the main frame, and the tools reach the view and the
// tool dialog bar, only through the application's services: each reaches the frame and the view
// while they are there and does nothing before or after.
class ProgramServicesTest : public ShellFixture {};

TEST_F(ProgramServicesTest, MainFrameCloseIsAskedOnlyWhileTheFrameIsThere) {
    auto& pump = yf::platform::GetMessagePump();
    yf::platform::Message message;
    EXPECT_FALSE(GetAppServices()->RequestMainFrameClose()); // no main frame yet
    EXPECT_FALSE(pump.Next(message));

    ASSERT_TRUE(Start());
    pump.Clear(); // whatever the start-up left
    EXPECT_TRUE(GetAppServices()->RequestMainFrameClose());
    ASSERT_TRUE(pump.Next(message));
    EXPECT_EQ(message.kind, yf::platform::MessageKind::CloseRequested);
    EXPECT_FALSE(pump.Next(message));

    GetMainFrame()->Close();
    pump.Clear();
    EXPECT_FALSE(GetAppServices()->RequestMainFrameClose()); // destroyed: nothing asked
    EXPECT_FALSE(pump.Next(message));
}

TEST_F(ProgramServicesTest, ToolsReachTheViewAndTheBarThroughTheHost) {
    YFToolHost* host = GetToolHost();
    EXPECT_FALSE(host->HasView());
    EXPECT_EQ(host->ToolBar(), nullptr);
    EXPECT_EQ(host->ToolWindow(YFToolDialogBar::kFog), nullptr);
    host->SetShowFrameRate(true); // no view: nothing happens
    host->UpdateToolMenuChecks();

    ASSERT_TRUE(Start());
    ASSERT_TRUE(host->HasView());
    host->SetShowFrameRate(true);
    host->SetVsync(true);
    EXPECT_TRUE(View()->m_bShowFrameRate);
    EXPECT_TRUE(View()->m_bVsync);
    EXPECT_EQ(host->ToolWindow(YFToolDialogBar::kFog), nullptr); // no developer switch: empty

    // As the developer switch sets them up: the bar's toggle shows the slot's window, and its
    // close box clears the bar's check again.
    YFToolDialogBar& bar = GetMainFrame()->ToolBar();
    EXPECT_EQ(host->ToolBar(), &bar);
    bar.Create();
    View()->CreateToolWindows();
    YFToolWindow* fog = host->ToolWindow(YFToolDialogBar::kFog);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog, View()->GetToolWindow(YFToolDialogBar::kFog));
    EXPECT_EQ(host->ToolWindow(YFToolDialogBar::kSlotCount), nullptr);
    const int fogCheck = YFToolDialogBar::kCheckIds[YFToolDialogBar::kFog];
    bar.OnToggle(fogCheck);
    EXPECT_TRUE(fog->IsWindowVisible());
    EXPECT_TRUE(bar.GetCheck(fogCheck));
    fog->OnClose();
    EXPECT_FALSE(fog->IsWindowVisible());
    EXPECT_FALSE(bar.GetCheck(fogCheck));

    GetMainFrame()->Close();
    EXPECT_FALSE(host->HasView());
    EXPECT_EQ(host->ToolWindow(YFToolDialogBar::kFog), nullptr);
}

} // namespace
