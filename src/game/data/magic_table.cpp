// The spell table's content: names as Shift-JIS bytes with their text in a comment.
#include "game/data/magic_table.h"

#include <cstring>

namespace {

// One row of the table below. A row's position is its spell number, so inserting or moving rows
// renumbers spells for every caller of Get.
struct SpellRow {
    const char* name;
    // The rows are filled by position, so this order must match the columns; swapping two of them
    // still compiles. A missing row would have a null name, which Fill's strncpy cannot take.
    int32_t power, cost, effect, shape, range, area, attribute, extraAilment;
};

// clang-format off
const SpellRow kSpells[YFQmMagicTable::kSpellCount] = {
    {"-----", 5, 1, 0, 0, 5, 0, 0, 0},
    {"\x83\x74\x83\x40\x83\x43\x83\x41", 5, 1, 0, 0, 5, 0, 2, 0}, // ファイア
    {"\x83\x74\x83\x40\x83\x43\x83\x41\x83\x7B\x81\x5B\x83\x8B", 0, 3, 0, 0, 5, 1, 2, 0}, // ファイアボール
    {"\x83\x74\x83\x8C\x83\x43\x83\x80\x83\x58\x83\x67\x81\x5B\x83\x80", 0, 5, 0, 0, 5, 2, 2, 5}, // フレイムストーム
    {"\x83\x45\x83\x43\x83\x93\x83\x68", 5, 2, 0, 0, 5, 0, 3, 7}, // ウインド
    {"\x83\x5C\x83\x6A\x83\x62\x83\x4E\x83\x75\x81\x5B\x83\x80", 3, 3, 0, 2, 5, 0, 3, 0}, // ソニックブーム
    {"\x83\x67\x83\x8B\x83\x6C\x81\x5B\x83\x68", 0, 5, 0, 3, 3, 3, 3, 7}, // トルネード
    {"\x83\x71\x81\x5B\x83\x8B", 10, 2, 1, 6, 5, 0, 5, 0}, // ヒール
    {"\x83\x58\x83\x8A\x81\x5B\x83\x76", 0, 2, 0, 0, 5, 0, 5, 3}, // スリープ
    {"\x83\x71\x81\x5B\x83\x8B\x83\x49\x81\x5B\x83\x8B", 5, 4, 1, 1, 5, 2, 5, 0}, // ヒールオール
    {"\x83\x4C\x83\x85\x83\x41", 0, 1, 4, 6, 5, 0, 4, 0}, // キュア
    {"\x83\x58\x83\x67\x81\x5B\x83\x93", 3, 3, 0, 0, 5, 1, 4, 0}, // ストーン
    {"\x83\x76\x83\x8D\x83\x65\x83\x4E\x83\x67", 1, 3, 7, 1, 5, 0, 4, 0}, // プロテクト
    {"\x83\x60\x83\x83\x81\x5B\x83\x80", 1, 2, 6, 0, 5, 0, 1, 0}, // チャーム
    {"\x83\x6F\x83\x8A\x83\x41", 1, 2, 8, 1, 5, 0, 1, 0}, // バリア
    {"\x83\x7A\x81\x5B\x83\x8A\x81\x5B", 15, 4, 0, 0, 5, 0, 1, 0}, // ホーリー
    {"\x83\x66\x83\x58", 0, 3, 9, 0, 5, 0, 6, 0}, // デス
    {"\x83\x68\x83\x8C\x83\x43\x83\x93", 2, 4, 1, 1, 1, 0, 6, 2}, // ドレイン
    {"\x83\x5F\x81\x5B\x83\x4E\x83\x6C\x83\x58", 0, 5, 0, 0, 5, 3, 6, 2}, // ダークネス
    // More MP than any unit holds: never castable.
    {"\x83\x81\x83\x65\x83\x49", 19, 19, 0, 2, 5, 2, 0, 0}, // メテオ
};
// clang-format on

} // namespace

YFQmMagicTable::YFQmMagicTable() {
    // Before Fill runs, Get still returns records for valid numbers, but with empty names and zero
    // values.
    std::memset(m_records, 0, sizeof(m_records));
}

void YFQmMagicTable::Fill() {
    for (int i = 0; i < kSpellCount; ++i) {
        const SpellRow& row = kSpells[i];
        YFQmMagicInfo& r = m_records[i];
        // The clearing also ends the name: strncpy below writes at most kNameSize - 1 bytes and
        // adds no terminator to a longer one.
        std::memset(&r, 0, sizeof(r));
        r.m_number = i;
        std::strncpy(r.m_name, row.name, YFQmMagicInfo::kNameSize - 1);
        r.m_power = row.power;
        r.m_cost = row.cost;
        r.m_effect = row.effect;
        r.m_shape = row.shape;
        r.m_range = row.range;
        r.m_area = row.area;
        r.m_attribute = row.attribute;
        r.m_extraAilment = row.extraAilment;
    }
}

const YFQmMagicInfo* YFQmMagicTable::Get(int spell) const {
    // Callers must check for null. Spell 0 is in range and gives the "-----" record. The pointer
    // leads into this table, so it lives only as long as the table.
    return (spell >= 0 && spell < kSpellCount) ? &m_records[spell] : nullptr;
}
