#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/named_object_list.h"
#include "base/result_codes.h"
#include "game/rules/unit_param.h"
#include "game/saves/archive_value.h"
#include "io/binary_archive.h"

// One commander of the party between battles: its unit record, the weapon and armour kinds it
// may equip, its class name, face and profile pictures, and the soldier assigned to it (one slot,
// slot 0).
class YFQmParamsStockEntry : public YFSerializable {
public:
    YFQmParamsStockEntry();

    // The entry's part of the params-stock block: tag "QMPARAM", the raw record, the two kind
    // lists, the three texts, the soldier id and an empty reserved text; 1.
    int32_t Serialize(YFBinaryArchive& archive) override;

    // Slot 0's soldier id; empty for any other slot.
    std::string GetSoldier(int32_t slot) const;
    // Slot 0 takes the id: 1; -1 for any other slot.
    int32_t SetSoldierSlot(int32_t slot, const std::string& id);
    int32_t HasSoldier() const { return m_soldier.empty() ? 0 : 1; }
    // Empties slot 0 when it holds exactly this id: 1; else -6.
    int32_t ClearSoldier(const std::string& id);

    YFQmUnitParam m_record;
    std::vector<YFArchiveInt> m_weaponKinds;
    std::vector<YFArchiveInt> m_armorKinds;
    std::string m_soldier;
    std::string m_className;
    std::string m_faceTexture;
    std::string m_profileTexture;
};

// The party: entries in insertion order under the commanders' names, one per name. Saved as
// the "QMPARAMSSTOCK" block.
class YFQmParamsStock {
public:
    static constexpr const char* kTag = "QMPARAMSSTOCK";

    YFQmParamsStock() : m_list(std::make_unique<YFNamedObjectList<YFQmParamsStockEntry>>()) {}

    YFQmParamsStockEntry* Find(const std::string& name) const { return m_list->Find(name); }
    // Takes the entry; an entry already under that name is destroyed first.
    void Add(std::unique_ptr<YFQmParamsStockEntry> entry, const std::string& name) {
        m_list->Add(entry.release(), name);
    }
    int32_t GetCount() const { return m_list->GetCount(); }
    YFQmParamsStockEntry* GetAt(int32_t position) const { return m_list->GetAt(position); }
    const std::string& GetNameAt(int32_t position) const { return m_list->GetNameAt(position); }
    void Clear() { m_list->Clear(); }

    // Writes or reads the block by the archive's direction; 1. Reading replaces the party only
    // once the whole block has been read: a damaged block throws the archive's YFFileException and
    // leaves the party as it was. A name that repeats in the block keeps its last entry.
    int32_t Serialize(YFBinaryArchive& archive);

private:
    std::unique_ptr<YFNamedObjectList<YFQmParamsStockEntry>> m_list;
};
