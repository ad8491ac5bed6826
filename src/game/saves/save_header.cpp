/*
 * Stamps a save header with the local time and two game flags.
 */
#include <ctime>

#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"

void YFQmSaveHeader::Fill() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900: 124 becomes 2024.
    m_year = local.tm_year + 1900;
    m_month = local.tm_mon + 1;
    m_day = local.tm_mday;
    m_hour = local.tm_hour;
    m_minute = local.tm_min;

    const YFQmFlagStore& flags = YFQmFlagStore::Instance();
    // An absent flag leaves the target untouched, hence the zero first.
    m_scenario = 0;
    flags.GetGameInt("scenario", &m_scenario);
    m_heroine = 0;
    flags.GetGameInt("heroine", &m_heroine);
}
