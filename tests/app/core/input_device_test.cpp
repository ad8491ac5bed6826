/*
 * Checks how YFInputDevice turns raw key codes and pointer calls into queued events and held-key
 * states. Key changes are fed in with OnKeyDown and OnKeyUp and take effect at PollKeyboard, while
 * pointer and wheel events are queued directly. Both kinds come out of the same queue, which Drain
 * empties. Each test builds its own device, and Create is what gives it a keyboard.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/input_device.h"

namespace {

// kNumpadEnter, kRControl and kUp are the codes of kReturn, kLControl and kNumpad8 with bit 0x80
// added, yet each pair ends in the same logical key.
constexpr uint8_t kReturn = 0x1C, kNumpadEnter = 0x9C, kLControl = 0x1D, kRControl = 0x9D, kA = 0x1E;
constexpr uint8_t kUp = 0xC8, kNumpad8 = 0x48, kPrior = 0xC9, kNumpad7 = 0x47, kEscape = 0x01;

// Pops until the device reports an empty queue. Key events come out here too, despite the name of
// PopMouseEvent, and a second call finds nothing left.
std::vector<YFInputEvent> Drain(YFInputDevice& device) {
    std::vector<YFInputEvent> events;
    YFInputEvent event;
    while (device.PopMouseEvent(event))
        events.push_back(event);
    return events;
}

} // namespace

TEST(InputDevice, ReturnPressedAndReleasedBetweenFramesGivesTwoKeyEvents) {
    for (uint8_t code : {kReturn, kNumpadEnter}) {
        YFInputDevice device;
        device.Create(nullptr);
        // Down and up both arrive before the poll, so a device that compared only the state at
        // each poll would miss the keystroke.
        device.OnKeyDown(code);
        device.OnKeyUp(code);
        EXPECT_EQ(device.PollKeyboard(), 1);
        const auto events = Drain(device);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, 1);
        EXPECT_EQ(events[0].key, 5);
        EXPECT_EQ(events[1].kind, 2);
        EXPECT_EQ(events[1].key, 5);
        EXPECT_EQ(events[0].flags, 0);
        EXPECT_EQ(events[0].x, 0.0f);
    }
}

TEST(InputDevice, OnlyTheGamesKeysGiveEvents) {
    YFInputDevice device;
    device.Create(nullptr);
    device.OnKeyDown(kA);
    device.OnKeyDown(kEscape);
    device.PollKeyboard();
    const auto events = Drain(device);
    // Only Escape yields an event; kA maps to logical key 0 and is dropped at the poll.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, 7);
    EXPECT_EQ(YFInputDevice::LogicalKey(0xC7), 8); // Home
    EXPECT_EQ(YFInputDevice::LogicalKey(kA), 0);
}

TEST(InputDevice, PointerEventsFollowKeyEventsStillQueuedInArrivalOrder) {
    YFInputDevice device;
    device.Create(nullptr);
    device.OnKeyDown(kUp);
    device.PollKeyboard(); // the key event stays queued: the frame did not drain it
    device.QueueMouseEvent(YFInputEvent::kMouseMove, 0, 10.0f, 20.0f);
    device.QueueMouseEvent(YFInputEvent::kLButtonDown, YFInputDevice::kLeftButtonFlag, 11.0f, 21.0f);
    device.QueueMouseEvent(YFInputEvent::kLButtonUp, 0, 12.0f, 22.0f);
    const auto events = Drain(device);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, 1);
    EXPECT_EQ(events[0].key, 1);
    EXPECT_EQ(events[1].kind, 9);
    EXPECT_EQ(events[2].kind, 3);
    // kLeftButtonFlag went in, but the event carries 0x1F; with no button flag it carries 0.
    EXPECT_EQ(events[2].flags, 0x1F);
    EXPECT_EQ(events[2].x, 11.0f);
    EXPECT_EQ(events[2].y, 21.0f);
    EXPECT_EQ(events[3].kind, 4);
    EXPECT_EQ(events[3].flags, 0);
    YFInputEvent none;
    EXPECT_FALSE(device.PopMouseEvent(none));
}

// One notch is 120 units, so 120 gives 1.0 and -240 gives -2.0. Create is not called, as wheel
// events need no keyboard.
TEST(InputDevice, WheelNotches) {
    YFInputDevice device;
    device.QueueWheelEvent(0, 120, 5.0f, 6.0f);
    device.QueueWheelEvent(YFInputDevice::kLeftButtonFlag | 0x4, -240, 5.0f, 6.0f);
    const auto events = Drain(device);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 13);
    EXPECT_EQ(events[0].wheel, 1.0f);
    EXPECT_EQ(events[1].wheel, -2.0f);
    EXPECT_EQ(events[1].flags, 0x1F);
}

TEST(InputDevice, HeldKeysByPairs) {
    YFInputDevice device;
    device.Create(nullptr);
    struct Case {
        uint8_t code;
        int key;
    };
    // Each code is released before the next one is tried, because neighbours share a logical key:
    // a left Control still held would make the first check for the right one fail.
    for (const Case c : {Case{kLControl, 9}, Case{kRControl, 9}, Case{kNumpad8, 10}, Case{kUp, 10},
                         Case{kPrior, 12}, Case{kNumpad7, 16}}) {
        device.OnKeyDown(c.code);
        EXPECT_FALSE(device.IsKeyDown(c.key)) << "the state is taken by the poll";
        device.PollKeyboard();
        EXPECT_TRUE(device.IsKeyDown(c.key)) << int(c.code);
        device.OnKeyUp(c.code);
        device.PollKeyboard();
        EXPECT_FALSE(device.IsKeyDown(c.key)) << int(c.code);
    }
    device.OnKeyDown(kReturn);
    device.PollKeyboard();
    EXPECT_FALSE(device.IsKeyDown(5)); // keys 1..8 exist only as events
    EXPECT_FALSE(device.IsKeyDown(18));
}

TEST(InputDevice, LostKeyboardReadsAllUpOnceThenRecovers) {
    YFInputDevice device;
    device.Create(nullptr);
    device.OnKeyDown(kLControl);
    device.PollKeyboard();
    EXPECT_TRUE(device.IsKeyDown(9));
    device.OnKeyboardLost();
    // The failed poll also clears the held state, although no OnKeyUp came; the key counts as down
    // again only after a new OnKeyDown.
    EXPECT_EQ(device.PollKeyboard(), -1);
    EXPECT_FALSE(device.IsKeyDown(9));
    device.OnKeyDown(kLControl);
    EXPECT_EQ(device.PollKeyboard(), 1);
    EXPECT_TRUE(device.IsKeyDown(9));
}

TEST(InputDevice, WithoutKeyboardOnlyThePointerWorks) {
    YFInputDevice device;
    device.OnKeyDown(kReturn);
    // A device without a keyboard polls as 1, not as the -1 of a lost one, and the key press
    // before it leaves no event.
    EXPECT_EQ(device.PollKeyboard(), 1);
    EXPECT_EQ(device.QueuedEvents(), 0u);
    device.Create(nullptr);
    device.Release();
    device.Release(); // twice is safe
    EXPECT_FALSE(device.HasKeyboard());
}

TEST(InputDevice, KeyBufferHoldsSixtyFourRecordsBetweenPolls) {
    YFInputDevice device;
    device.Create(nullptr);
    // 40 presses and releases make 80 records, more than the buffer takes, so the surplus is
    // dropped and the queue ends at exactly kKeyBufferSize.
    for (int i = 0; i < 40; ++i) {
        device.OnKeyDown(kUp);
        device.OnKeyUp(kUp);
    }
    device.PollKeyboard();
    EXPECT_EQ(device.QueuedEvents(), YFInputDevice::kKeyBufferSize);
}
