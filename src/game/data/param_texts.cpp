// Enumeration texts and item stat texts: Shift-JIS bytes, each with its text in a comment.
#include "game/data/param_texts.h"

#include <cstdio>
#include <initializer_list>

#include "game/data/item_database.h"
#include "game/rules/battle_field.h"

using namespace yf::item_field;

namespace {

constexpr int kParamClass = 55;
constexpr int kParamWeapon = 60;
constexpr int kParamWeaponKind = 68;

// clang-format off
const char kOther[] = "\x82\xBB\x82\xCC\x91\xBC"; // その他

// The weather code indexes this table directly, so the order is fixed. GetWeatherText repeats the
// length 3 by hand, and yf::WeatherFromWord lists its words in the same order: "rain" gives 2,
// which shows as 降雨.
const char* const kWeatherTexts[] = {
    "\x89\xAE\x93\xE0", // 屋内
    "\x90\xB0\x93V",    // 晴天
    "\x8D~\x89J",       // 降雨
};
const char* const kTimeOfDayTexts[] = {
    "\x91\x81\x92\xA9", // 早朝
    "\x92\x8B",         // 昼
    "\x94\x96\x95\xE9", // 薄暮
    "\x96\xE9",         // 夜
};
const char* const kTerrainTexts[] = {
    "\x89\xAE\x93\xE0",     // 屋内
    "\x95\xBD\x92n",        // 平地
    "\x8Fs\x8C\xAF\x92n",   // 峻険地
};
// Attribute codes 0 to 6 index both this table and kAttributeKeys, so the two must keep the same
// order: code 1 gives 光 and "light".
const char* const kAttributeTexts[] = {
    "\x96\xB3", // 無
    "\x8C\xF5", // 光
    "\x89\xCE", // 火
    "\x95\x97", // 風
    "\x92n",    // 地
    "\x90\x85", // 水
    "\x88\xC5", // 闇
};
const char* const kAttributeKeys[] = {"noattr", "light", "fire", "wind", "ground", "water", "dark"};
const char* const kClassKeys[] = {"soldier", "gunner", "", "knight", "dragon"};
const char* const kWeaponKindKeys[] = {"", "sword", "katana", "axe", "gun", "rod"};

// Indexed by consumable number 0 to 7. Some literals are split, as in "\x83" "C", because a hex
// escape takes in every hex digit after it: joined, \x83C would be one value too large for a char.
// Keep such a split wherever a byte is followed by a character in 0-9, A-F or a-f.
const char* const kConsumableEffects[] = {
    "\x82g\x82o\x82\xF0\x82Q\x82O\x83|\x83" "C\x83\x93\x83g\x89\xF1\x95\x9C", // ＨＰを２０ポイント回復
    "\x82g\x82o\x82\xF0\x82S\x82O\x83|\x83" "C\x83\x93\x83g\x89\xF1\x95\x9C", // ＨＰを４０ポイント回復
    "\x82g\x82o\x82\xF0\x82W\x82O\x83|\x83" "C\x83\x93\x83g\x89\xF1\x95\x9C", // ＨＰを８０ポイント回復
    "\x82g\x82o\x81" "E\x83X\x83" "e\x81[\x83^\x83X\x88\xD9\x8F\xED\x82\xF0\x91S\x89\xF1\x95\x9C", // ＨＰ・ステータス異常を全回復
    "\x81u\x8D\xAC\x97\x90\x81v\x81u\x8B\xB0\x95|\x81v\x82\xF0\x89\xF1\x95\x9C", // 「混乱」「恐怖」を回復
    "\x81u\x96\xB0\x82\xE8\x81v\x81u\x96\xA3\x97\xB9\x81v\x82\xF0\x89\xF1\x95\x9C", // 「眠り」「魅了」を回復
    "\x81u\x93\xC5\x81v\x82\xF0\x89\xF1\x95\x9C", // 「毒」を回復
    "\x83X\x83" "e\x81[\x83^\x83X\x88\xD9\x8F\xED\x82\xF0\x91S\x89\xF1\x95\x9C", // ステータス異常を全回復
};

// Words added for each non-zero item field, in the order the screens list them.
struct FieldWord {
    // Item field whose non-zero value brings in the text. AppendWords copies the text as it
    // stands, while kStats in BuildAccessoryStatText uses it as a printf format.
    int field;
    const char* text;
};
const FieldWord kWeaponWords[] = {
    {kSleep, "/\x90\x87 \x96\xB0 "},                                // /睡 眠
    {kCurse, "/\x83_ \x83\x81 \x81[ \x83W "},                       // /ダ メ ー ジ
    {kCharm, "/\x96\xA3 \x97\xB9 "},                                // /魅 了
    {kAntiDragon, "/\x91\xCE \x83h \x83\x89 \x83S \x83\x93 "},      // /対 ド ラ ゴ ン
    {kRegeneration, "/\x8F\xED \x8E\x9E \x89\xF1 \x95\x9C "},       // /常 時 回 復
    {kConfusion, "/\x8D\xAC \x97\x90 "},                            // /混 乱
    {kFear, "/\x8B\xB0 \x95| "},                                    // /恐 怖
};
const FieldWord kArmorWords[] = {
    {kReflect, "/\x94\xBD \x8E\xCB "},                              // /反 射
    {kRegeneration, "/\x89\xF1 \x95\x9C "},                         // /回 復
    {kLastStand, "/\x95m \x8E\x80 \x89\xF1 \x95\x9C "},             // /瀕 死 回 復
    {kAilmentImmune, "/\x95\xCF \x89\xBB \x96\xB3 \x8C\xF8 "},      // /変 化 無 効
};
// No leading slash here, unlike the weapon and armour words, because the stat pieces of an
// accessory text carry none either.
const FieldWord kAccessoryWords[] = {
    {kConfusion, "\x8D\xAC \x97\x90 \x91\xCF \x90\xAB "},           // 混 乱 耐 性
    {kFear, "\x8B\xB0 \x95| \x91\xCF \x90\xAB "},                   // 恐 怖 耐 性
    {kSleep, "\x90\x87 \x96\xB0 \x91\xCF \x90\xAB "},               // 睡 眠 耐 性
    {kCharm, "\x96\xA3 \x97\xB9 \x91\xCF \x90\xAB "},               // 魅 了 耐 性
    {kPoison, "\x93\xC5 \x91\xCF \x90\xAB "},                       // 毒 耐 性
    {kReflect, "\x94\xBD \x8E\xCB "},                               // 反 射
    {kRegeneration, "\x8F\xED \x8E\x9E \x89\xF1 \x95\x9C "},        // 常 時 回 復
    {kLastStand, "\x95m \x8E\x80 \x89\xF1 \x95\x9C "},              // 瀕 死 回 復
    {kAilmentImmune, "\x95\xCF \x89\xBB \x96\xB3 \x8C\xF8 "},       // 変 化 無 効
    {kTeleport, "\x8Fu \x8A\xD4 \x88\xDA \x93\xAE "},               // 瞬 間 移 動
};

// clang-format on

void AppendNumber(std::string& out, const char* format, int value) {
    // The longest piece in use, "/COMLV%d" with an 11-character value, needs 17 characters and the
    // terminator; snprintf cuts anything beyond the buffer. The format must take exactly one int.
    char piece[48];
    std::snprintf(piece, sizeof(piece), format, value);
    out += piece;
}

// Fields are read through the caller's function, so one loop serves weapons, armour and
// accessories. A negative value counts as set too, and the value itself is not shown.
template <typename Table, typename Read> void AppendWords(std::string& out, const Table& words, Read read) {
    for (const FieldWord& word : words)
        if (read(word.field) != 0)
            out += word.text;
}

// Null stands both for a missing field and for a field without an item database, so callers need a
// single check.
const YFQmItemDatabase* Items(const YFQmBattleField* field) {
    return field ? field->Items() : nullptr;
}

// count must be the length of texts. The test for a negative code matters because the word lookups
// give -1 for an unknown word; that shows as その他 instead of reading before the table.
const char* TextOrOther(const char* const* texts, int count, int32_t code) {
    return code >= 0 && code < count ? texts[code] : kOther;
}

} // namespace

