/*
 * Tests the parser that turns a script of timed input lines into playback events, the loader that
 * reads such a script from a file, and the lookup of keys by name. One line may become several
 * events, which share the line's moment and line number. Results are mostly compared through their
 * text descriptions, so a failure shows the whole sequence. A bad line makes the parse fail as a
 * whole, with an error that names file and line and no events left.
 */
#include "memory_file.h"
#include "platform/input/input_playback.h"
#include "platform/input/key_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yf::platform {
namespace {

using A = PlaybackEvent::Action;
using T = PlaybackEvent::Trigger;

// Describing each event leaves out its moment and line number, so tests check those fields
// separately.
std::vector<std::string> Described(const std::vector<PlaybackEvent>& events) {
    std::vector<std::string> out;
    for (const PlaybackEvent& e : events)
        out.push_back(DescribePlaybackEvent(e));
    return out;
}

TEST(InputPlaybackParse, EveryActionWithItsMomentAndLine) {
    const std::string text = "# a session\n"
                             "\n"
                             "frame 0 move 400 300\n"
                             "  frame 3\tclick left 404.5 -20   # outside the window is allowed\n"
                             "frame 4 press right\r\n"
                             "frame 4 release right 1 2\n"
                             "time 1.25 doubleclick middle\n"
                             "time 2 keydown LeftControl DIK_RETURN\n"
                             "frame 9 keyup leftcontrol\n"
                             "frame 10 tap Up dik_prior\n"
                             "frame 11 wheel -2 5 6\n"
                             "frame 12 wheel 0.5\n"
                             "time 3 seed 4294967295";
    std::vector<PlaybackEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputPlayback(text, "play.txt", events, error)) << error;
    // A position becomes a move before the action. A click is a press and a release; a double
    // click is press, release, doubleclick, release; a tap gives down and up for each key in turn.
    // Frame and time lines stay in the order written and are not sorted. Indents, tabs, trailing
    // comments and CR LF endings leave no trace.
    EXPECT_EQ(Described(events),
              (std::vector<std::string>{
                  "move 400 300",   "move 404.5 -20",     "press left",     "release left",
                  "press right",    "move 1 2",           "release right",  "press middle",
                  "release middle", "doubleclick middle", "release middle", "keydown LeftControl",
                  "keydown Return", "keyup LeftControl",  "keydown Up",     "keyup Up",
                  "keydown PageUp", "keyup PageUp",       "move 5 6",       "wheel -2",
                  "wheel 0.5",      "seed 4294967295"}));
    // Moment and line of a few.
    EXPECT_EQ(events[0].trigger, T::Frame);
    EXPECT_EQ(events[0].frame, 0u);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[3].line, 4); // the click's release
    EXPECT_EQ(events[3].frame, 3u);
    EXPECT_EQ(events[7].trigger, T::Time);
    // The double click's first press, event 7 counted from 0, carries the moment of its line.
    EXPECT_DOUBLE_EQ(events[7].time, 1.25);
    EXPECT_EQ(events[12].key, Key::Return);
    EXPECT_EQ(events[12].action, A::KeyDown);
    EXPECT_FLOAT_EQ(events[events.size() - 2].notches, 0.5f);
    // The largest 32-bit value, so the seed must not go through a signed or narrower type.
    EXPECT_EQ(events.back().seed, 4294967295u);
}

TEST(InputPlaybackParse, TypedTextIsCutIntoWholeCharacters) {
    // 28 ASCII bytes, then two-byte and three-byte characters across the 31-byte limit.
    const std::string text = "frame 5 type  基本位置   0 1 0\n"
                             "frame 6 type abcdefghijklmnopqrstuvwxyz12 éé日本\n";
    std::vector<PlaybackEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputPlayback(text, "play.txt", events, error)) << error;
    EXPECT_EQ(Described(events),
              (std::vector<std::string>{"type 基本位置 0 1 0", "type abcdefghijklmnopqrstuvwxyz12 é",
                                        "type é日本"}));
    for (const PlaybackEvent& e : events) {
        EXPECT_EQ(e.action, A::Text);
        // The limit is in bytes, not characters, which is why a cut must look for the start of a
        // character.
        EXPECT_LE(e.text.size(), kMaxPlaybackTextBytes);
    }
    // Both pieces keep the frame and line of the one script line they came from.
    EXPECT_EQ(events[1].frame, 6u);
    EXPECT_EQ(events[2].line, 2);
}

