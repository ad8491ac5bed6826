/*
 * Turns the line-based text of a battle description into unit records, unit sets and battle maps.
 * A "unit", "set" or "map" line opens a block, and the lines after it fill the newest entry of
 * that kind until the next such line. Sets copy units by file name, so a unit has to be declared
 * before the set that places it. The helpers report bad input by throwing LineError, which
 * ParseBattleDescription catches and turns into a message with the line number. The caller's
 * result is written only when the whole text has been accepted.
 */
#include "battle_description.h"

#include <charconv>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "game/data/game_enums.h"
#include "game/rules/unit_limits.h"
#include "platform/text/sjis.h"

namespace datakit {
namespace {

// Carries the message without a line number, since the helpers that throw it don't know the line;
// ParseBattleDescription puts the number in front.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Words = std::vector<std::string>;

// Everything from the first # on is dropped, so "hp 40 # boss" gives "hp" and "40". A blank or
// comment-only line gives no words, and the caller must skip it before looking at words[0].
Words Split(const std::string& line) {
    Words words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Both bounds are inclusive. Callers narrow the result to 16 or 8 bits, so the bounds they pass
// must fit the field.
int32_t Number(const std::string& word, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it can't use, so the end is compared too: "12x"
    // would otherwise pass as 12. A value too big for 32 bits also ends here.
    if (error != std::errc() || end != word.data() + word.size())
        throw LineError("\"" + word + "\" is not a number");
    if (value < lowest || value > highest)
        throw LineError(word + " lies outside " + std::to_string(lowest) + ".." + std::to_string(highest));
    return value;
}

// The statement's word count, itself included, within lowest..highest.
void Expect(const Words& words, size_t lowest, size_t highest) {
    if (words.size() >= lowest && words.size() <= highest)
        return;
    // The limits include the statement's own word, the message does not: limits 3 and 5 read
    // "takes 2 to 4 values".
    const std::string count =
        std::to_string(lowest - 1) + (lowest == highest ? "" : " to " + std::to_string(highest - 1));
    throw LineError("\"" + words[0] + "\" takes " + count + (highest == 2 ? " value" : " values"));
}

// The position in the table is the value stored in the record, so the order of the words must not
// change. An empty entry keeps a number occupied that no word can select.
int32_t Word(const std::string& word, const std::vector<std::string>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i].empty() && word == table[i])
            return static_cast<int32_t>(i);
    throw LineError("\"" + word + "\" is not one of the words this setting takes");
}

// A file name written into the output folder and looked up by the game as it stands.
std::string FileName(const std::string& word) {
    // Without separators or the two dot names, the word can't lead into another folder.
    if (word.find_first_of("/\\") != std::string::npos || word == "." || word == "..")
        throw LineError("a file name may not hold / or \\");
    return word;
}

// A text of the record (name, unit type) in Shift-JIS, at most 19 bytes and a terminator.
void SetText(char (&field)[YFQmUnitParam::kNameSize], const std::string& utf8) {
    std::string sjis;
    if (!yf::platform::TryUtf8ToSjis(utf8, sjis))
        throw LineError("\"" + utf8 + "\" has characters Shift-JIS does not hold");
    // Equal length is refused as well, which leaves one byte for the terminator. Kanji take two
    // bytes each: nine of them (18 bytes) fit, ten don't.
    if (sjis.size() >= sizeof(field))
        throw LineError("\"" + utf8 + "\" is longer than 19 bytes in Shift-JIS");
    // Clearing the whole field first ends the text with a zero and removes what is left of a
    // longer text set by an earlier line.
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, sjis.data(), sjis.size());
}

// Joins the words after the key with single spaces, so a text may contain blanks, but a run of
// them shrinks to one and a # can't be part of it.
std::string Rest(const Words& words) {
    std::string text;
    for (size_t i = 1; i < words.size(); ++i)
        text += (i > 1 ? " " : "") + words[i];
    return text;
}

// Values within the caps that the game's own setters keep (HP and max HP 500, stats 80 ...).
void SetStat(int16_t& base, int16_t& current, const Words& words, int32_t highest) {
    Expect(words, 2, 2);
    // Base and current value are set together, so a unit described with "hp 40" starts with 40 of
    // 40.
    base = current = static_cast<int16_t>(Number(words[1], 0, highest));
}

