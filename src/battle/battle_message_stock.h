#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result_codes.h"

class YFQmBattleField;

// One message of the current action: the battle event code, the unit and a value (points for
// heal and damage, the item number of an item found).
struct YFQmBattleMessage {
    int32_t m_code = 0;
    int32_t m_unit = 0;
    int32_t m_value = 0;
};

// The messages of the current action in the order their events were queued, read through a
// 16-bit filter mask whose bits select groups of codes (0x8000, a negative mask, selects all).
class YFQmBattleMessageStock {
public:
    static constexpr int32_t kMaskDamage = 0x1;
    static constexpr int32_t kMaskDeath = 0x2;
    static constexpr int32_t kMaskEvaded = 0x4;
    static constexpr int32_t kMaskHeal = 0x8;
    static constexpr int32_t kMaskResisted = 0x10;
    static constexpr int32_t kMaskRecoveries = 0x20;
    static constexpr int32_t kMaskAilments = 0x40;
    static constexpr int32_t kMaskLevelUp = 0x80;
    static constexpr int32_t kMaskItemGained = 0x100;
    static constexpr int32_t kMaskBattleEnd = 0x200;
    static constexpr int32_t kMaskAll = 0x8000;

    void Append(int32_t code, int32_t unit, int32_t value);
    void Clear() { m_messages.clear(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_messages.size()); }

    // Replaces *out with the messages the mask selects, in stock order; with take they leave the
    // stock and the others keep their order. 1.
    int32_t Query(int32_t mask, std::vector<YFQmBattleMessage>* out, bool take);
    // The same for the messages of one unit.
    int32_t QueryUnit(int32_t mask, int32_t unit, std::vector<YFQmBattleMessage>* out, bool take);
    static bool Matches(int32_t code, int32_t mask);

    // The value of the unit's first heal (damage) message: 1, or -6 when there is none.
    int32_t GetHealPoints(int32_t unit, int32_t* value) const;
    int32_t GetDamagePoints(int32_t unit, int32_t* value) const;
    // 1, with *killed 1 when the unit has a death message, else 0.
    int32_t IsKilled(int32_t unit, int32_t* killed) const;

    // The Shift-JIS line of a message ("%dポイント回復しました。" with full-width digits ...).
    static std::string GetMessageText(const YFQmBattleMessage& message);
    // The name of the message's unit, "？" without battle field or for a unit outside 0..35.
    static std::string GetMessageUnitName(const YFQmBattleMessage& message, const YFQmBattleField* field);

private:
    int32_t FirstValue(int32_t mask, int32_t unit, int32_t* value) const;

    std::vector<YFQmBattleMessage> m_messages;
};
