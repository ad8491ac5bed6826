/*
 * Keeps the reserve as a map from soldier id to a counted entry. Add and Take change a count by
 * one and create or erase the entry as needed. Serialize handles the id twice, as the map key and
 * again inside the entry, so both sides of the format must keep both.
 */
#include "game/data/soldier_stock.h"

#include <iterator>

int32_t YFQmSoldierStockEntry::Serialize(YFBinaryArchive& archive) {
    archive.SerializeString(&m_soldierId, kArchiveMaxString);
    archive.SerializeInt(&m_count);
    return 1;
}

std::string YFQmSoldierStock::GetIdAt(int32_t position) const {
    if (position < 0 || position >= GetKindCount())
        return {};
    // Map iterators move one step at a time, so finding a position walks from the start.
    return std::next(m_entries.begin(), position)->first;
}

int32_t YFQmSoldierStock::GetCount(const std::string& id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? 0 : it->second.m_count;
}

void YFQmSoldierStock::Add(const std::string& id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        m_entries.emplace(id, YFQmSoldierStockEntry(id, 1));
    else if (it->second.m_count < kMaxCount)
        ++it->second.m_count;
}

int32_t YFQmSoldierStock::Take(const std::string& id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return -1;
    // Taking the last soldier erases the entry, so no kind stays listed at 0.
    if (it->second.m_count > 1)
        --it->second.m_count;
    else
        m_entries.erase(it);
    return 1;
}

int32_t YFQmSoldierStock::Serialize(YFBinaryArchive& archive) {
    if (archive.IsStoring()) {
        int32_t count = GetKindCount();
        archive.SerializeInt(&count);
        for (auto& [key, entry] : m_entries) {
            // Map keys are const, so the archive is given a copy to point at.
            std::string name = key;
            archive.SerializeString(&name, kArchiveMaxString);
            entry.Serialize(archive);
        }
        return 1;
    }
    std::map<std::string, YFQmSoldierStockEntry> loaded;
    int32_t count = 0;
    archive.SerializeInt(&count);
    for (int32_t i = 0; i < count; ++i) {
        std::string key;
        archive.SerializeString(&key, kArchiveMaxString);
        YFQmSoldierStockEntry entry;
        entry.Serialize(archive);
        loaded[key] = std::move(entry);
    }
    m_entries = std::move(loaded);
    return 1;
}