// Applies one setting to the record of the open unit block. Settings may come in any order, and a
// single value given twice keeps the later one. The words "unit", "set" and "map" never arrive
// here because the caller takes them as block openers.
void ParseUnitLine(const Words& words, YFQmUnitParam& u) {
    const std::string& key = words[0];
    if (key == "name" || key == "type") {
        if (words.size() < 2)
            throw LineError("\"" + key + "\" takes a text");
        SetText(key == "name" ? u.m_name : u.m_unitType, Rest(words));
    } else if (key == "side") {
        Expect(words, 2, 2);
        // Stored by position: enemy is 0, ally is 1.
        u.m_side = static_cast<uint8_t>(Word(words[1], {"enemy", "ally"}));
    } else if (key == "hp") {
        SetStat(u.m_maxHp, u.m_hp, words, yf::unit_limits::kHp);
    } else if (key == "mp") {
        SetStat(u.m_maxMp, u.m_mp, words, yf::unit_limits::kMaxMp);
    } else if (key == "str") {
        SetStat(u.m_baseStr, u.m_str, words, yf::unit_limits::kStat);
    } else if (key == "def") {
        SetStat(u.m_baseDef, u.m_def, words, yf::unit_limits::kStat);
    } else if (key == "agl") {
        SetStat(u.m_baseAgl, u.m_agl, words, yf::unit_limits::kStat);
    } else if (key == "mag") {
        SetStat(u.m_baseMag, u.m_mag, words, yf::unit_limits::kStat);
    } else if (key == "mov") {
        SetStat(u.m_baseMov, u.m_mov, words, yf::unit_limits::kMov);
    } else if (key == "comlv") {
        SetStat(u.m_baseComLv, u.m_comLv, words, yf::unit_limits::kComLv);
    } else if (key == "attribute") {
        Expect(words, 2, 2);
        u.m_baseAttribute = u.m_attribute = static_cast<int16_t>(
            Word(words[1], {"none", "light", "fire", "wind", "ground", "water", "dark"}));
    } else if (key == "class") {
        Expect(words, 2, 2);
        // The empty third entry keeps 2 out of reach, so knight is stored as 3 and dragon as 4.
        u.m_class = static_cast<int16_t>(Word(words[1], {"soldier", "gunner", "", "knight", "dragon"}));
    } else if (key == "weaponkind") {
        Expect(words, 2, 2);
        u.m_weaponKind =
            static_cast<int16_t>(Word(words[1], {"none", "sword", "katana", "axe", "gun", "rod"}));
    } else if (key == "weapon" || key == "armor" || key == "accessory" || key == "jewel") {
        Expect(words, 2, 2);
        // A number within its table.
        const int32_t size = key == "weapon"      ? yf::unit_limits::kWeapons
                             : key == "armor"     ? yf::unit_limits::kArmours
                             : key == "accessory" ? yf::unit_limits::kAccessories
                                                  : yf::unit_limits::kJewels;
        // The sizes are entry counts, so the last valid number is one less.
        const int16_t value = static_cast<int16_t>(Number(words[1], 0, size - 1));
        (key == "weapon"      ? u.m_weapon
         : key == "armor"     ? u.m_armor
         : key == "accessory" ? u.m_accessory
                              : u.m_jewel) = value;
    } else if (key == "skills") {
        // One to five numbers; the word limit keeps the index below from passing 4. Slots beyond
        // the given numbers keep what they had.
        Expect(words, 2, 6);
        for (size_t i = 1; i < words.size(); ++i)
            u.m_skills[i - 1] = static_cast<int16_t>(Number(words[i], 0, 16));
    } else if (key == "spells") {
        // One to ten numbers, each from 1 to 19; unlike for skills, 0 is refused. Giving spells
        // also sets the flag that "magic" sets, so no separate "magic" line is needed.
        Expect(words, 2, 11);
        for (size_t i = 1; i < words.size(); ++i)
            u.m_spells[i - 1] = static_cast<int16_t>(Number(words[i], 1, 19));
        u.m_magicCapable = 1;
    } else if (key == "large" || key == "magic" || key == "laststand") {
        // These are bare switches: the word alone sets the flag to 1, and a value after it is an
        // error.
        Expect(words, 1, 1);
        (key == "large" ? u.m_large : key == "magic" ? u.m_magicCapable : u.m_lastStand) = 1;
    } else if (key == "exp") {
        Expect(words, 2, 2);
        u.m_expValue = static_cast<int16_t>(Number(words[1], 0, 9999));
    } else if (key == "drop") {
        Expect(words, 3, 3);
        // The item comes first, then the chance: "drop 12 30" stores item 12 with chance 30.
        u.m_dropItem = static_cast<int16_t>(Number(words[1], 0, 127));
        u.m_dropChance = static_cast<int16_t>(Number(words[2], 0, 100));
    } else if (key == "behaviour") {
        Expect(words, 2, 2);
        u.m_behaviour = static_cast<int16_t>(Number(words[1], 0, 99));
    } else if (key == "favoured") {
        Expect(words, 2, 2);
        u.m_favouredStat = static_cast<int16_t>(Word(words[1], {"str", "def", "agl", "mag"}));
    } else if (key == "poison") {
        Expect(words, 2, 2);
        u.m_poisonDamage = static_cast<int16_t>(Number(words[1], 0, 999));
    } else {
        throw LineError("\"" + key + "\" is no setting of a unit");
    }
}

