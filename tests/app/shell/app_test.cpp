// The application object: command-line words, the message pump after quit, the Run loop.
#include "app/command_line.h"
#include "shell_fixture.h"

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

} // namespace