// 敵の全滅
const char* const YFQmParamTexts::kDefaultVictoryConditionText = "\x93G\x82\xCC\x91S\x96\xC5";

void YFQmParamTexts::GetWeatherText(int32_t weather, std::string* out) {
    *out = TextOrOther(kWeatherTexts, 3, weather);
}

void YFQmParamTexts::GetTimeOfDayText(int32_t timeOfDay, std::string* out) {
    *out = TextOrOther(kTimeOfDayTexts, 4, timeOfDay);
}

void YFQmParamTexts::GetTerrainText(int32_t terrain, std::string* out) {
    *out = TextOrOther(kTerrainTexts, 3, terrain);
}

// The last step of the attribute getters for items and units. Code 0, no attribute, is valid and
// gives 1; a rejected code leaves *out untouched.
int32_t YFQmParamTexts::ValidateAttribute(int32_t code, int32_t* out) {
    if (code < kAttributeNone || code > kAttributeDark)
        return -1;
    *out = code;
    return 1;
}

int32_t YFQmParamTexts::GetWeaponAttribute(const YFQmBattleField* field, int32_t weapon, int32_t* out) {
    const YFQmItemDatabase* items = Items(field);
    return items ? ValidateAttribute(items->GetWeaponField(weapon, kAttribute), out) : -1;
}

