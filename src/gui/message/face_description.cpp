/*
 * Reads a text description of faces into a YFFaceConfig and saves such a configuration as a binary
 * file. Each line is split into words: a "face" line opens a face, and the "base", "eye" and
 * "mouth" lines after it add chips to that face. It enters the configuration when the next "face"
 * line or the end of the text closes it. Helpers report a bad line by throwing ParseError, which
 * ParseFaceDescription catches, so the caller gets either a complete configuration or an empty one
 * with a message.
 */
#include "gui/message/face_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "base/description_words.h"
#include "gui/message/face_config.h"
#include "io/atomic_file.h"
#include "io/binary_archive.h"

namespace yf {
namespace {

struct ParseError {
    std::string reason;
};

// "Quoted words" may hold blanks; a backslash is an ordinary letter.
constexpr DescriptionWordRules kWordRules{.quotes = true, .escapes = false, .comments = true};

// The whole text must be a number: "12px" stops at 'p' and is refused. The empty text needs its
// own test, because there the end pointer already stands on the terminator. The finite test turns
// away "inf", "nan" and values too large for a float.
float Number(const std::string& key, const std::string& text) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        throw ParseError{key + " takes a number, not '" + text + "'"};
    return value;
}

// "X,Y" as two numbers.
void Pair(const std::string& key, const std::string& text, float* a, float* b) {
    // Only the first comma splits, so "1,2,3" leaves "2,3" as the second number, which Number
    // refuses.
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw ParseError{key + " takes two numbers X,Y, not '" + text + "'"};
    *a = Number(key, text.substr(0, comma));
    *b = Number(key, text.substr(comma + 1));
}

// The settings of one statement: key=value words and bare flags; each may be read once.
class Settings {
public:
    // The first '=' splits a word, so a value may contain more of them: "label=a=b" gives the key
    // "label" and the value "a=b". The same key twice is an error even when one is a flag and the
    // other has a value.
    Settings(const std::vector<std::string>& words, size_t first) {
        for (size_t i = first; i < words.size(); ++i) {
            const size_t eq = words[i].find('=');
            const std::string key = eq == std::string::npos ? words[i] : words[i].substr(0, eq);
            if (m_values.count(key))
                throw ParseError{"'" + key + "' is given twice"};
            m_values[key] = eq == std::string::npos ? std::string() : words[i].substr(eq + 1);
            // Tells a bare "label" from "label=", since both store an empty value.
            m_flag[key] = eq == std::string::npos;
        }
    }
    bool Flag(const std::string& key) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return false;
        if (!m_flag[key])
            throw ParseError{"'" + key + "' takes no value"};
        m_values.erase(it);
        return true;
    }
    // Leaves *value untouched when the key is absent, so callers can preset a default. A key that
    // is found is erased, which is how Done knows what nobody asked for.
    bool Take(const std::string& key, std::string* value) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return false;
        if (m_flag[key])
            throw ParseError{"'" + key + "' needs a value (" + key + "=...)"};
        *value = it->second;
        m_values.erase(it);
        return true;
    }
    // Must come after the last Flag or Take of a statement; whatever is left over is a misspelt or
    // misplaced setting.
    void Done() const {
        if (!m_values.empty())
            throw ParseError{"unknown setting '" + m_values.begin()->first + "'"};
    }

private:
    std::map<std::string, std::string> m_values;
    std::map<std::string, bool> m_flag;
};

// Reads the settings for both kinds of chip; frame is true for eye and mouth chips. For a base
// chip, "empty" and "time" are not consumed, so they end as errors. An empty frame likewise
// refuses "src", "size" and "at", because only the other branch takes them. Without "at" or
// "time", the chip's own defaults stay.
std::unique_ptr<YFFaceChip> ReadChip(Settings& s, bool frame) {
    auto chip = std::make_unique<YFFaceChip>();
    std::string value;
    if (frame && s.Flag("empty")) {
        chip->m_bEmpty = true;
    } else {
        if (!s.Take("src", &value))
            throw ParseError{"src=X,Y is missing"};
        Pair("src", value, &chip->m_fSrcX, &chip->m_fSrcY);
        if (!s.Take("size", &value))
            throw ParseError{"size=W,H is missing"};
        Pair("size", value, &chip->m_fWidth, &chip->m_fHeight);
        if (chip->m_fWidth <= 0.0f || chip->m_fHeight <= 0.0f)
            throw ParseError{"size must be above 0"};
        if (s.Take("at", &value))
            Pair("at", value, &chip->m_fX, &chip->m_fY);
    }
    if (frame && s.Take("time", &value)) {
        chip->m_fDuration = Number("time", value);
        if (chip->m_fDuration <= 0.0f)
            throw ParseError{"time must be above 0"};
    }
    s.Done();
    return chip;
}

} // namespace

