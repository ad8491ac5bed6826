#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"
#include "memory_file.h"

namespace yf::test {

// The bytes the system's storing archive holds once `store` (a Serialize of some record, given
// the archive) has run; `store` is expected to report 1.
template <typename Store> std::vector<uint8_t> StoreWith(Store store) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive archive(stream);
        EXPECT_EQ(store(archive), 1);
    }
    return out.Bytes();
}

// Runs `load` over a loading archive on the bytes and gives back its result; the archive's
// YFFileException passes through.
template <typename Load> int32_t LoadWith(const std::vector<uint8_t>& bytes, Load load) {
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    return load(archive);
}

// The record's bytes as the system's storing archive writes them.
template <typename T> std::vector<uint8_t> StoreRecord(T& record) {
    return StoreWith([&](YFBinaryArchive& archive) { return record.Serialize(archive); });
}

// Reads the record through a loading archive; the archive's YFFileException passes through.
template <typename T> int32_t LoadRecord(const std::vector<uint8_t>& bytes, T& record) {
    return LoadWith(bytes, [&](YFBinaryArchive& archive) { return record.Serialize(archive); });
}

// True when the record reads from the bytes without an exception and reports success.
template <typename T> bool LoadsCleanly(const std::vector<uint8_t>& bytes, T& record) {
    try {
        return LoadRecord(bytes, record) == 1;
    } catch (const YFFileException&) {
        return false;
    }
}

} // namespace yf::test
