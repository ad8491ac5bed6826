/*
 * Checks how YFFileByteSource delivers a file in items of a given size, how it behaves at the end
 * and on senseless requests, and how much it reports as left. The data mostly comes from Counting,
 * whose bytes equal their own index, so a value shows which position a read reached.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "io/byte_source.h"
#include "memory_file.h"

using yf::test::MemoryFile;

namespace {

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    // Values wrap to 0 after 255; the tests here stay at 250 bytes or fewer, so each value occurs
    // once.
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

TEST(FileByteSource, WholeItemsOnlyAndTheRestStaysBuffered) {
    MemoryFile file = MemoryFile::ForReading(Counting(10));
    YFFileByteSource source(file.Get());
    uint32_t items[4] = {};
    EXPECT_EQ(source.Read(items, 4, 4), 2); // 10 bytes hold two whole 4-byte items
    EXPECT_FALSE(source.IsEnd());           // two bytes still undelivered
    uint8_t rest[4] = {};
    EXPECT_EQ(source.Read(rest, 1, 4), 2);
    EXPECT_EQ(rest[0], 8);
    EXPECT_EQ(rest[1], 9);
    EXPECT_TRUE(source.IsEnd());
    EXPECT_EQ(source.Read(rest, 1, 1), 0);
}

TEST(FileByteSource, LongReadsCrossManyRefills) {
    const std::vector<uint8_t> data = Counting(250);
    MemoryFile file = MemoryFile::ForReading(data);
    YFFileByteSource source(file.Get());
    std::vector<uint8_t> got(300);
    // 100 items of 3 would need 300 bytes; 250 hold 83 whole ones, and the byte left over is
    // delivered by the next read.
    EXPECT_EQ(source.Read(got.data(), 3, 100), 83); // 249 bytes in whole items
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 249, got.begin()));
    EXPECT_EQ(source.Read(got.data(), 1, 10), 1);
    EXPECT_EQ(got[0], 249);
    EXPECT_TRUE(source.IsEnd());
}

TEST(FileByteSource, RefusesMeaninglessRequests) {
    MemoryFile file = MemoryFile::ForReading(Counting(20));
    YFFileByteSource source(file.Get());
    uint8_t buffer[8];
    EXPECT_EQ(source.Read(buffer, 0, 4), 0);
    EXPECT_EQ(source.Read(buffer, 4, 0), 0);
    EXPECT_EQ(source.Read(buffer, -1, 4), 0);
    EXPECT_EQ(source.Read(nullptr, 1, 4), 0);
    // The refused requests consumed nothing, so this read still starts at the first byte.
    EXPECT_EQ(source.Read(buffer, 1, 8), 8);
    EXPECT_EQ(buffer[0], 0);
}

TEST(FileByteSource, EmptyFile) {
    MemoryFile file = MemoryFile::ForReading({});
    YFFileByteSource source(file.Get());
    uint8_t b;
    EXPECT_EQ(source.Read(&b, 1, 1), 0);
    EXPECT_TRUE(source.IsEnd());
}

TEST(FileByteSource, KnowsWhatARealFileStillHolds) {
    yf::test::TempDir dir;
    dir.Write("f", Counting(25));
    FILE* f = std::fopen(dir.File("f").c_str(), "rb");
    ASSERT_TRUE(f);
    {
        // The block ends the source before the file it reads from is closed.
        YFFileByteSource source(f);
        EXPECT_EQ(source.Remaining(), 25);
        uint8_t buffer[7];
        EXPECT_EQ(source.Read(buffer, 1, 7), 7);
        // 25 - 7 = 18: the count follows what the caller has received, not how far the source has
        // read ahead.
        EXPECT_EQ(source.Remaining(), 18);
    }
    std::fclose(f);
}

} // namespace
