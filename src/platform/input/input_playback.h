#pragma once
#include "platform/input/key.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yf::platform {

// The text of one typed-text event: a longer text is typed as several events.
constexpr size_t kMaxPlaybackTextBytes = 31;

// One input event of a playback file (switch --input-playback=FILE): what the player does and
// the moment it happens. A file line that stands for several events ("click", "tap") gives one
// record per event, all with the line's moment.
//
// The file is plain text, one event per line, '#' starts a comment:
//   frame N  ACTION ...   after the N-th frame has been shown (0: before the first frame)
//   time S   ACTION ...   after the first frame whose game time is at least S seconds
// Actions: move X Y | press BUTTON [X Y] | release BUTTON [X Y] | click BUTTON [X Y] |
// doubleclick BUTTON [X Y] | keydown KEY... | keyup KEY... | tap KEY... | wheel NOTCHES [X Y] |
// close (the player closes the window) | type TEXT... (the words joined by single blanks, typed
// into the edit that has the focus) | seed N (the game's random generator seeded again with N, as
// --seed=N does at start: a played input looped in one run rolls alike each time round).
// Buttons are left, right and middle; keys are named as KeyFromName reads them. Lines are played
// in file order: a line waits for its own moment and for every line above it.
struct PlaybackEvent {
    enum class Trigger : uint8_t { Frame, Time };
    enum class Action : uint8_t {
        Move,
        ButtonDown,
        ButtonUp,
        DoubleClick,
        KeyDown,
        KeyUp,
        Wheel,
        Close,
        Text,
        Seed
    };

    Trigger trigger = Trigger::Frame;
    uint64_t frame = 0; // Trigger::Frame
    double time = 0.0;  // Trigger::Time, game seconds
    Action action = Action::Move;
    MouseButton button = MouseButton::None; // button actions
    Key key = Key::None;                    // key actions
    float x = 0.0f;                         // Move: client pixels
    float y = 0.0f;
    float notches = 0.0f; // Wheel: positive away from the user
    std::string text;     // Text: UTF-8, whole characters, at most kMaxPlaybackTextBytes bytes
    uint32_t seed = 0;    // Seed
    int line = 0;         // of the file, from 1
};

// Reads a playback text. False with "NAME:LINE: reason" in error at the first bad line; events
// are then left empty.
bool ParseInputPlayback(std::string_view text, const std::string& name, std::vector<PlaybackEvent>& events,
                        std::string& error);
// Reads a playback file; a file that cannot be read is an error naming it.
bool LoadInputPlayback(const std::string& path, std::vector<PlaybackEvent>& events, std::string& error);

// The event as one line of the run log: "move 400 300", "press left", "keydown Return",
// "wheel -2", "type 0 1 0".
std::string DescribePlaybackEvent(const PlaybackEvent& event);

} // namespace yf::platform
