/*
 * Turns the text description into objects and sequences, one statement a line. The parser picks a
 * handler by a line's first word, and the handler takes its settings out of a key map, so whatever
 * is left at the end is an unknown key. The parser remembers the object or sequence opened last,
 * which makes line order matter: child lines attach to it. Errors travel as exceptions to the
 * entry function, which adds the line number and empties the data.
 */
#include "engine/anim/anim_description.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/description_words.h"

namespace yf {
namespace {

// Thrown inside the parser with the reason; turned into "line N: reason".
struct ParseError {
    std::string reason;
};

// "Quoted words" may hold blanks, \" and \\.
constexpr DescriptionWordRules kWordRules{.quotes = true, .escapes = true, .comments = true};

// The words after the statement's name: "key=value" settings and bare flags.
class Settings {
public:
    // Splits each word at its first '=', so "text2=a=b" gives key text2 and value a=b. A word
    // without '=' is stored with no value, which differs from "text2=", whose value is an empty
    // text.
    Settings(const std::vector<std::string>& words, size_t first) {
        for (size_t i = first; i < words.size(); ++i) {
            const std::string& w = words[i];
            const size_t eq = w.find('=');
            const std::string key = eq == std::string::npos ? w : w.substr(0, eq);
            if (key.empty())
                throw ParseError{"\"" + w + "\" has no key"};
            if (m_values.count(key))
                throw ParseError{"\"" + key + "\" is given twice"};
            m_values[key] =
                eq == std::string::npos ? std::nullopt : std::optional<std::string>(w.substr(eq + 1));
        }
    }

    // Takes the setting out of the map, which is how Finish later knows what nobody asked for; a
    // second call for the same key finds nothing. An absent key gives nullopt, while a bare word
    // such as "start" is refused because a value is due.
    std::optional<std::string> Text(const std::string& key) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return std::nullopt;
        if (!it->second)
            throw ParseError{"\"" + key + "\" needs a value (" + key + "=...)"};
        std::string value = *it->second;
        m_values.erase(it);
        return value;
    }

    std::optional<float> Float(const std::string& key) {
        auto text = Text(key);
        if (!text)
            return std::nullopt;
        // Cleared first because strtof sets errno on a range error but never resets it; a stale
        // ERANGE would refuse a good number.
        errno = 0;
        char* end = nullptr;
        const float v = std::strtof(text->c_str(), &end);
        // The end pointer must reach the terminator, so "12x" is refused; an empty text needs its
        // own test because there it points at the terminator at once. "inf" and "nan" parse but
        // fail isfinite.
        if (text->empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
            throw ParseError{"\"" + key + "\" needs a number, not \"" + *text + "\""};
        return v;
    }

    std::optional<int32_t> Int(const std::string& key) {
        auto text = Text(key);
        if (!text)
            return std::nullopt;
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(text->c_str(), &end, 10);
        // Where long has 64 bits, 3000000000 parses without ERANGE and only the INT32 bounds stop
        // it; where it has 32 bits, errno does. "1.5" is refused because parsing stops at the
        // point.
        if (text->empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            throw ParseError{"\"" + key + "\" needs a whole number, not \"" + *text + "\""};
        return static_cast<int32_t>(v);
    }

    // Presence alone means true: "loop" sets it, "loop=1" is refused.
    bool Flag(const std::string& key) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return false;
        if (it->second)
            throw ParseError{"\"" + key + "\" takes no value"};
        m_values.erase(it);
        return true;
    }

    // A 0 or 1 setting.
    bool Bool(const std::string& key) {
        auto v = Int(key);
        if (v && *v != 0 && *v != 1)
            throw ParseError{"\"" + key + "\" is 0 or 1"};
        return v.value_or(0) == 1;
    }

    template <typename T> static T Required(std::optional<T> value, const std::string& key) {
        if (!value)
            throw ParseError{"\"" + key + "=...\" is missing"};
        return *value;
    }

    // Call when every known setting has been taken: anything left is unknown.
    void Finish() const {
        if (!m_values.empty())
            throw ParseError{"unknown setting \"" + m_values.begin()->first + "\""};
    }

private:
    std::map<std::string, std::optional<std::string>> m_values;
};

const std::string& NameOf(const std::vector<std::string>& words) {
    // A second word with '=' is taken for a setting, so "object value=1" reports a missing name;
    // hence a name cannot contain '='.
    if (words.size() < 2 || words[1].empty() || words[1].find('=') != std::string::npos)
        throw ParseError{"\"" + words[0] + "\" needs a name"};
    return words[1];
}

YFAnimEntry ReadEntry(const std::vector<std::string>& words) {
    YFAnimEntry entry;
    entry.m_name = NameOf(words);
    Settings s(words, 2);
    entry.m_secondText = s.Text("text2").value_or("");
    entry.m_value = s.Int("value").value_or(0);
    entry.m_flag = s.Bool("flag");
    s.Finish();
    return entry;
}

// At most one of m_object and m_sequence is set, since opening one clears the other. Both point
// into the data being filled, which owns the elements.
class Parser {
public:
    explicit Parser(YFGameData& data) : m_data(data) {}

