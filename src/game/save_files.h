#pragma once
#include <cstdint>

#include "io/scramble_keys.h"

namespace yf {

// The one start key of the scrambled streams for the save files and "system.dat", writing and
// reading alike. Files are readable only with the key they were written with: never change it.
constexpr uint32_t kSaveDataStartKey = kSaveFileStartKey;

// The system settings file, relative to the game folder.
inline constexpr const char* kSystemFileName = "system.dat";

} // namespace yf

// The header of a save file: the time of saving and two game flags the save list shows.
struct YFQmSaveHeader {
    int32_t m_year = 0;      // four digits
    int32_t m_month = 0;     // 1..12
    int32_t m_day = 0;       // 1..31
    int32_t m_hour = 0;      // 0..23
    int32_t m_minute = 0;    // 0..59
    int32_t m_scenario = 0;  // game int flag "scenario"
    int32_t m_heroine = 0;   // game int flag "heroine"
    int32_t m_reserved1 = 0; // always 0
    int32_t m_reserved2 = 0; // always 0

    // Fills the first seven fields: the local time now (seconds are not kept) and the flags
    // "scenario" and "heroine" of the flag store, 0 when absent.
    void Fill();
};

// Writes the system flags to "system.dat", scrambled. The file is replaced as a whole: a failed
// write leaves the previous file intact. 1 written; -1 when the file cannot be created or writing
// failed (both noted in the debug log).
int32_t WriteSystemFile();
// Replaces the system flags with those of "system.dat" read through the scrambled stream. 1
// loaded; -1 when the file cannot be opened or reading failed. A failed read is not undone: the
// map being read keeps what was read so far.
int32_t LoadSystemFile();
// The same through the plain stream, for a file written without scrambling.
int32_t LoadSystemFilePlain();
