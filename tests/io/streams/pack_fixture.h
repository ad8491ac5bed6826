#pragma once
#include <string>
#include <vector>

#include "io/binary_archive.h"
#include "io/pack_directory.h"
#include "io/scramble_keys.h"
#include "io/scrambled_streams.h"
#include "memory_file.h"

namespace yf::test {

// A pack built entry by entry, so that tests can also make packs no writer would: duplicate
// names, negative sizes or offsets, a header that ends early.
struct RawMember {
    std::string name;
    std::vector<uint8_t> data;
    int32_t size = -1000;   // -1000: the data's size
    int32_t offset = -1000; // -1000: right after the previous member
};

inline std::vector<uint8_t> BuildRawPack(const std::vector<RawMember>& members) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFScrambledFileOutputStream stream(out.Get(), kPackDirectoryStartKey);
        YFBinaryArchive ar(stream);
        YFPackDirectory dir;
        int32_t offset = 0;
        for (const RawMember& m : members) {
            auto e = std::make_unique<YFQmPackFileInfo>();
            e->m_name = m.name;
            e->m_size = m.size == -1000 ? static_cast<int32_t>(m.data.size()) : m.size;
            e->m_offset = m.offset == -1000 ? offset : m.offset;
            offset += static_cast<int32_t>(m.data.size()) + 4;
            dir.m_entries.push_back(std::move(e));
        }
        ar.SerializeTag("QMPACKHEAD");
        dir.Serialize(ar);
        ar.SerializeTag("QMPACKHEADEND");
        for (const RawMember& m : members)
            ar.SerializeCodedBytes(const_cast<uint8_t*>(m.data.data()), static_cast<int32_t>(m.data.size()));
    }
    return out.Bytes();
}

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

inline std::vector<uint8_t> Text(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace yf::test
