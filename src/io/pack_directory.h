#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/binary_archive.h"

// One member of a pack's directory.
class YFQmPackFileInfo : public YFSerializable {
public:
    int32_t Serialize(YFBinaryArchive& archive) override;

    std::string m_name;   // as stored, backslashes and all
    int32_t m_size = 0;   // plain data bytes
    int32_t m_offset = 0; // of the coded block, from the data start
    int32_t m_reserved[7] = {};
};

// A pack's directory: the members in directory order, an index by lower-cased name (first entry
// of each name wins) and the position where the data starts, right after the header.
class YFPackDirectory : public YFSerializable {
public:
    int32_t Serialize(YFBinaryArchive& archive) override;
    // Entry position of a member name compared case-insensitively (ASCII letters), or -1.
    int32_t FindMember(const std::string& name) const;
    void BuildIndex();

    std::vector<std::unique_ptr<YFQmPackFileInfo>> m_entries;
    std::map<std::string, int32_t> m_index;
    int64_t m_dataStart = 0;
};

namespace yf {

// Lower-cases A..Z only, byte by byte (Shift-JIS trail bytes included, as the index does).
std::string LowerAscii(const std::string& text);

// Reads a pack header from the start of an open pack file into dir: 1, or -1 with dir emptied
// (and the reason in *error when given). Entries are kept as they stand: a member with a negative
// size or offset fails only when it is read.
int32_t LoadPackDirectory(FILE* file, YFPackDirectory& dir, std::string* error = nullptr);

// Reads the whole member entry of dir from the open pack file into buffer (room for the member's
// size), verifying its check: 1, or -1 (reason in *error). The file position is moved.
int32_t ReadPackMemberInto(FILE* file, const YFPackDirectory& dir, const YFQmPackFileInfo& entry,
                           void* buffer, std::string* error = nullptr);

// Reads the whole member at position index of dir from the open pack file, verifying its check:
// 1, or -1 (reason in *error). The file position is moved.
int32_t ReadPackMember(FILE* file, const YFPackDirectory& dir, int32_t index, std::vector<uint8_t>& out,
                       std::string* error = nullptr);

} // namespace yf
