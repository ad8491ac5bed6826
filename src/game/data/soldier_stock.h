#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "io/binary_archive.h"

// One kind of soldier in reserve: its id and how many the player has (1..99 while it exists).
class YFQmSoldierStockEntry : public YFSerializable {
public:
    YFQmSoldierStockEntry() = default;
    YFQmSoldierStockEntry(std::string id, int32_t count) : m_soldierId(std::move(id)), m_count(count) {}

    // The id (read up to 65535 bytes), then the count; 1.
    int32_t Serialize(YFBinaryArchive& archive) override;

    std::string m_soldierId;
    int32_t m_count = 0;
};

// The player's soldiers in reserve, by soldier id in ascending byte order (an id that begins a
// longer one comes first). Saved as the last block of a save file: the id count, then for each id
// its key, the entry's own id and the count; the block has no tag.
class YFQmSoldierStock : public YFSerializable {
public:
    static constexpr int32_t kMaxCount = 99;

    int32_t GetKindCount() const { return static_cast<int32_t>(m_entries.size()); }
    // The id at position i in key order; empty outside 0..GetKindCount()-1.
    std::string GetIdAt(int32_t position) const;
    // The count of the id, 0 when absent.
    int32_t GetCount(const std::string& id) const;
    // One more of the id (a new id starts at 1); at 99 nothing changes.
    void Add(const std::string& id);
    // One fewer of the id, removing it at 0: 1; -1 for an absent id.
    int32_t Take(const std::string& id);
    void Clear() { m_entries.clear(); }

    // Writes or reads the block by the archive's direction; 1. Reading replaces the stock only
    // once the whole block has been read: a short block throws the archive's YFFileException and
    // leaves the stock as it was.
    int32_t Serialize(YFBinaryArchive& archive) override;

private:
    std::map<std::string, YFQmSoldierStockEntry> m_entries;
};
