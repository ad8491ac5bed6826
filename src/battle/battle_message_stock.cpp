/*
 * Collects the battle event messages of the current action, filters them by mask and unit, and
 * turns them into Shift-JIS text. Append adds at the end, while the queries and first-value
 * lookups scan from the front, so arrival order decides what they return. Matches alone ties a
 * code to its mask bit, and both kinds of lookup go through it. The text functions are static and
 * need just the message, not the stock.
 */
#include "battle/battle_message_stock.h"

#include <array>

#include "game/rules/battle_field.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

// The line of each code 0..27 that has one; empty where the code has none.
const std::array<const char*, 28> kLines = {
    "無し",
    "%dポイント回復しました。",
    "眠りました。",
    "毒を受けました。",
    "恐怖しました。",
    "混乱しました。",
    "魅了されました。",
    "レベルアップしました。",
    "%dポイントのダメージを受けました。",
    "死亡しました。",
    "敵全滅",
    "味方指揮官死亡",
    "敵のキーマン死亡",
    "攻撃を回避しました。",
    "全回復",
    "アイテムゲット",
    "魔法に抵抗しました。",
    "脱出成功",
    "",
    "",
    "",
    "",
    "眠りから覚めました。",
    "毒が抜けました。",
    "恐怖が消えました。",
    "混乱から覚めました。",
    "魅了から覚めました。",
    "健康になりました。",
};

} // namespace

void YFQmBattleMessageStock::Append(int32_t code, int32_t unit, int32_t value) {
    m_messages.push_back({code, unit, value});
}

// Just the low 16 bits count, so a mask of -1 becomes 0xFFFF and contains kMaskAll. Codes without
// a group, such as 0, 14 and 18 to 21, match through kMaskAll alone.
bool YFQmBattleMessageStock::Matches(int32_t code, int32_t mask) {
    const int32_t bits = mask & 0xFFFF;
    if (bits & kMaskAll)
        return true;
    switch (code) {
    case 8:
        return bits & kMaskDamage;
    case 9:
        return bits & kMaskDeath;
    case 13:
        return bits & kMaskEvaded;
    case 1:
        return bits & kMaskHeal;
    case 16:
        return bits & kMaskResisted;
    case 7:
        return bits & kMaskLevelUp;
    case 15:
        return bits & kMaskItemGained;
    case 10:
    case 11:
    case 12:
    case 17:
        return bits & kMaskBattleEnd;
    default:
        if (code >= 22 && code <= 27)
            return bits & kMaskRecoveries;
        if (code >= 2 && code <= 6)
            return bits & kMaskAilments;
        return false;
    }
}

int32_t YFQmBattleMessageStock::Query(int32_t mask, std::vector<YFQmBattleMessage>* out, bool take) {
    return QueryUnit(mask, -1, out, take);
}

// Splits the stock in one pass. A null out with take discards the matches. The result is 1 even
// when nothing matched, so callers must look at the size of *out. With codes 8, 9, 8 stocked, mask
// 0x1 and take, *out gets both 8s and the 9 stays.
int32_t YFQmBattleMessageStock::QueryUnit(int32_t mask, int32_t unit, std::vector<YFQmBattleMessage>* out,
                                          bool take) {
    // unit -1 stands for every unit (Query).
    std::vector<YFQmBattleMessage> selected, kept;
    for (const YFQmBattleMessage& message : m_messages) {
        if (Matches(message.m_code, mask) && (unit < 0 || message.m_unit == unit))
            selected.push_back(message);
        else
            kept.push_back(message);
    }
    if (take)
        m_messages = std::move(kept);
    if (out)
        *out = std::move(selected);
    return 1;
}

// Values are not summed: after damage of 30 and then 12 to one unit the result is 30. *value stays
// unwritten when nothing matches, and a negative unit is no wildcard here.
int32_t YFQmBattleMessageStock::FirstValue(int32_t mask, int32_t unit, int32_t* value) const {
    for (const YFQmBattleMessage& message : m_messages) {
        if (message.m_unit == unit && Matches(message.m_code, mask)) {
            if (value)
                *value = message.m_value;
            return 1;
        }
    }
    return kResultNotFound;
}

int32_t YFQmBattleMessageStock::GetHealPoints(int32_t unit, int32_t* value) const {
    return FirstValue(kMaskHeal, unit, value);
}

int32_t YFQmBattleMessageStock::GetDamagePoints(int32_t unit, int32_t* value) const {
    return FirstValue(kMaskDamage, unit, value);
}

int32_t YFQmBattleMessageStock::IsKilled(int32_t unit, int32_t* killed) const {
    int32_t ignored = 0;
    // Compared with 1 because the not-found result is -6, which would count as true.
    if (killed)
        *killed = FirstValue(kMaskDeath, unit, &ignored) == 1 ? 1 : 0;
    return 1;
}

std::string YFQmBattleMessageStock::GetMessageText(const YFQmBattleMessage& message) {
    std::string text;
    const int32_t code = message.m_code;
    if (code < 0 || code >= static_cast<int32_t>(kLines.size()) || !*kLines[static_cast<size_t>(code)])
        return FormatText(text, 200, Sjis("謎メッセージ(%d)").c_str(), code);
    const std::string line = Sjis(kLines[static_cast<size_t>(code)]);
    // Codes 1 and 8 are the ones whose line holds a %d; the rest need no formatting.
    if (code != 1 && code != 8)
        return line;
    // The points appear full-width.
    std::string wide;
    FormatText(text, 200, line.c_str(), message.m_value);
    return ToFullWidth(wide, text);
}

std::string YFQmBattleMessageStock::GetMessageUnitName(const YFQmBattleMessage& message,
                                                       const YFQmBattleField* field) {
    if (!field || !YFQmBattleField::ValidUnit(message.m_unit))
        return Sjis("？");
    // Zero-filled, so the result is an empty string if nothing gets written.
    char name[100] = {};
    field->GetUnitName(message.m_unit, name);
    return name;
}
