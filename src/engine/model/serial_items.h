#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "io/binary_archive.h"
#include "platform/math/matrix.h"

// Small serialisable elements of the model records: a name, a matrix, and matrices by
// animation name.

// One string; its record is the string alone.
class YFNameItem : public YFSerializable {
public:
    YFNameItem() = default;
    explicit YFNameItem(std::string name) : m_name(std::move(name)) {}
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare() {}

    std::string m_name;
};

// One 4 x 4 matrix (all zero at construction); its record is the 16 floats row by row.
class YFMatrixItem : public YFSerializable {
public:
    YFMatrixItem() = default;
    explicit YFMatrixItem(const yf::math::Matrix& matrix) : m_matrix(matrix) {}
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare() {}

    yf::math::Matrix m_matrix;
};

// Matrices by animation name, in byte order of the names.
class YFMatrixMap {
public:
    // The entry of the name is made when absent; its matrix becomes a copy of the item's.
    void Set(const std::string& name, const YFMatrixItem& item);
    // False when the name is absent; else copies the entry's matrix into out.
    bool Get(const std::string& name, YFMatrixItem& out) const;
    // Removes the entry of the name, if any.
    void Erase(const std::string& name) { m_entries.erase(name); }
    void Clear() { m_entries.clear(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const std::map<std::string, YFMatrixItem>& Entries() const { return m_entries; }

private:
    std::map<std::string, YFMatrixItem> m_entries;
};

// True when some item's string equals the name exactly.
bool HasNameItem(const std::vector<YFNameItem>& items, const std::string& name);
