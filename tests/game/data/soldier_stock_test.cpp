/*
 * Checks a stock that counts soldiers by id: how Add and Take change the counts, the order of the
 * ids, and the byte block used to store them. Expected blocks are built by hand with ByteBuilder.
 * As with a successful load of other records, old content is replaced, while a block that ends too
 * soon changes nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "byte_builder.h"
#include "game/data/soldier_stock.h"
#include "io/file_exception.h"
#include "record_bytes.h"

namespace {

using yf::test::ByteBuilder;

std::vector<uint8_t> Write(YFQmSoldierStock& stock) {
    return yf::test::StoreRecord(stock);
}

// 1 when read, 0 when the archive threw.
int Read(YFQmSoldierStock& stock, const std::vector<uint8_t>& bytes) {
    try {
        return yf::test::LoadRecord(bytes, stock);
    } catch (const YFFileException&) {
        return 0;
    }
}

TEST(SoldierStockTest, CountsStayBetweenOneAndNinetyNine) {
    YFQmSoldierStock stock;
    // The hundredth Add has no effect, because the count stops at 99.
    for (int i = 0; i < 100; ++i)
        stock.Add("sol1");
    EXPECT_EQ(stock.GetCount("sol1"), 99);
    stock.Add("gun1");
    EXPECT_EQ(stock.GetKindCount(), 2);
    // Taking the last soldier of a kind removes the kind itself, so no id stays behind with a
    // count of 0 and the next Take gives -1.
    EXPECT_EQ(stock.Take("gun1"), 1);
    EXPECT_EQ(stock.GetKindCount(), 1);
    EXPECT_EQ(stock.GetCount("gun1"), 0);
    EXPECT_EQ(stock.Take("gun1"), -1);
    EXPECT_EQ(stock.Take("sol1"), 1);
    EXPECT_EQ(stock.GetCount("sol1"), 98);
}

// "sol1" comes before "sol10" because it is the beginning of it. The byte 0x95 has to be compared
// as unsigned; as a signed char it would be negative and sort first. An index outside the list
// gives an empty id.
TEST(SoldierStockTest, IdsInAscendingByteOrder) {
    YFQmSoldierStock stock;
    stock.Add("sol10");
    stock.Add("\x95\xBA"); // a Shift-JIS id sorts after every ASCII one
    stock.Add("sol1");
    stock.Add("knight");
    EXPECT_EQ(stock.GetIdAt(0), "knight");
    EXPECT_EQ(stock.GetIdAt(1), "sol1");
    EXPECT_EQ(stock.GetIdAt(2), "sol10");
    EXPECT_EQ(stock.GetIdAt(3), "\x95\xBA");
    EXPECT_EQ(stock.GetIdAt(4), "");
    EXPECT_EQ(stock.GetIdAt(-1), "");
}

TEST(SoldierStockTest, BlockLayoutAndRoundTrip) {
    YFQmSoldierStock empty;
    EXPECT_EQ(Write(empty), ByteBuilder().I32(0).Bytes());

    YFQmSoldierStock stock;
    stock.Add("sol10");
    stock.Add("sol1");
    stock.Add("sol1");
    const std::vector<uint8_t> bytes = Write(stock);
    // Each kind is written as its id twice and then its count, in the sorted order and not in the
    // order of adding.
    EXPECT_EQ(bytes,
              ByteBuilder().I32(2).Str("sol1").Str("sol1").I32(2).Str("sol10").Str("sol10").I32(1).Bytes());

    YFQmSoldierStock copy;
    copy.Add("old");
    ASSERT_EQ(Read(copy, bytes), 1);
    EXPECT_EQ(copy.GetKindCount(), 2);
    EXPECT_EQ(copy.GetCount("sol1"), 2);
    EXPECT_EQ(copy.GetCount("sol10"), 1);
    EXPECT_EQ(copy.GetCount("old"), 0);
}

TEST(SoldierStockTest, ShortBlockLeavesTheStockAsItWas) {
    YFQmSoldierStock stock;
    stock.Add("old");
    // The block announces two kinds but breaks off after the first id string of the second. The
    // complete "sol1" part must not be taken over either.
    std::vector<uint8_t> bytes = ByteBuilder().I32(2).Str("sol1").Str("sol1").I32(2).Str("sol10").Bytes();
    EXPECT_EQ(Read(stock, bytes), 0);
    EXPECT_EQ(stock.GetKindCount(), 1);
    EXPECT_EQ(stock.GetCount("old"), 1);
    EXPECT_EQ(stock.GetCount("sol1"), 0);
}

} // namespace
