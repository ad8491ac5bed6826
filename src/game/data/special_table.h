#pragma once
#include <cstdint>

// One special technique: its cost, attribute and the stats a commander needs for it.
struct YFQmSpecialInfo {
    static constexpr int kNameSize = 32;
    int32_t m_number; // 0 marks the empty record and ends a list
    char m_name[kNameSize];
    int32_t m_cost;
    int32_t m_attribute;
    int32_t m_strRequired;
    int32_t m_aglRequired;
    int32_t m_magRequired;
    int32_t m_defRequired;
    uint8_t m_flag; // carried into the lists; no rule reads it
};

// The 31 techniques; record 0 and record 19 are empty ("-----"). Zeroed until Fill.
class YFQmSpecialTable {
public:
    static constexpr int kSpecialCount = 31;

    YFQmSpecialTable();
    void Fill();
    // The record of technique 0..30, null for another number.
    const YFQmSpecialInfo* Get(int technique) const;

private:
    YFQmSpecialInfo m_records[kSpecialCount];
};
