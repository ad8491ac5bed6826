// The technique table's content: names as Shift-JIS bytes with their text in a comment.
#include "game/data/special_table.h"

#include <cstring>

namespace {

// Rows are filled by position, so the order of these fields must match the columns. Row 10 reads
// as cost 5, attribute 3, 30 agility required and flag 1.
struct SpecialRow {
    // Index into m_records, so kSpecialCount must stay above the largest number, 30. Gaps are
    // allowed: 0 and 19 have no row.
    int number;
    const char* name;
    int32_t cost, attribute, str, agl, mag, def;
    uint8_t flag;
};

// Requirements of 99 exceed the stat cap: no commander meets them.
// clang-format off
const SpecialRow kSpecials[] = {
    {1, "\x8B\x7A\x8C\x8C\x8E\x61", 5, 6, 25, 0, 0, 0, 1}, // 吸血斬
    {2, "\x88\xC3\x8D\x95\x8C\x95", 6, 6, 99, 99, 99, 0, 1}, // 暗黒剣
    {3, "\x93\xC5\x96\xB6\x8E\x61", 5, 6, 40, 0, 0, 0, 0}, // 毒霧斬
    {4, "\x91\x4D\x8C\xF5\x93\xCB", 5, 1, 0, 25, 0, 0, 1}, // 閃光突
    {5, "\x90\xB9\x8C\xF5\x90\x77", 6, 1, 99, 99, 99, 0, 1}, // 聖光陣
    {6, "\x8C\xF5\x97\x83\x8E\x61", 5, 1, 0, 40, 0, 0, 0}, // 光翼斬
    {7, "\x90\x85\x97\xAC\x94\x67", 5, 5, 0, 0, 30, 0, 0}, // 水流波
    {8, "\x91\xE5\x8A\x43\x9A\x82", 6, 5, 99, 99, 99, 0, 0}, // 大海嘯
    {9, "\x96\xB0\x82\xE8\x82\xCC\x96\xB6", 5, 5, 0, 0, 40, 0, 0}, // 眠りの霧
    {10, "\x8E\xBE\x95\x97\x8E\x61", 5, 3, 0, 30, 0, 0, 1}, // 疾風斬
    {11, "\x90\x5E\x8B\xF3\x94\x67", 6, 3, 99, 99, 99, 0, 1}, // 真空波
    {12, "\x97\xF3\x95\x97\x8C\x95", 5, 3, 0, 40, 0, 0, 1}, // 烈風剣
    {13, "\x94\x9A\x89\x8A\x90\x77", 5, 2, 0, 0, 30, 0, 0}, // 爆炎陣
    {14, "\x8D\x67\x98\x40", 6, 2, 99, 99, 99, 0, 0}, // 紅蓮
    {15, "\x89\x8A\x82\xCC\x8B\x46\x82\xE8", 5, 2, 0, 0, 40, 0, 0}, // 炎の祈り
    {16, "\x91\xE5\x92\x6E\x82\xCC\x96\xFC\x82\xB5", 5, 4, 0, 0, 0, 30, 1}, // 大地の癒し
    {17, "\x92\x6E\x97\xF4\x8E\x61", 6, 4, 99, 99, 30, 0, 0}, // 地裂斬
    {18, "\x91\xE5\x92\x6E\x82\xCC\x89\xC1\x8C\xEC", 5, 4, 0, 0, 0, 40, 0}, // 大地の加護
    {20, "\x89\xCE\x89\x8A\x82\xCC\x91\xA7", 2, 2, 0, 0, 0, 0, 1}, // 火炎の息
    {21, "\x8E\xBE\x95\x97\x82\xCC\x91\xA7", 2, 3, 0, 0, 0, 0, 1}, // 疾風の息
    {22, "\x8C\xF5\x82\xCC\x91\xA7", 2, 1, 0, 0, 0, 0, 1}, // 光の息
    {23, "\x88\xC5\x82\xCC\x91\xA7", 2, 6, 0, 0, 0, 0, 1}, // 闇の息
    {24, "\x97\x64\x8F\x70", 5, 2, 0, 0, 0, 0, 1}, // 妖術
    {25, "\x8E\x71\x8E\xE7\x89\xCC", 5, 5, 0, 0, 0, 0, 1}, // 子守歌
    {26, "\x8A\xE2\x8D\xD3\x82\xAB", 5, 4, 0, 0, 0, 0, 0}, // 岩砕き
    {27, "\x8D\x84\x8C\x95", 5, 0, 0, 0, 0, 0, 1}, // 剛剣
    {28, "\x93\xCB\x90\x69", 5, 0, 0, 0, 0, 0, 1}, // 突進
    {29, "\x96\x82\x97\xB3\x82\xCC\x99\xF4\x9A\x4B", 5, 0, 0, 0, 0, 0, 1}, // 魔竜の咆哮
    {30, "\x97\x6C\x8E\x71\x8C\xA9", 1, 0, 0, 0, 0, 0, 0}, // 様子見
};
// clang-format on

} // namespace

YFQmSpecialTable::YFQmSpecialTable() {
    // Get already returns records before Fill has run, but they are all zero and have an empty
    // name.
    std::memset(m_records, 0, sizeof(m_records));
}

void YFQmSpecialTable::Fill() {
    // The first pass resets each slot and gives it a placeholder name. Numbers without a row, such
    // as 0 and 19, keep "-----" and m_number 0, and a repeated Fill leaves nothing of the old
    // content.
    for (YFQmSpecialInfo& r : m_records) {
        std::memset(&r, 0, sizeof(r));
        std::strcpy(r.m_name, "-----");
    }
    for (const SpecialRow& row : kSpecials) {
        YFQmSpecialInfo& r = m_records[row.number];
        r.m_number = row.number;
        // Removes the placeholder. The strncpy that follows gets one byte less than the buffer, so
        // the last byte stays 0 and the name is terminated even if it is cut.
        std::memset(r.m_name, 0, sizeof(r.m_name));
        std::strncpy(r.m_name, row.name, YFQmSpecialInfo::kNameSize - 1);
        r.m_cost = row.cost;
        r.m_attribute = row.attribute;
        r.m_strRequired = row.str;
        r.m_aglRequired = row.agl;
        r.m_magRequired = row.mag;
        r.m_defRequired = row.def;
        r.m_flag = row.flag;
    }
}

// Null means only that the number is out of range. A number without a row gives its placeholder
// record, which a caller can tell by m_number 0.
const YFQmSpecialInfo* YFQmSpecialTable::Get(int technique) const {
    return (technique >= 0 && technique < kSpecialCount) ? &m_records[technique] : nullptr;
}
