#include "base/random.h"
#include "platform/input/keyboard.h"
#include "platform/window/input_player.h"
#include "platform/window/message_pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yf::platform {
namespace {

// Without a window (as headless runs are) the player's messages come out of the pump as the
// window system's would, and the pump places the pointer by them.
class InputPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetMessagePump().Clear();
        GetKeyboard().Reset();
    }
    void TearDown() override {
        InstallInputPlayer(nullptr);
        GetMessagePump().Clear();
        GetKeyboard().Reset();
    }
    static std::vector<PlaybackEvent> Parse(const std::string& text) {
        std::vector<PlaybackEvent> events;
        std::string error;
        EXPECT_TRUE(ParseInputPlayback(text, "play.txt", events, error)) << error;
        return events;
    }
    // Each event the player feeds, as "frame: event", kept in the fixture.
    const std::vector<std::string>& Observe(InputPlayer& player) {
        player.SetObserver([this](const PlaybackEvent& e, uint64_t frame) {
            m_fed.push_back(std::to_string(frame) + ": " + DescribePlaybackEvent(e));
        });
        return m_fed;
    }
    static std::vector<Message> Drain() {
        std::vector<Message> out;
        Message m;
        while (GetMessagePump().Next(m))
            out.push_back(m);
        return out;
    }

    std::vector<std::string> m_fed;
};

TEST_F(InputPlayerTest, EventsAreFedAtTheirFrameOrTimeInFileOrder) {
    InputPlayer player(Parse("frame 0 move 1 1\n"
                             "frame 2 move 2 2\n"
                             "time 0.5 move 3 3\n"
                             "frame 1 move 4 4\n" // waits for the line above it
                             "frame 3 move 5 5\n"));
    const std::vector<std::string>& fed = Observe(player);
    MessagePump& pump = GetMessagePump();
    EXPECT_EQ(player.Advance(0, 0.0, pump), 1u);
    EXPECT_EQ(player.Advance(1, 0.1, pump), 0u);
    EXPECT_EQ(player.Advance(2, 0.2, pump), 1u);
    EXPECT_EQ(player.Advance(3, 0.4, pump), 0u); // frame 3 is due, but the time line above is not
    EXPECT_EQ(player.Advance(4, 0.5, pump), 3u);
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(player.Advance(5, 0.6, pump), 0u);
    EXPECT_EQ(fed, (std::vector<std::string>{"0: move 1 1", "2: move 2 2", "4: move 3 3", "4: move 4 4",
                                             "4: move 5 5"}));
    // The messages wait in the pump in the same order.
    std::vector<float> xs;
    for (const Message& m : Drain())
        xs.push_back(m.x);
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4, 5}));
}

// A frame that comes late (the game clock moved on by seconds at once) finds several clicks due:
// each comes in a frame of its own, and what one line plays (a click's move, press and release, or
// a double click's four) stays in one frame, as do lines of one moment.
TEST_F(InputPlayerTest, EachClickDueInOneLateFrameComesInAFrameOfItsOwn) {
    InputPlayer player(Parse("time 1 click left 10 10\n"
                             "time 2 click left 20 20\n"
                             "time 3 doubleclick left 30 30\n"
                             "time 3 keyup LeftControl\n"
                             "time 4 move 40 40\n"
                             "frame 0 click left 50 50\n"
                             "frame 0 click left 60 60\n"));
    const std::vector<std::string>& fed = Observe(player);
    MessagePump& pump = GetMessagePump();
    EXPECT_EQ(player.Advance(7, 5.0, pump), 3u);
    EXPECT_EQ(player.Advance(8, 5.1, pump), 3u);
    EXPECT_EQ(player.Advance(9, 5.2, pump), 6u);
    EXPECT_EQ(player.Advance(10, 5.3, pump), 7u);
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(fed, (std::vector<std::string>{
                       "7: move 10 10", "7: press left", "7: release left",                        //
                       "8: move 20 20", "8: press left", "8: release left",                        //
                       "9: move 30 30", "9: press left", "9: release left", "9: doubleclick left", //
                       "9: release left", "9: keyup LeftControl",                                  //
                       "10: move 40 40", "10: move 50 50", "10: press left", "10: release left",   //
                       "10: move 60 60", "10: press left", "10: release left"}));
    EXPECT_EQ(Drain().size(), 19u);
}

