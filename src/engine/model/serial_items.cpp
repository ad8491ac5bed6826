/*
 * Passes name and matrix records through the archive, with the same call for reading and writing,
 * and looks up matrices and names by exact string.
 */
#include "engine/model/serial_items.h"

int32_t YFNameItem::Serialize(YFBinaryArchive& archive) {
    archive.SerializeString(&m_name, kArchiveMaxString);
    return 1;
}

int32_t YFMatrixItem::Serialize(YFBinaryArchive& archive) {
    archive.SerializeMatrix(m_matrix.Data());
    return 1;
}

void YFMatrixMap::Set(const std::string& name, const YFMatrixItem& item) {
    m_entries[name].m_matrix = item.m_matrix;
}

bool YFMatrixMap::Get(const std::string& name, YFMatrixItem& out) const {
    // Uses find because operator[] would insert an empty entry; out stays untouched when the name
    // is absent.
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    out.m_matrix = it->second.m_matrix;
    return true;
}

bool HasNameItem(const std::vector<YFNameItem>& items, const std::string& name) {
    for (const YFNameItem& item : items)
        if (item.m_name == name)
            return true;
    return false;
}