int32_t YFQmParamTexts::GetArmorAttribute(const YFQmBattleField* field, int32_t armour, int32_t* out) {
    const YFQmItemDatabase* items = Items(field);
    return items ? ValidateAttribute(items->GetArmorField(armour, kAttribute), out) : -1;
}

int32_t YFQmParamTexts::GetUnitWeaponAttribute(const YFQmBattleField* field, int32_t unit, int32_t* out) {
    if (!field || !YFQmBattleField::ValidUnit(unit))
        return -1;
    // The unit's record holds only the number of its weapon; the attribute comes from that item's
    // data.
    return GetWeaponAttribute(field, field->GetParam(unit, kParamWeapon), out);
}

int32_t YFQmParamTexts::GetUnitDefenceAttribute(const YFQmBattleField* field, int32_t unit, int32_t* out) {
    if (!field || !YFQmBattleField::ValidUnit(unit))
        return -1;
    // The battle field supplies this value itself, so no armour item is looked up and no item
    // database is checked here.
    return ValidateAttribute(field->GetDefenceAttribute(unit), out);
}

// Opposites are the pairs that add up to 7: light 1 and dark 6, fire 2 and water 5, wind 3 and
// ground 4. Without the range checks a pair such as 0 and 7 would pass. Renumbering the attributes
// breaks this rule.
bool YFQmParamTexts::IsOpposedAttribute(int32_t a, int32_t b) {
    return a >= kAttributeLight && a <= kAttributeDark && b >= kAttributeLight && b <= kAttributeDark &&
           a + b == 7;
}

// Two missing attributes do not count as the same: 0 and 0 gives false.
bool YFQmParamTexts::IsSameAttribute(int32_t a, int32_t b) {
    return a == b && a >= kAttributeLight && a <= kAttributeDark;
}

bool YFQmParamTexts::GetAttributeDisplayText(int32_t code, std::string* out) {
    if (code < kAttributeNone || code > kAttributeDark)
        return false;
    *out = kAttributeTexts[code];
    return true;
}

bool YFQmParamTexts::GetAttributeName(int32_t code, std::string* out) {
    if (code < kAttributeNone || code > kAttributeDark)
        return false;
    *out = kAttributeKeys[code];
    return true;
}

int32_t YFQmParamTexts::GetUnitClassName(const YFQmBattleField* field, int32_t unit, std::string* out) {
    if (!field || !YFQmBattleField::ValidUnit(unit))
        return -1;
    const int32_t unitClass = field->GetParam(unit, kParamClass);
    if (unitClass < kClassSoldier || unitClass > kClassDragon)
        return -1;
    *out = kClassKeys[unitClass];
    return 1;
}

namespace {
// Shared by two callers: one takes the kind from the unit's record, the other from the item data.
int32_t WeaponKindKey(int32_t kind, std::string* out) {
    if (kind < kWeaponKindNone || kind > kWeaponKindRod)
        return -1;
    *out = kWeaponKindKeys[kind];
    return 1;
}
} // namespace

int32_t YFQmParamTexts::GetUnitWeaponKindName(const YFQmBattleField* field, int32_t unit, std::string* out) {
    if (!field || !YFQmBattleField::ValidUnit(unit))
        return -1;
    // The kind is stored with the unit, so this needs no item database, unlike GetWeaponKindName.
    return WeaponKindKey(field->GetParam(unit, kParamWeaponKind), out);
}

int32_t YFQmParamTexts::GetWeaponKindName(const YFQmBattleField* field, int32_t weapon, std::string* out) {
    const YFQmItemDatabase* items = Items(field);
    return items ? WeaponKindKey(items->GetWeaponKind(weapon), out) : -1;
}

int32_t YFQmParamTexts::GetArmorKindName(const YFQmBattleField* field, int32_t armour, std::string* out) {
    const YFQmItemDatabase* items = Items(field);
    if (!items)
        return -1;
    switch (items->GetArmorField(armour, kArmorKind)) {
    case kArmorKindLight:
        *out = "light_armor";
        return 1;
    case kArmorKindHeavy:
        *out = "heavy_armor";
        return 1;
    default:
        return -1;
    }
}