    void Statement(const std::vector<std::string>& words) {
        const std::string& keyword = words[0];
        if (keyword == "object")
            Object(words);
        else if (keyword == "base" || keyword == "anim")
            Entry(words, keyword == "base");
        else if (keyword == "sequence")
            Sequence(words);
        else if (keyword == "step")
            Step(words);
        else if (keyword == "marker")
            Marker(words);
        else
            throw ParseError{"unknown statement \"" + keyword + "\""};
    }

private:
    void Object(const std::vector<std::string>& words) {
        auto object = std::make_unique<YFAnimObject>();
        object->m_name = NameOf(words);
        Settings s(words, 2);
        object->m_secondText = s.Text("text2").value_or("");
        object->m_thirdText = s.Text("text3").value_or("");
        object->m_value = s.Float("value").value_or(0.0f);
        s.Finish();
        if (m_data.FindObject(object->m_name))
            throw ParseError{"object \"" + object->m_name + "\" is defined twice"};
        // The raw pointer serves the lines below once the list owns the object. Clearing
        // m_sequence makes a "step" after an object line an error instead of an addition to the
        // earlier sequence.
        m_object = object.get();
        m_sequence = nullptr;
        m_hasBase = false;
        // The name is read through m_object because release() may be evaluated first and leaves
        // object null.
        m_data.m_objects.Add(object.release(), m_object->m_name);
    }

    void Entry(const std::vector<std::string>& words, bool base) {
        if (!m_object)
            throw ParseError{"\"" + words[0] + "\" belongs below an object"};
        YFAnimEntry entry = ReadEntry(words);
        // The base is held apart from m_anims, so it may share its name with an anim; the
        // duplicate check below sees only the list.
        if (base) {
            if (m_hasBase)
                throw ParseError{"object \"" + m_object->m_name + "\" has a base animation already"};
            m_object->m_baseAnim = std::move(entry);
            m_hasBase = true;
            return;
        }
        // GetAnimEntry needs somewhere to copy a match; only its result matters here.
        YFAnimEntry existing;
        if (m_object->GetAnimEntry(entry.m_name, existing))
            throw ParseError{"object \"" + m_object->m_name + "\" lists \"" + entry.m_name + "\" twice"};
        m_object->m_anims.push_back(std::move(entry));
    }

    void Sequence(const std::vector<std::string>& words) {
        auto sequence = std::make_unique<YFAnimSequence>();
        sequence->m_name = NameOf(words);
        Settings s(words, 2);
        sequence->m_length = Settings::Required(s.Float("length"), "length");
        sequence->m_startFrame = s.Float("start").value_or(0.0f);
        sequence->m_loop = s.Flag("loop");
        s.Finish();
        if (sequence->m_length < 0.0f)
            throw ParseError{"a sequence's length cannot be negative"};
        if (m_data.FindSequence(sequence->m_name))
            throw ParseError{"sequence \"" + sequence->m_name + "\" is defined twice"};
        m_sequence = sequence.get();
        // m_hasBase may keep its old value, as no base line is accepted until the next object
        // resets it.
        m_object = nullptr;
        m_data.m_sequences.Add(sequence.release(), m_sequence->m_name);
    }

    void Step(const std::vector<std::string>& words) {
        if (!m_sequence)
            throw ParseError{"\"step\" belongs below a sequence"};
        auto step = std::make_unique<YFAnimSeqStep>();
        step->m_stepName = NameOf(words);
        Settings s(words, 2);
        // Both names are stored as written with no look-up, so a step may name an object described
        // further down.
        step->m_objectName = Settings::Required(s.Text("object"), "object");
        step->m_animName = Settings::Required(s.Text("anim"), "anim");
        step->m_startFrame = Settings::Required(s.Float("start"), "start");
        step->m_length = Settings::Required(s.Float("length"), "length");
        step->m_firstFrame = Settings::Required(s.Int("first"), "first");
        step->m_lastFrame = Settings::Required(s.Int("last"), "last");
        step->m_fps = s.Float("fps").value_or(30.0f);
        step->m_loop = s.Flag("loop");
        s.Finish();
        if (step->m_length < 0.0f)
            throw ParseError{"a step's length cannot be negative"};
        // Both ends count, so first=5 last=5 is a single frame.
        if (step->m_lastFrame < step->m_firstFrame)
            throw ParseError{"a step's last frame comes before its first"};
        m_sequence->m_steps.push_back(std::move(step));
    }

    void Marker(const std::vector<std::string>& words) {
        if (!m_sequence)
            throw ParseError{"\"marker\" belongs below a sequence"};
        auto marker = std::make_unique<YFAnimSeqMarker>();
        marker->m_name = NameOf(words);
        Settings s(words, 2);
        marker->m_startFrame = Settings::Required(s.Float("start"), "start");
        marker->m_length = Settings::Required(s.Float("length"), "length");
        marker->m_secondText = s.Text("text2").value_or("");
        marker->m_thirdText = s.Text("text3").value_or("");
        s.Finish();
        if (marker->m_length < 0.0f)
            throw ParseError{"a marker's length cannot be negative"};
        m_sequence->m_markers.push_back(std::move(marker));
    }

    YFGameData& m_data;
    YFAnimObject* m_object = nullptr;
    YFAnimSequence* m_sequence = nullptr;
    bool m_hasBase = false;
};

} // namespace

bool ParseAnimDescription(std::string_view text, YFGameData& data, std::string* error) {
    // Emptied first, so names left from an earlier load cannot count as duplicates.
    data.Clear();
    Parser parser(data);
    size_t lineNumber = 0;
    try {
        if (!ForEachDescriptionLine(text, kWordRules, &lineNumber,
                                    [&](const std::vector<std::string>& words) { parser.Statement(words); }))
            throw ParseError{"a quoted word is not closed"};
    } catch (const ParseError& e) {
        // Elements added before the bad line go too. This leaves the parser's pointers dangling,
        // so it must not be used after this point.
        data.Clear();
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + e.reason;
        return false;
    }
    return true;
}

} // namespace yf
