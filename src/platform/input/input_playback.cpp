/*
 * Turns a playback script into a flat list of input events, and such events back into log lines.
 * LoadInputPlayback reads the whole file and hands it to ParseInputPlayback, which cuts it into
 * lines and words. For each line ReadMoment fills a base event with the moment, and LineReader
 * copies that base into one or more events in playing order. Helpers return an empty string for
 * success and otherwise the reason, to which the parser adds the file name and line number. The
 * first bad line ends the parse, and the caller then gets no events at all.
 */
#include "platform/input/input_playback.h"

#include "base/description_words.h"
#include "platform/input/key_mapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace yf::platform {
namespace {

// Far more than any hand-written or recorded session needs; a larger file is a mistake.
constexpr std::streamoff kMaxFileBytes = 16 * 1024 * 1024;
// Pointer positions may lie outside the client area, but not absurdly far.
constexpr double kMaxCoordinate = 100000.0;
// The error texts in Wheel and ReadMoment spell out this limit and the next one, so a change here
// must be made there too.
constexpr double kMaxNotches = 100.0;
constexpr uint64_t kMaxFrame = 1000000000;

using Words = std::vector<std::string>;

// Words are runs of non-blanks: a typed text keeps its quotes and '#' is handled by the caller.
Words SplitWords(std::string_view line) {
    Words words;
    SplitDescriptionWords(line, {.quotes = false, .escapes = false, .comments = false}, &words);
    return words;
}

// The whole word must be used up, so "10x" fails, as do an empty word, a sign and a value beyond
// 64 bits.
bool ReadUnsigned(std::string_view text, uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", which the finite test turns away. It ignores the
// locale, so the decimal sign is a point everywhere.
bool ReadNumber(std::string_view text, double& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Well-formed UTF-8: no stray continuation byte, no cut or overlong sequence, no surrogate and
// nothing above U+10FFFF. The tool windows take typed text as UTF-8 and would turn anything else
// into garbage or drop it.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Length, the lead's payload and the least code point that needs that length.
        struct Form {
            unsigned char mask, value, payload;
            size_t length;
            uint32_t least;
        };
        // A lead byte fits at most one row, so the search needs no early exit. 0xC3 & 0xE0 is
        // 0xC0, a two-byte form; a stray continuation byte such as 0x80 fits none.
        static constexpr Form kForms[] = {
            {0xE0, 0xC0, 0x1F, 2, 0x80}, {0xF0, 0xE0, 0x0F, 3, 0x800}, {0xF8, 0xF0, 0x07, 4, 0x10000}};
        const Form* form = nullptr;
        for (const Form& f : kForms)
            if ((lead & f.mask) == f.value)
                form = &f;
        if (!form)
            return false;
        const size_t length = form->length;
        const uint32_t least = form->least;
        uint32_t code = lead & form->payload;
        // Checked before the following bytes are read; i is below the size here, so the
        // subtraction cannot wrap.
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // The least value catches overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string Quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// Reads one line's words after the moment into events; the reason when the line is bad.
class LineReader {
public:
    // Words and output are held by reference and must outlive the reader. The base is a copy that
    // carries the line's moment and number.
    LineReader(const Words& words, PlaybackEvent base, std::vector<PlaybackEvent>& out)
        : m_words(words), m_base(base), m_out(out) {}

    // Needs at least three words, which the caller has checked. Each action validates all its
    // words before it adds an event, so a bad line adds none.
    std::string Read() {
        const std::string_view action = m_words[2];
        if (action == "move")
            return Move();
        if (action == "press" || action == "release" || action == "click" || action == "doubleclick")
            return Button(action);
        if (action == "keydown" || action == "keyup" || action == "tap")
            return Keys(action);
        if (action == "wheel")
            return Wheel();
        if (action == "close") {
            if (m_words.size() != 3)
                return "expected close";
            Add(PlaybackEvent::Action::Close);
            return {};
        }
        if (action == "type")
            return Type();
        if (action == "seed")
            return Seed();
        return "unknown action " + Quoted(action) +
               " (move, press, release, click, doubleclick, keydown, keyup, tap, wheel, close, type, seed)";
    }

private:
    std::string Seed() {
        uint64_t seed = 0;
        if (m_words.size() != 4)
            return "expected seed N";
        // The range is tested on the 64-bit value, before the cast below could cut it down.
        if (!ReadUnsigned(m_words[3], seed) || seed > UINT32_MAX)
            return "the seed " + Quoted(m_words[3]) + " is not a whole number from 0 to 4294967295";
        Add(PlaybackEvent::Action::Seed);
        // Add has no parameter for the seed, so it is filled in on the event just appended.
        m_out.back().seed = static_cast<uint32_t>(seed);
        return {};
    }

    // Starting from the base gives all events of one line the same moment and line number.
    void Add(PlaybackEvent::Action action, MouseButton button = MouseButton::None, Key key = Key::None) {
        PlaybackEvent e = m_base;
        e.action = action;
        e.button = button;
        e.key = key;
        m_out.push_back(e);
    }

    // Reads the words at `at` and `at + 1` without a count check; OptionalMove has made sure that
    // both exist.
    std::string Position(size_t at, float& x, float& y) {
        double vx = 0.0, vy = 0.0;
        if (!ReadNumber(m_words[at], vx) || !ReadNumber(m_words[at + 1], vy))
            return "the position " + std::string(m_words[at]) + " " + std::string(m_words[at + 1]) +
                   " is not two numbers";
        // The limit holds in both directions and includes its end: 100000 and -100000 pass, 100001
        // does not.
        if (std::fabs(vx) > kMaxCoordinate || std::fabs(vy) > kMaxCoordinate)
            return "the position " + std::string(m_words[at]) + " " + std::string(m_words[at + 1]) +
                   " lies too far outside the window";
        x = static_cast<float>(vx);
        y = static_cast<float>(vy);
        return {};
    }

    // An optional position after `at` words: a pointer move first.
    std::string OptionalMove(size_t at, const char* usage) {
        if (m_words.size() == at)
            return {};
        // A single coordinate is an error: "frame 10 click left 400" has five words, where only
        // four or six will do.
        if (m_words.size() != at + 2)
            return std::string("expected ") + usage;
        float x = 0.0f, y = 0.0f;
        if (std::string reason = Position(at, x, y); !reason.empty())
            return reason;
        PlaybackEvent e = m_base;
        e.action = PlaybackEvent::Action::Move;
        e.x = x;
        e.y = y;
        m_out.push_back(e);
        return {};
    }

    std::string Move() {
        // Here the position is required, while OptionalMove alone would accept a line with none
        // and add no event.
        if (m_words.size() != 5)
            return "expected move X Y";
        return OptionalMove(3, "move X Y");
    }

    std::string Button(std::string_view action) {
        const std::string usage = std::string(action) + " BUTTON [X Y]";
        if (m_words.size() < 4)
            return "expected " + usage;
        MouseButton button = MouseButton::None;
        if (m_words[3] == "left")
            button = MouseButton::Left;
        else if (m_words[3] == "right")
            button = MouseButton::Right;
        else if (m_words[3] == "middle")
            button = MouseButton::Middle;
        else
            return "unknown button " + Quoted(m_words[3]) + " (left, right, middle)";
        // The move goes in ahead of the button events, so the pointer is already in place when the
        // press arrives.
        if (std::string reason = OptionalMove(4, usage.c_str()); !reason.empty())
            return reason;
        using A = PlaybackEvent::Action;
        if (action == "press") {
            Add(A::ButtonDown, button);
        } else if (action == "release") {
            Add(A::ButtonUp, button);
        } else {
            // A double click becomes press, release, double click, release: the DoubleClick event
            // stands in for the second press, as in the Windows message order.
            Add(A::ButtonDown, button);
            Add(A::ButtonUp, button);
            if (action == "doubleclick") {
                Add(A::DoubleClick, button);
                Add(A::ButtonUp, button);
            }
        }
        return {};
    }

    std::string Keys(std::string_view action) {
        if (m_words.size() < 4)
            return "expected " + std::string(action) + " KEY...";
        // All names are resolved before the first event is added, so an unknown key late in the
        // line leaves no earlier key pressed.
        std::vector<Key> keys;
        for (size_t i = 3; i < m_words.size(); ++i) {
            const Key key = KeyFromName(m_words[i]);
            if (key == Key::None)
                return "unknown key " + Quoted(m_words[i]) +
                       " (names like Return, Space, LeftControl, Up, "
                       "Numpad8, F2, A, 1, or DIK_RETURN)";
            keys.push_back(key);
        }
        using A = PlaybackEvent::Action;
        // A tap finishes each key before the next: "tap A B" gives A down, A up, B down, B up. To
        // hold keys together, a script uses keydown and later keyup.
        for (Key key : keys) {
            if (action != "keyup")
                Add(A::KeyDown, MouseButton::None, key);
            if (action != "keydown")
                Add(A::KeyUp, MouseButton::None, key);
        }
        return {};
    }

    std::string Wheel() {
        if (m_words.size() != 4 && m_words.size() != 6)
            return "expected wheel NOTCHES [X Y]";
        double notches = 0.0;
        // A turn that rounds to no wheel units counts as 0: 0.004 notches are 0.48 units and are
        // refused, while 0.005 are 0.6 units, round to 1 and pass.
        if (!ReadNumber(m_words[3], notches) || std::lround(notches * kWheelDeltaPerNotch) == 0 ||
            std::fabs(notches) > kMaxNotches)
            return "the wheel turn " + Quoted(m_words[3]) +
                   " is not a number of notches (not 0, at most 100)";
        // As with buttons, the pointer moves first, so the wheel turns over the given position.
        if (std::string reason = OptionalMove(4, "wheel NOTCHES [X Y]"); !reason.empty())
            return reason;
        PlaybackEvent e = m_base;
        e.action = PlaybackEvent::Action::Wheel;
        e.notches = static_cast<float>(notches);
        m_out.push_back(e);
        return {};
    }

    // The words joined by single blanks, cut into events of whole UTF-8 characters.
    std::string Type() {
        std::string text;
        for (size_t i = 3; i < m_words.size(); ++i)
            text += (i > 3 ? " " : "") + std::string(m_words[i]);
        // The cutting below relies on this check. In valid UTF-8 a character has at most four
        // bytes, so stepping back from a cut takes at most three and each piece keeps some text;
        // otherwise the loop might not advance.
        if (!IsUtf8(text))
            return "the text " + Quoted(text) + " is not UTF-8";
        size_t at = 0;
        while (at < text.size()) {
            // For 20 characters of two bytes each, the first cut at 31 falls inside a character
            // and moves back to 30, which gives pieces of 30 and 10 bytes.
            size_t end = std::min(text.size(), at + kMaxPlaybackTextBytes);
            // Back to the start of a character (continuation bytes are 10xxxxxx).
            while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                --end;
            PlaybackEvent e = m_base;
            e.action = PlaybackEvent::Action::Text;
            e.text = text.substr(at, end - at);
            m_out.push_back(e);
            at = end;
        }
        return {};
    }

    const Words& m_words;
    PlaybackEvent m_base;
    std::vector<PlaybackEvent>& m_out;
};

// The moment of a line (its first two words); the reason when it is bad.
std::string ReadMoment(const Words& words, PlaybackEvent& base) {
    // Reads words[0] and words[1] unchecked, so the caller must pass at least two words.
    if (words[0] == "frame") {
        base.trigger = PlaybackEvent::Trigger::Frame;
        // Frame 0 is valid and means before the first frame.
        if (!ReadUnsigned(words[1], base.frame) || base.frame > kMaxFrame)
            return "the frame " + Quoted(words[1]) + " is not a whole number from 0 to 1000000000";
        return {};
    }
    if (words[0] == "time") {
        base.trigger = PlaybackEvent::Trigger::Time;
        if (!ReadNumber(words[1], base.time) || base.time < 0.0)
            return "the time " + Quoted(words[1]) + " is not a number of seconds (0 or more)";
        return {};
    }
    return "a line begins with \"frame N\" or \"time SECONDS\", not " + Quoted(words[0]);
}

// Whole values print without a point or exponent, 400 as "400". Others keep six significant
// digits, so 1234.5678 prints as 1234.57.
std::string Number(float v) {
    char text[32];
    if (v == std::trunc(v))
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
    else
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The names match those the parser reads, except "none", which it would refuse.
const char* ButtonName(MouseButton b) {
    switch (b) {
    case MouseButton::Left:
        return "left";
    case MouseButton::Right:
        return "right";
    case MouseButton::Middle:
        return "middle";
    default:
        return "none";
    }
}

} // namespace

bool ParseInputPlayback(std::string_view text, const std::string& name, std::vector<PlaybackEvent>& events,
                        std::string& error) {
    events.clear();
    error.clear();
    // Collected apart from the caller's list, which is filled only once every line has passed.
    std::vector<PlaybackEvent> parsed;
    int lineNumber = 0;
    size_t start = 0;
    // With <=, the piece after a final newline is visited too; it is empty and skipped. Setting
    // start to end + 1 then passes the size and ends the loop, also for an empty text.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        // Cuts at the first '#' anywhere, even within typed text: "type a#b" types only "a".
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const Words words = SplitWords(line);
        if (words.empty())
            continue;
        std::string reason;
        PlaybackEvent base;
        base.line = lineNumber;
        // ReadMoment and LineReader index the first three words without a check of their own, so
        // shorter lines must stop here.
        if (words.size() < 3)
            reason = "expected a moment and an action, as in \"frame 10 click left 400 300\"";
        else
            reason = ReadMoment(words, base);
        // A line with a bad moment is not read further, so the error names the first thing wrong
        // in it.
        if (reason.empty())
            reason = LineReader(words, base, parsed).Read();
        if (!reason.empty()) {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    events = std::move(parsed);
    return true;
}

bool LoadInputPlayback(const std::string& path, std::vector<PlaybackEvent>& events, std::string& error) {
    events.clear();
    // Binary mode keeps the byte count from tellg equal to what read delivers. Windows text mode
    // would shrink line ends and make the read below come up short.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which would become a huge size in the cast below. Testing the
    // limit here also avoids allocating for an oversized file.
    if (size < 0 || size > kMaxFileBytes) {
        error = path + ": not a playback file (larger than 16 MB)";
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    // A read that delivers fewer bytes than asked counts as a failure. An empty file passes and
    // yields no events.
    if (!in.read(text.data(), size)) {
        error = path + ": cannot be read";
        return false;
    }
    return ParseInputPlayback(text, path, events, error);
}

// Describes a single event, not its script line: a "click left" is logged as "press left" and then
// "release left". The moment is left out.
std::string DescribePlaybackEvent(const PlaybackEvent& e) {
    using A = PlaybackEvent::Action;
    switch (e.action) {
    case A::Move:
        return "move " + Number(e.x) + " " + Number(e.y);
    case A::ButtonDown:
        return std::string("press ") + ButtonName(e.button);
    case A::ButtonUp:
        return std::string("release ") + ButtonName(e.button);
    case A::DoubleClick:
        return std::string("doubleclick ") + ButtonName(e.button);
    case A::KeyDown:
        return std::string("keydown ") + KeyName(e.key);
    case A::KeyUp:
        return std::string("keyup ") + KeyName(e.key);
    case A::Wheel:
        return "wheel " + Number(e.notches);
    case A::Close:
        return "close";
    case A::Text:
        return "type " + e.text;
    case A::Seed:
        return "seed " + std::to_string(e.seed);
    }
    // Reached only by a value outside the enumeration. Having no default lets compilers warn when
    // a new action lacks a case.
    return {};
}

} // namespace yf::platform