TEST(InputPlaybackParse, BadLinesNameTheLineAndKeepNothing) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Several cases sit just past a limit: a seed one above the 32-bit maximum, a single
    // coordinate where a pair is needed, a wheel turn of 0. The 32 bytes of \x80 are longer than
    // one text event and contain no start of a character, so a search backwards for a cutting
    // point finds none; the line must be refused, not looped over.
    const Case cases[] = {
        {"frame 10", "expected a moment and an action"},
        {"at 10 move 1 2", "a line begins with \"frame N\" or \"time SECONDS\", not \"at\""},
        {"frame -1 move 1 2", "the frame \"-1\" is not a whole number"},
        {"frame 2.5 move 1 2", "the frame \"2.5\" is not a whole number"},
        {"frame 1e12 move 1 2", "the frame \"1e12\" is not a whole number"},
        {"time -0.5 move 1 2", "the time \"-0.5\" is not a number of seconds"},
        {"time soon move 1 2", "the time \"soon\" is not a number of seconds"},
        {"frame 1 jump", "unknown action \"jump\""},
        {"frame 1 move 1", "expected move X Y"},
        {"frame 1 move 1 y", "the position 1 y is not two numbers"},
        {"frame 1 move 1 nan", "the position 1 nan is not two numbers"},
        {"frame 1 move 1 200000", "lies too far outside the window"},
        {"frame 1 click", "expected click BUTTON [X Y]"},
        {"frame 1 click left 3", "expected click BUTTON [X Y]"},
        {"frame 1 press thumb", "unknown button \"thumb\""},
        {"frame 1 tap", "expected tap KEY..."},
        {"frame 1 keydown Return Enter", "unknown key \"Enter\""},
        {"frame 1 keyup DIK_", "unknown key \"DIK_\""},
        {"frame 1 wheel 0", "the wheel turn \"0\" is not a number of notches"},
        {"frame 1 wheel 500", "the wheel turn \"500\" is not a number of notches"},
        {"frame 1 wheel 1 2", "expected wheel NOTCHES [X Y]"},
        {"frame 1 seed", "expected seed N"},
        {"frame 1 seed 4294967296", "the seed \"4294967296\" is not a whole number"},
        {"frame 1 seed -1", "the seed \"-1\" is not a whole number"},
        {"frame 1 type \x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80"
         "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80",
         "is not UTF-8"},
        {"frame 1 type ok\xff", "is not UTF-8"},           // a byte that never begins a character
        {"frame 1 type \xe6\x97 cut", "is not UTF-8"},     // a character cut short
        {"frame 1 type \xc0\xaf", "is not UTF-8"},         // an overlong "/"
        {"frame 1 type \xed\xa0\x80", "is not UTF-8"},     // a surrogate half
        {"frame 1 type \xf4\x90\x80\x80", "is not UTF-8"}, // above U+10FFFF
        {"frame 1 type \x82\xa0", "is not UTF-8"},         // Shift-JIS, not UTF-8
    };
    for (const Case& c : cases) {
        std::vector<PlaybackEvent> events;
        std::string error;
        const std::string text = std::string("frame 0 move 1 1\n# fine so far\n") + c.line + "\n";
        EXPECT_FALSE(ParseInputPlayback(text, "play.txt", events, error)) << c.line;
        EXPECT_TRUE(events.empty()) << c.line;
        // rfind with position 0 matches only at the very start, so this checks that the message
        // begins with file and line.
        EXPECT_EQ(error.rfind("play.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(InputPlaybackParse, FilesAreReadWholeAndAMissingOneIsNamed) {
    yf::test::TempDir dir;
    dir.Write("play.txt", "frame 1 tap Space\n");
    std::vector<PlaybackEvent> events;
    std::string error;
    ASSERT_TRUE(LoadInputPlayback(dir.File("play.txt"), events, error)) << error;
    EXPECT_EQ(Described(events), (std::vector<std::string>{"keydown Space", "keyup Space"}));

    // The events of the first load are still in the vector here, so this also checks that a failed
    // load empties it.
    EXPECT_FALSE(LoadInputPlayback(dir.File("nothere.txt"), events, error));
    EXPECT_EQ(error, dir.File("nothere.txt") + ": cannot be read");
    EXPECT_TRUE(events.empty());

    // An empty file plays nothing and is no error.
    dir.Write("empty.txt", "");
    EXPECT_TRUE(LoadInputPlayback(dir.File("empty.txt"), events, error)) << error;
    EXPECT_TRUE(events.empty());
}

TEST(KeyNames, OwnNamesInAnyCaseAndDirectInputNames) {
    struct Case {
        const char* name;
        Key key;
    };
    // Both kinds of name ignore case. The prefix matters: DIK_LCONTROL is known while LCONTROL is
    // not, and the bare prefix or an empty string gives no key. Digits have their plain character
    // as own name, so "1" means the same key as DIK_1.
    const Case cases[] = {
        {"Return", Key::Return},
        {"return", Key::Return},
        {"DIK_RETURN", Key::Return},
        {"dik_numpadenter", Key::NumpadEnter},
        {"DIK_LCONTROL", Key::LeftControl},
        {"DIK_RCONTROL", Key::RightControl},
        {"DIK_PRIOR", Key::PageUp},
        {"DIK_NEXT", Key::PageDown},
        {"DIK_SUBTRACT", Key::NumpadMinus},
        {"DIK_ADD", Key::NumpadPlus},
        {"Numpad8", Key::Numpad8},
        {"DIK_NUMPAD8", Key::Numpad8},
        {"1", Key::Num1},
        {"DIK_1", Key::Num1},
        {"F2", Key::F2},
        {"Escape", Key::Escape},
        {"Enter", Key::None},
        {"DIK_", Key::None},
        {"", Key::None},
        {"LCONTROL", Key::None}, // the short names need the prefix
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    // Every key's own name reads back as that key.
    for (int code = 1; code < 256; ++code) {
        const Key key = static_cast<Key>(code);
        // Codes without a key have an empty name and are skipped. For the rest the check also
        // shows that names are unique: if two keys shared one, the lookup could return only one of
        // them and the other would fail.
        if (*KeyName(key)) {
            EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
        }
    }
}

} // namespace
} // namespace yf::platform