TEST_F(InputPlayerTest, MessagesCarryPointerButtonsAndModifiersAsTheWindowSystemsDo) {
    InputPlayer player(Parse("frame 0 keydown RightControl\n"
                             "frame 0 click left 40 50\n"
                             "frame 0 press right\n"
                             "frame 0 wheel -1.5\n"
                             "frame 0 move 60 70\n"
                             "frame 0 release right\n"
                             "frame 0 doubleclick middle\n"
                             "frame 0 keyup DIK_RCONTROL\n"
                             "frame 0 tap A\n"));
    player.Advance(0, 0.0, GetMessagePump());
    struct Want {
        MessageKind kind;
        MouseButton button;
        float x, y;
        uint32_t buttons;
        uint32_t modifiers;
    };
    const MouseButton L = MouseButton::Left, R = MouseButton::Right, M = MouseButton::Middle,
                      N = MouseButton::None;
    const uint32_t ctrl = ModControl;
    const Want want[] = {
        {MessageKind::KeyDown, N, 0, 0, 0, ctrl},
        {MessageKind::MouseMove, N, 40, 50, 0, ctrl},
        {MessageKind::MouseButtonDown, L, 40, 50, ButtonLeftHeld, ctrl},
        {MessageKind::MouseButtonUp, L, 40, 50, 0, ctrl},
        {MessageKind::MouseButtonDown, R, 40, 50, ButtonRightHeld, ctrl},
        {MessageKind::MouseWheel, N, 40, 50, ButtonRightHeld, ctrl},
        {MessageKind::MouseMove, N, 60, 70, ButtonRightHeld, ctrl},
        {MessageKind::MouseButtonUp, R, 60, 70, 0, ctrl},
        {MessageKind::MouseButtonDown, M, 60, 70, ButtonMiddleHeld, ctrl},
        {MessageKind::MouseButtonUp, M, 60, 70, 0, ctrl},
        {MessageKind::MouseDoubleClick, M, 60, 70, ButtonMiddleHeld, ctrl},
        {MessageKind::MouseButtonUp, M, 60, 70, 0, ctrl},
        {MessageKind::KeyUp, N, 0, 0, 0, 0},
        {MessageKind::KeyDown, N, 0, 0, 0, 0},
        {MessageKind::KeyUp, N, 0, 0, 0, 0},
    };
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].button, want[i].button);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].buttons, want[i].buttons);
        EXPECT_EQ(got[i].modifiers, want[i].modifiers);
    }
    EXPECT_EQ(got[0].key, Key::RightControl);
    EXPECT_EQ(got[5].wheelDelta, -180);
    EXPECT_EQ(got[13].key, Key::A);
}

TEST_F(InputPlayerTest, TypedTextComesAsTextMessages) {
    InputPlayer player(Parse("frame 0 type 0.25 寿命\n"));
    EXPECT_EQ(player.Advance(0, 0.0, GetMessagePump()), 1u);
    const std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::TextInput);
    EXPECT_STREQ(messages[0].text, "0.25 寿命");
}

// A seed line seeds the game's generator again, as --seed does at start, and posts no message:
// the rolls after it are those after the first seeding.
TEST_F(InputPlayerTest, ASeedLineReplaysTheRollsOfThatSeed) {
    SeedGameRandom(7);
    const int first = GameRandom().Next(), second = GameRandom().Next();
    InputPlayer player(Parse("frame 1 seed 7\n"));
    GameRandom().Next();
    EXPECT_EQ(player.Advance(1, 0.02, GetMessagePump()), 1u);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(GameRandom().Next(), first);
    EXPECT_EQ(GameRandom().Next(), second);
}

TEST_F(InputPlayerTest, TheInstalledPlayerPlacesThePointerAndPressesKeys) {
    InstallInputPlayer(std::make_unique<InputPlayer>(Parse("frame 1 move 123 45\n"
                                                           "frame 1 keydown Up\n")));
    MessagePump& pump = GetMessagePump();
    float x = -1, y = -1;
    pump.PointerPosition(x, y);
    EXPECT_EQ(x, 0.0f); // no pointer message yet
    AdvanceInputPlayback(0, 0.0);
    EXPECT_TRUE(Drain().empty());
    AdvanceInputPlayback(1, 0.02);
    EXPECT_EQ(Drain().size(), 2u);
    // Taken from the pump: the pointer is where the message put it, and the key is down.
    pump.PointerPosition(x, y);
    EXPECT_EQ(x, 123.0f);
    EXPECT_EQ(y, 45.0f);
    EXPECT_TRUE(GetKeyboard().IsDown(Key::Up));
    EXPECT_TRUE(GetInputPlayer()->Finished());
}

} // namespace
} // namespace yf::platform
