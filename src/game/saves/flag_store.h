#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "game/saves/archive_value.h"

// Results of the flag store.
constexpr int32_t kFlagOk = 1;
constexpr int32_t kFlagAbsent = -6;
constexpr int32_t kFlagExists = -8;

// The named flags of the event scripts and a few screens. Game flags belong to one play-through
// and travel inside the save files; system flags belong to the installation and are the whole
// content of "system.dat". Four independent maps, each keyed by a Shift-JIS byte string
// (case-sensitive, may be empty) in ascending unsigned byte order, the order in which entries are
// written and dumped. The store holds no defaults: reading an absent flag answers -6.
// Main thread only.
class YFQmFlagStore {
public:
    // The one store of the program, empty until the scripts fill it.
    static YFQmFlagStore& Instance();

    YFQmFlagStore() = default;
    YFQmFlagStore(const YFQmFlagStore&) = delete;
    YFQmFlagStore& operator=(const YFQmFlagStore&) = delete;

    // Init: 1, or -8 when the flag exists (old value kept). Set: 1, or -6 when absent (nothing
    // created). Get: 1 with the value copied out, or -6 when absent (*value untouched).
    int32_t InitGameInt(const std::string& name, int32_t value);
    int32_t SetGameInt(const std::string& name, int32_t value);
    int32_t GetGameInt(const std::string& name, int32_t* value) const;
    bool IsGameIntExist(const std::string& name) const;
    void ClearGameInts();

    int32_t InitGameString(const std::string& name, const std::string& value);
    int32_t SetGameString(const std::string& name, const std::string& value);
    int32_t GetGameString(const std::string& name, std::string* value) const;
    bool IsGameStringExist(const std::string& name) const;
    void ClearGameStrings();

    int32_t InitSystemInt(const std::string& name, int32_t value);
    int32_t SetSystemInt(const std::string& name, int32_t value);
    int32_t GetSystemInt(const std::string& name, int32_t* value) const;
    bool IsSystemIntExist(const std::string& name) const;
    void ClearSystemInts();

    int32_t InitSystemString(const std::string& name, const std::string& value);
    int32_t SetSystemString(const std::string& name, const std::string& value);
    int32_t GetSystemString(const std::string& name, std::string* value) const;
    bool IsSystemStringExist(const std::string& name) const;
    void ClearSystemStrings();

    // The int map, then the string map, in the archive's direction; each map is an int32 count
    // and then (name, value) pairs. Loading empties a map before reading it and is not undone
    // when the archive throws: the map being read keeps what was read so far, a map not yet
    // reached keeps its content. Returns 1; failures throw the archive's YFFileException.
    int32_t SerializeGameFlags(YFBinaryArchive& archive);
    int32_t SerializeSystemFlags(YFBinaryArchive& archive);
    // Exchanges the two game flag maps with another store's: a loader reads a whole save into a
    // scratch store and swaps it in only once everything has been read.
    void SwapGameFlags(YFQmFlagStore& other) noexcept;
    // The same for the two system flag maps (the loader of "system.dat").
    void SwapSystemFlags(YFQmFlagStore& other) noexcept;

    // Append a readable listing (lines end with "\n") for the developer tools.
    void DumpGameFlags(std::string* text) const;
    void DumpSystemFlags(std::string* text) const;

private:
    // std::string compares through char_traits<char>, which orders bytes as unsigned values and
    // puts a prefix first: the order the files are written in.
    using IntMap = std::map<std::string, YFArchiveInt>;
    using StringMap = std::map<std::string, YFArchiveString>;

    IntMap m_gameInts;
    StringMap m_gameStrings;
    IntMap m_systemInts;
    StringMap m_systemStrings;
};