// With range 1, strength 12, hit rate 90, critical 5 and the other fields 0, the text is
// "STR12/H90%/C5%"; with range 3 it becomes "DMG12/R3/H90%/C5%".
int32_t YFQmParamTexts::BuildWeaponStatText(const YFQmBattleField* field, int32_t weapon, std::string* out) {
    const YFQmItemDatabase* items = Items(field);
    if (!items)
        return -1;
    auto read = [&](int f) { return items->GetWeaponField(weapon, f); };
    std::string text;
    const int range = read(kRange);
    AppendNumber(text, range > 1 ? "DMG%d" : "STR%d", read(kStr));
    // Only range 1 leaves this piece out, so range 0 prints STR and then /R0.
    if (range != 1)
        AppendNumber(text, "/R%d", range);
    if (read(kMag) != 0)
        AppendNumber(text, "/MAG%d", read(kMag));
    // Hit rate and critical are printed even at 0, unlike magic and COMLV. The doubled percent
    // sign prints as one.
    AppendNumber(text, "/H%d%%", read(kHitRate));
    AppendNumber(text, "/C%d%%", read(kCritical));
    if (read(kComLv) != 0)
        AppendNumber(text, "/COMLV%d", read(kComLv));
    AppendWords(text, kWeaponWords, read);
    *out = std::move(text);
    return 1;
}

int32_t YFQmParamTexts::BuildArmorStatText(const YFQmBattleField* field, int32_t armour, std::string* out) {
    const YFQmItemDatabase* items = Items(field);
    if (!items)
        return -1;
    auto read = [&](int f) { return items->GetArmorField(armour, f); };
    std::string text;
    // Defence is printed even at 0, so the text is never empty and the later pieces can all begin
    // with a slash.
    AppendNumber(text, "DEF%d", read(kDef));
    if (read(kAgl) != 0)
        AppendNumber(text, "/AGL%d", read(kAgl));
    if (read(kComLv) != 0)
        AppendNumber(text, "/COMLV%d", read(kComLv));
    AppendWords(text, kArmorWords, read);
    *out = std::move(text);
    return 1;
}

int32_t YFQmParamTexts::BuildAccessoryStatText(const YFQmBattleField* field, int32_t accessory,
                                               std::string* out) {
    const YFQmItemDatabase* items = Items(field);
    if (!items)
        return -1;
    auto read = [&](int f) { return items->GetAccessoryField(accessory, f); };
    // The plus sign is part of the format, so 3 in kStr gives "STR+3" and -2 in kDef gives
    // "DEF+-2". Zero stats are skipped; an accessory with none of the listed fields set gives an
    // empty text and still returns 1.
    static const FieldWord kStats[] = {{kStr, "STR+%d"}, {kDef, "DEF+%d"}, {kAgl, "AGL+%d"},
                                       {kMag, "MAG+%d"}, {kMov, "MOV+%d"}, {kComLv, "COMLV+%d"}};
    std::string text;
    for (const FieldWord& stat : kStats)
        if (read(stat.field) != 0)
            AppendNumber(text, stat.text, read(stat.field));
    AppendWords(text, kAccessoryWords, read);
    *out = std::move(text);
    return 1;
}

int32_t YFQmParamTexts::GetConsumableEffectText(int32_t consumable, std::string* out) {
    // The limit is the last index of kConsumableEffects, so the two must change together.
    if (consumable < 0 || consumable > 7)
        return -1;
    *out = kConsumableEffects[consumable];
    return 1;
}

namespace yf {

namespace {
// The code is the word's position, so each list must follow the order of its stage text table. The
// match is exact and case-sensitive, and an unknown word gives -1.
int32_t IndexOfWord(std::string_view word, std::initializer_list<std::string_view> words) {
    int32_t code = 0;
    for (std::string_view w : words) {
        if (w == word)
            return code;
        ++code;
    }
    return -1;
}
} // namespace

int32_t WeatherFromWord(std::string_view word) {
    return IndexOfWord(word, {"indoor", "fine", "rain"});
}
int32_t TimeOfDayFromWord(std::string_view word) {
    // "night" gives 3, the 夜 entry of kTimeOfDayTexts.
    return IndexOfWord(word, {"morning", "daytime", "evening", "night"});
}
int32_t TerrainFromWord(std::string_view word) {
    return IndexOfWord(word, {"indoor", "plain", "steep"});
}

} // namespace yf
