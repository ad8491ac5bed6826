#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"
#include "memory_file.h"

namespace yf::test {

// The record's bytes as the system's storing archive writes them.
template <typename T> std::vector<uint8_t> StoreRecord(T& record) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive archive(stream);
        EXPECT_EQ(record.Serialize(archive), 1);
    }
    return out.Bytes();
}

// Reads the record through a loading archive; the archive's YFFileException passes through.
template <typename T> int32_t LoadRecord(const std::vector<uint8_t>& bytes, T& record) {
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    return record.Serialize(archive);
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