// Maps a row's character to the terrain number kept in the map. A # could not serve as terrain,
// because Split cuts the line there.
int16_t TerrainOf(char c) {
    switch (c) {
    case '.':
        return 0;
    case '~':
        return 1;
    case '^':
        return 2;
    case 'X':
        return 3;
    default:
        throw LineError(std::string("'") + c + "' is no terrain (. ~ ^ X)");
    }
}

// Applies one setting to the newest map. Coordinates run from 0 to 31, and cells that no line
// mentions keep the value the map entry was created with.
void ParseMapLine(const Words& words, BattleMapFile& map) {
    const std::string& key = words[0];
    constexpr int32_t last = YFQmBattleMapGrid::kSize - 1;
    if (key == "row") {
        Expect(words, 3, 3);
        const int32_t y = Number(words[1], 0, last);
        // Checked before the loop, which reads one character for each x without looking at the
        // length again.
        if (words[2].size() != YFQmBattleMapGrid::kSize)
            throw LineError("a row has 32 cells");
        for (int32_t x = 0; x <= last; ++x)
            map.terrain[static_cast<size_t>(YFQmBattleMapGrid::Index(x, y))] =
                TerrainOf(words[2][static_cast<size_t>(x)]);
    } else if (key == "escape") {
        Expect(words, 3, 5);
        // Expect lets two to four values through, but three would be a corner and a half.
        if (words.size() == 4)
            throw LineError("\"escape\" takes a cell or two corners");
        const int32_t x0 = Number(words[1], 0, last), y0 = Number(words[2], 0, last);
        // The second corner may not lie before the first, as its lower bound is x0 or y0. Both
        // corners are included: "escape 0 30 31 31" marks 64 cells. With one cell given, the
        // rectangle shrinks to that cell, and several lines add up.
        const int32_t x1 = words.size() == 5 ? Number(words[3], x0, last) : x0;
        const int32_t y1 = words.size() == 5 ? Number(words[4], y0, last) : y0;
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y)
                map.escape[static_cast<size_t>(YFQmBattleMapGrid::Index(x, y))] = 1;
    } else if (key == "start") {
        Expect(words, 4, 4);
        const size_t slot = static_cast<size_t>(Number(words[1], 0, YFQmBattleMapGrid::kUnitCount - 1));
        // Each slot takes two neighbouring entries, x then y: slot 5 fills entries 10 and 11.
        map.starts[slot * 2] = static_cast<int16_t>(Number(words[2], 0, last));
        map.starts[slot * 2 + 1] = static_cast<int16_t>(Number(words[3], 0, last));
    } else {
        throw LineError("\"" + key + "\" is no setting of a map");
    }
}

} // namespace

