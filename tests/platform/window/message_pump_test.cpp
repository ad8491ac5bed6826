#include "platform/input/keyboard.h"
#include "platform/window/message_pump.h"
#include "platform/window/single_instance.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace yf::platform {
namespace {

// Without a window the pump hands out what code posted, in order, one at a time.
class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetMessagePump().Clear();
        GetKeyboard().Reset();
    }
    void TearDown() override {
        GetMessagePump().Clear();
        GetKeyboard().Reset();
    }
};

TEST_F(MessagePumpTest, PostedMessagesComeOutInOrderWithinTheCallersBudget) {
    MessagePump& pump = GetMessagePump();
    Message m;
    EXPECT_FALSE(pump.Next(m));
    pump.Post(Message::Mouse(MessageKind::MouseButtonDown, MouseButton::Left, 10, 20, ButtonLeftHeld));
    pump.PostCommand(57664);
    pump.PostQuit();
    pump.Post(Message::Mouse(MessageKind::MouseMove, MouseButton::None, 11, 21, 0));

    // A pass with a budget of 2 handles two and leaves the rest.
    int handled = 0;
    while (handled < 2 && pump.Next(m))
        ++handled;
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(m.kind, MessageKind::Command);
    EXPECT_EQ(m.command, 57664);
    EXPECT_EQ(pump.HeldButtons(), ButtonLeftHeld);

    ASSERT_TRUE(pump.Next(m));
    EXPECT_EQ(m.kind, MessageKind::Quit);
    // What stood behind the quit is still there.
    ASSERT_TRUE(pump.Next(m));
    EXPECT_EQ(m.kind, MessageKind::MouseMove);
    EXPECT_EQ(pump.HeldButtons(), 0u);
    EXPECT_FALSE(pump.Next(m));
}

TEST_F(MessagePumpTest, KeyMessagesFeedTheKeyboardAsTheyAreTaken) {
    MessagePump& pump = GetMessagePump();
    pump.Post(Message::KeyPress(Key::Return, true));
    Message repeat = Message::KeyPress(Key::Return, true);
    repeat.repeat = true;
    pump.Post(repeat);
    pump.Post(Message::KeyPress(Key::LeftControl, true));
    pump.Post(Message::Simple(MessageKind::FocusLost));
    pump.Post(Message::KeyPress(Key::Return, false));

    Message m;
    ASSERT_TRUE(pump.Next(m));
    EXPECT_TRUE(GetKeyboard().IsDown(Key::Return));
    EXPECT_FALSE(GetKeyboard().IsDown(Key::LeftControl)); // not taken yet
    while (pump.Next(m)) {
    }
    EXPECT_FALSE(GetKeyboard().IsDown(Key::LeftControl)); // focus lost released it
    // Auto-repeat is not a new press: press, press (Ctrl), release.
    KeyEvent e;
    std::vector<std::pair<Key, bool>> events;
    while (GetKeyboard().PopEvent(e))
        events.emplace_back(e.key, e.pressed);
    EXPECT_EQ(events, (std::vector<std::pair<Key, bool>>{
                          {Key::Return, true}, {Key::LeftControl, true}, {Key::Return, false}}));
}

TEST_F(MessagePumpTest, PostsFromOtherThreadsArrive) {
    MessagePump& pump = GetMessagePump();
    std::thread a([&] {
        for (int i = 0; i < 500; ++i)
            pump.PostCommand(1);
    });
    std::thread b([&] {
        for (int i = 0; i < 500; ++i)
            pump.PostCommand(2);
    });
    a.join();
    b.join();
    pump.PostCloseRequest();
    int ones = 0;
    int twos = 0;
    Message m;
    while (pump.Next(m) && m.kind == MessageKind::Command)
        (m.command == 1 ? ones : twos)++;
    EXPECT_EQ(m.kind, MessageKind::CloseRequested);
    EXPECT_EQ(ones, 500);
    EXPECT_EQ(twos, 500);
}

// A second start's request to come forward arrives as a message while the pump watches.
TEST_F(MessagePumpTest, SecondStartBecomesARaiseMessage) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("yf_pump_raise_" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    const std::string name = "yf-pump-" + std::to_string(getpid());
    SingleInstance::Status status;
    auto first = SingleInstance::Acquire(name, &status);
    ASSERT_NE(first, nullptr);
    GetMessagePump().WatchInstance(first.get());
    Message m;
    EXPECT_FALSE(GetMessagePump().Next(m));
    EXPECT_EQ(SingleInstance::Acquire(name, &status), nullptr);
    ASSERT_TRUE(GetMessagePump().Next(m));
    EXPECT_EQ(m.kind, MessageKind::RaiseRequested);
    EXPECT_FALSE(GetMessagePump().Next(m));
    // Unwatched (the window has gone), the holder takes no more requests.
    GetMessagePump().WatchInstance(nullptr);
    EXPECT_EQ(SingleInstance::Acquire(name, &status), nullptr);
    EXPECT_EQ(status, SingleInstance::Status::NoWindow);
    first.reset();
    fs::remove_all(dir);
}

} // namespace
} // namespace yf::platform
