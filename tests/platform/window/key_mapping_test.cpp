/*
 * Checks how a key gets from the window system to the game: the two-way mapping between scancodes
 * and Key values, the Keyboard that turns presses into a current state and a queue of events, and
 * the matching of key messages against a table of shortcuts. Each test builds its own Keyboard or
 * table, so nothing carries over from one to the next.
 */
#include "platform/input/accelerator.h"
#include "platform/input/key_mapping.h"
#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <set>

namespace yf::platform {
namespace {

// The keys the game reads, with their scan codes and the window system's (USB usage) codes.
TEST(KeyMapping, GameKeysHaveTheirScanCodes) {
    struct Case {
        Key key;
        int code;
        int sdlScancode;
    };
    const Case cases[] = {
        {Key::Escape, 0x01, 41},
        {Key::Return, 0x1C, 40},
        {Key::NumpadEnter, 0x9C, 88},
        {Key::Space, 0x39, 44},
        {Key::Up, 0xC8, 82},
        {Key::Down, 0xD0, 81},
        {Key::Left, 0xCB, 80},
        {Key::Right, 0xCD, 79},
        {Key::Home, 0xC7, 74},
        {Key::LeftControl, 0x1D, 224},
        {Key::RightControl, 0x9D, 228},
        {Key::Numpad8, 0x48, 96},
        {Key::Numpad2, 0x50, 90},
        {Key::Numpad4, 0x4B, 92},
        {Key::Numpad6, 0x4D, 94},
        {Key::Numpad7, 0x47, 95},
        {Key::Numpad9, 0x49, 97},
        {Key::NumpadMinus, 0x4A, 86},
        {Key::NumpadPlus, 0x4E, 87},
        {Key::PageUp, 0xC9, 75},
        {Key::PageDown, 0xD1, 78},
        {Key::F2, 0x3C, 59},
        {Key::LeftAlt, 0x38, 226},
        {Key::RightAlt, 0xB8, 230},
        {Key::A, 0x1E, 4},
        {Key::Num1, 0x02, 30},
        {Key::Yen, 0x7D, 137},
        {Key::Kana, 0x70, 136},
        {Key::Grave, 0x29, 53},
    };
    // Both directions are checked for each row: Key::Up has code 0xC8, scancode 82 must give
    // Key::Up, and Key::Up must give 82 back.
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        EXPECT_EQ(KeyCode(c.key), c.code);
        EXPECT_EQ(KeyFromSdlScancode(c.sdlScancode), c.key);
        EXPECT_EQ(SdlScancodeFromKey(c.key), c.sdlScancode);
    }
}

TEST(KeyMapping, TableIsOneToOne) {
    std::set<int> scancodes;
    int listed = 0;
    for (int code = 1; code < 256; ++code) {
        Key key = static_cast<Key>(code);
        int sc = SdlScancodeFromKey(key);
        // Scancode 0 means that no key has this code. Such a code must have an empty name too, so
        // the name table and the scancode table agree on which keys exist.
        if (sc == 0) {
            EXPECT_STREQ(KeyName(key), "") << code;
            continue;
        }
        ++listed;
        // insert reports false for a value already in the set, so two keys that share a scancode
        // fail here.
        EXPECT_TRUE(scancodes.insert(sc).second) << "scancode " << sc << " used twice";
        EXPECT_EQ(KeyFromSdlScancode(sc), key) << code;
        EXPECT_STRNE(KeyName(key), "") << code;
    }
    EXPECT_GT(listed, 100);
    // Zero, negative and far too large scancodes must all come back as Key::None.
    EXPECT_EQ(KeyFromSdlScancode(0), Key::None);
    EXPECT_EQ(KeyFromSdlScancode(-5), Key::None);
    EXPECT_EQ(KeyFromSdlScancode(100000), Key::None);
    EXPECT_EQ(KeyFromSdlScancode(283), Key::None); // a media key with no scan code here
    EXPECT_EQ(SdlScancodeFromKey(Key::None), 0);
}

TEST(Keyboard, StateAndBufferedEventsInOrder) {
    Keyboard kb;
    kb.OnKey(Key::Return, true);
    kb.OnKey(Key::LeftControl, true);
    kb.OnKey(Key::Return, false);
    kb.OnKey(Key::None, true); // ignored
    EXPECT_FALSE(kb.IsDown(Key::Return));
    EXPECT_TRUE(kb.IsDown(Key::LeftControl));
    // The state is indexed by key code, 0x1D for LeftControl and 0x1C for Return, and a held key
    // reads 0x80.
    EXPECT_EQ(kb.State()[0x1D], 0x80);
    EXPECT_EQ(kb.State()[0x1C], 0x00);
    KeyEvent e;
    // Return is already up in the state, yet the queue still holds its press and then its release,
    // so a tap between two reads is not lost. The fourth pop fails because Key::None was not
    // queued.
    ASSERT_TRUE(kb.PopEvent(e));
    EXPECT_EQ(e.key, Key::Return);
    EXPECT_TRUE(e.pressed);
    ASSERT_TRUE(kb.PopEvent(e));
    EXPECT_EQ(e.key, Key::LeftControl);
    ASSERT_TRUE(kb.PopEvent(e));
    EXPECT_EQ(e.key, Key::Return);
    EXPECT_FALSE(e.pressed);
    EXPECT_FALSE(kb.PopEvent(e));

    kb.ReleaseAll();
    EXPECT_FALSE(kb.IsDown(Key::LeftControl));
}

TEST(Keyboard, FullBufferKeepsOldestAndReportsOverflow) {
    Keyboard kb;
    // Even steps press Down and odd ones Up, so the first event left tells which end was dropped:
    // with the oldest kept it is step 0, a Down, while losing the first five would leave step 5,
    // an Up.
    for (size_t i = 0; i < Keyboard::kBufferSize + 5; ++i)
        kb.OnKey(i % 2 ? Key::Up : Key::Down, true);
    EXPECT_EQ(kb.BufferedCount(), Keyboard::kBufferSize);
    EXPECT_TRUE(kb.IsDown(Key::Up)); // the state still follows every key
    // Taking the overflow mark also clears it, so it is reported once.
    EXPECT_TRUE(kb.TakeOverflow());
    EXPECT_FALSE(kb.TakeOverflow());
    KeyEvent e;
    ASSERT_TRUE(kb.PopEvent(e));
    EXPECT_EQ(e.key, Key::Down);
}

TEST(Accelerator, MatchesKeyAndExactModifiers) {
    const Accelerator table[] = {
        {Key::Return, ModAlt, 40003},
        {Key::NumpadEnter, ModAlt, 40003},
        {Key::F2, 0, 32776},
    };
    // The answer is the command of the matching row, or 0 for none. Alt+Return gives 40003, but
    // Return alone, Alt+Control+Return and the release of Alt+Return give 0.
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::Return, true, ModAlt), table), 40003);
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::NumpadEnter, true, ModAlt), table), 40003);
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::Return, true), table), 0);
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::Return, true, ModAlt | ModControl), table), 0);
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::Return, false, ModAlt), table), 0);
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::F2, true), table), 32776);
    EXPECT_EQ(MatchAccelerator(Message::KeyPress(Key::F2, true, ModShift), table), 0);
}

} // namespace
} // namespace yf::platform