// Returns false with a message in error, which may be null, and leaves out untouched; out itself
// must not be null. On success error is not written.
bool ParseBattleDescription(const std::string& text, BattleDescription* out, std::string* error) {
    BattleDescription result;
    std::map<std::string, YFQmUnitParam> units; // declared so far, for the sets
    enum class Block { None, Unit, Set, Map } block = Block::None;
    std::istringstream lines(text);
    int lineNumber = 0;
    // Stores a copy of the finished unit under its file name for later sets. When two units share
    // a name, sets that follow the second get the second.
    auto finishUnit = [&] {
        if (block == Block::Unit)
            units[result.units.back().file] = result.units.back().record;
    };
    try {
        for (std::string line; std::getline(lines, line);) {
            // Counted before blank lines are skipped, so the number in a message matches the line
            // in the text.
            ++lineNumber;
            const Words words = Split(line);
            if (words.empty())
                continue;
            const std::string& key = words[0];
            if (key == "unit" || key == "set" || key == "map") {
                Expect(words, 2, 2);
                // Must run before a new entry is added: it reads units.back(), which would then be
                // the new, still empty unit.
                finishUnit();
                const std::string file = FileName(words[1]);
                if (key == "unit") {
                    block = Block::Unit;
                    result.units.push_back({file, {}});
                    // Every unit of a file is alive and takes part in the battle.
                    result.units.back().record.m_alive = 1;
                    // Set here, not by a statement; the slots of a set get both flags through the
                    // copied record.
                    result.units.back().record.m_onField = 1;
                } else if (key == "set") {
                    block = Block::Set;
                    result.sets.push_back({file, {}});
                } else {
                    block = Block::Map;
                    result.maps.push_back({file, {}, {}, {}});
                }
            } else if (block == Block::Unit) {
                ParseUnitLine(words, result.units.back().record);
            } else if (block == Block::Set && key == "cell") {
                // An empty slot with only its start cell: a unit set keeps the player's slots empty.
                Expect(words, 4, 4);
                const int32_t slot = Number(words[1], 0, YFQmBattleMapGrid::kUnitCount - 1);
                // Only the position fields are written, so a "cell" line after a "slot" line for
                // the same slot merely moves that unit.
                YFQmUnitParam& record = result.sets.back().slots[static_cast<size_t>(slot)];
                record.m_startX = record.m_x =
                    static_cast<int16_t>(Number(words[2], 0, YFQmBattleMapGrid::kSize - 1));
                record.m_startY = record.m_y =
                    static_cast<int16_t>(Number(words[3], 0, YFQmBattleMapGrid::kSize - 1));
            } else if (block == Block::Set) {
                if (key != "slot")
                    throw LineError("\"" + key + "\" is no setting of a unit set");
                Expect(words, 5, 5);
                const int32_t slot = Number(words[1], 0, YFQmBattleMapGrid::kUnitCount - 1);
                // Only units whose block has already ended are found, so a set can't name one
                // declared further down.
                const auto unit = units.find(words[2]);
                if (unit == units.end())
                    throw LineError("no unit \"" + words[2] + "\" is declared above");
                YFQmUnitParam& record = result.sets.back().slots[static_cast<size_t>(slot)];
                // The whole record is replaced, so this has to come before the commander and the
                // position are filled in. It is a copy: the same unit can stand in several slots,
                // each with its own place.
                record = unit->second;
                // Slots form groups of three led by their first one: slots 6, 7 and 8 all get
                // commander 6.
                record.m_commander = static_cast<int16_t>(slot - slot % 3);
                record.m_startX = record.m_x =
                    static_cast<int16_t>(Number(words[3], 0, YFQmBattleMapGrid::kSize - 1));
                record.m_startY = record.m_y =
                    static_cast<int16_t>(Number(words[4], 0, YFQmBattleMapGrid::kSize - 1));
            } else if (block == Block::Map) {
                ParseMapLine(words, result.maps.back());
            } else {
                throw LineError("\"" + key + "\" comes before any unit, set or map");
            }
        }
        finishUnit();
    } catch (const LineError& e) {
        // Just LineError is handled here; another exception, such as a failed allocation, passes
        // on to the caller.
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + e.what();
        return false;
    }
    // Reached by a text of only blank lines and comments; no single line is to blame, so the
    // message has no number.
    if (result.units.empty() && result.sets.empty() && result.maps.empty()) {
        if (error)
            *error = "describes no unit, set or map";
        return false;
    }
    *out = std::move(result);
    return true;
}

} // namespace datakit
