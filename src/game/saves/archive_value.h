#pragma once
#include <cstdint>
#include <string>

#include "io/binary_archive.h"

// One signed 32-bit integer that moves itself as one archive int32: the values of the int flag
// maps and of the kind lists of the params stock.
class YFArchiveInt : public YFSerializable {
public:
    YFArchiveInt() = default;
    explicit YFArchiveInt(int32_t value) : m_value(value) {}

    int32_t Serialize(YFBinaryArchive& archive) override;

    bool operator==(const YFArchiveInt& other) const { return m_value == other.m_value; }

    int32_t m_value = 0;
};

// One string that moves itself as one archive string, read back up to 65535 bytes: the values of
// the string flag maps.
class YFArchiveString : public YFSerializable {
public:
    YFArchiveString() = default;
    explicit YFArchiveString(std::string value) : m_value(std::move(value)) {}

    int32_t Serialize(YFBinaryArchive& archive) override;

    bool operator==(const YFArchiveString& other) const { return m_value == other.m_value; }

    std::string m_value;
};
