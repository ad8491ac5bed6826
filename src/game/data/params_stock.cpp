/*
 * Saves and loads the party. The stock handles a tag, a count and then a name and an entry per
 * commander, and each entry handles its own tag, record, kind lists and texts. The archive's
 * direction decides whether an entry's calls write or read, so their order is the file layout. A
 * load fills a separate list and swaps it in at the end.
 */
#include "game/data/params_stock.h"

#include <cstring>

namespace {

// count starts as the current list size, which is what storing writes; when loading, the stored
// number overwrites it and the old kinds are dropped.
void SerializeKinds(YFBinaryArchive& archive, std::vector<YFArchiveInt>* kinds) {
    int32_t count = static_cast<int32_t>(kinds->size());
    archive.SerializeInt(&count);
    if (archive.IsStoring()) {
        for (YFArchiveInt& kind : *kinds)
            kind.Serialize(archive);
        return;
    }
    kinds->clear();
    for (int32_t i = 0; i < count; ++i) {
        YFArchiveInt kind;
        kind.Serialize(archive);
        kinds->push_back(kind);
    }
}

} // namespace

YFQmParamsStockEntry::YFQmParamsStockEntry() {
    std::memset(&m_record, 0, sizeof(m_record));
}

int32_t YFQmParamsStockEntry::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("QMPARAM");
    // The record travels as raw bytes, so a change to the size or layout of YFQmUnitParam changes
    // the saved format.
    archive.SerializeBytes(&m_record, static_cast<int32_t>(sizeof(m_record)));
    SerializeKinds(archive, &m_weaponKinds);
    SerializeKinds(archive, &m_armorKinds);
    archive.SerializeString(&m_className, kArchiveMaxString);
    archive.SerializeString(&m_faceTexture, kArchiveMaxString);
    archive.SerializeString(&m_profileTexture, kArchiveMaxString);
    archive.SerializeString(&m_soldier, kArchiveMaxString);
    // Holds a place in the layout; a text read here is dropped.
    std::string reserved;
    archive.SerializeString(&reserved, kArchiveMaxString);
    return 1;
}

std::string YFQmParamsStockEntry::GetSoldier(int32_t slot) const {
    return slot == 0 ? m_soldier : std::string();
}

int32_t YFQmParamsStockEntry::SetSoldierSlot(int32_t slot, const std::string& id) {
    if (slot != 0)
        return -1;
    m_soldier = id;
    return 1;
}

int32_t YFQmParamsStockEntry::ClearSoldier(const std::string& id) {
    if (m_soldier != id)
        return kResultNotFound;
    m_soldier.clear();
    return 1;
}

int32_t YFQmParamsStock::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag(kTag);
    if (archive.IsStoring()) {
        int32_t count = GetCount();
        archive.SerializeInt(&count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name = GetNameAt(i);
            archive.SerializeString(&name, kArchiveMaxString);
            GetAt(i)->Serialize(archive);
        }
        return 1;
    }
    auto loaded = std::make_unique<YFNamedObjectList<YFQmParamsStockEntry>>();
    int32_t count = 0;
    archive.SerializeInt(&count);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        archive.SerializeString(&name, kArchiveMaxString);
        auto entry = std::make_unique<YFQmParamsStockEntry>();
        entry->Serialize(archive);
        loaded->Add(entry.release(), name);
    }
    m_list = std::move(loaded);
    return 1;
}