bool ParseFaceDescription(std::string_view text, YFFaceConfig& config, std::string* error) {
    config.Clear();
    std::unique_ptr<YFFaceEmotion> face;
    std::string faceName;
    std::map<std::string, bool> names;
    // Moving the face out leaves the pointer null, so a call with no open face adds nothing, as on
    // the first "face" line.
    auto finish = [&] {
        if (face)
            config.AddFace(std::move(face), faceName);
    };
    // Declared outside the try block so that the handler can still put it in the message.
    size_t lineNumber = 0;
    try {
        const bool closed =
            ForEachDescriptionLine(text, kWordRules, &lineNumber, [&](const std::vector<std::string>& words) {
                const std::string& what = words[0];
                if (what == "face") {
                    // The previous face must be stored before faceName is overwritten below, or it
                    // would be filed under the new name.
                    finish();
                    if (words.size() < 2 || words[1].find('=') != std::string::npos)
                        throw ParseError{"face needs a NAME"};
                    faceName = words[1];
                    // The lookup inserts false for a new name. The check is needed because AddFace
                    // would quietly replace the earlier face instead of reporting it.
                    if (names[faceName])
                        throw ParseError{"face '" + faceName + "' is described twice"};
                    names[faceName] = true;
                    face = std::make_unique<YFFaceEmotion>();
                    // The default group, kept unless "group" is given.
                    face->m_strTextureGroup = "face";
                    Settings s(words, 2);
                    std::string value;
                    if (!s.Take("picture", &face->m_strPictureFile) || face->m_strPictureFile.empty())
                        throw ParseError{"picture=FILE is missing"};
                    s.Take("group", &face->m_strTextureGroup);
                    s.Take("label", &face->m_strLabel);
                    if (s.Take("blink", &value)) {
                        face->m_fBlinkInterval = Number("blink", value);
                        if (face->m_fBlinkInterval < 0.0f)
                            throw ParseError{"blink must not be below 0"};
                    }
                    s.Done();
                } else if (what == "base" || what == "eye" || what == "mouth") {
                    // Chips belong to the face opened last, so one must be open. A face without
                    // any "base" line is accepted and keeps a null base chip.
                    if (!face)
                        throw ParseError{what + " comes before any face"};
                    Settings s(words, 1);
                    if (what == "base") {
                        if (face->m_pBaseChip)
                            throw ParseError{"a face has one base"};
                        face->m_pBaseChip = ReadChip(s, false);
                    } else {
                        (what == "eye" ? face->m_eyeChips : face->m_mouthChips).push_back(ReadChip(s, true));
                    }
                } else {
                    throw ParseError{"unknown statement '" + what + "'"};
                }
            });
        if (!closed)
            throw ParseError{"a quoted word is not closed"};
        // No further "face" line follows the last face, so it is added here, once the quotes are
        // known to be closed.
        finish();
    } catch (const ParseError& e) {
        // Faces finished before the bad line are already in config and are dropped here.
        config.Clear();
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + e.reason;
        return false;
    }
    return true;
}

// The configuration is not const because Serialize is shared with reading. A result of -1 makes
// the callback report false. The error text separates a temporary file that could not be created
// from the other failures.
bool SaveFaceConfig(YFFaceConfig& config, const std::string& path, std::string* error) {
    const AtomicWrite written =
        StoreFileAtomically(path, [&](YFBinaryArchive& archive) { return config.Serialize(archive) > 0; });
    if (written == AtomicWrite::kWritten)
        return true;
    if (error)
        *error = written == AtomicWrite::kCannotCreate ? "cannot create a temporary file beside " + path
                                                       : "cannot write " + path;
    return false;
}

} // namespace yf
