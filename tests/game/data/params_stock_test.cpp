/*
 * Checks how a stock of named unit entries is kept in memory, written to bytes and read back.
 * Tests build entries with Entry, write the stock with Write and compare the result with bytes put
 * together by hand, or load those bytes into a second stock. Read turns the archive's exception
 * into 0, so that damaged input can be tested like a plain result. A successful read replaces the
 * former content, and a failed one leaves it alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "byte_builder.h"
#include "game/data/params_stock.h"
#include "io/file_exception.h"
#include "record_bytes.h"

namespace {

using yf::test::ByteBuilder;

std::vector<uint8_t> Write(YFQmParamsStock& stock) {
    return yf::test::StoreRecord(stock);
}

// 1 when read, 0 when the archive threw.
int Read(YFQmParamsStock& stock, const std::vector<uint8_t>& bytes) {
    // Just the archive's own exception becomes 0. Any other exception leaves the helper and fails
    // the test.
    try {
        return yf::test::LoadRecord(bytes, stock);
    } catch (const YFFileException&) {
        return 0;
    }
}

std::unique_ptr<YFQmParamsStockEntry> Entry(const char* unitName, int hp) {
    auto entry = std::make_unique<YFQmParamsStockEntry>();
    // The copy stops one byte short of the array, so it never overwrites the last byte, and
    // strncpy fills the space after a shorter name with zeros. That keeps the record's bytes
    // predictable for the comparisons below.
    std::strncpy(entry->m_record.m_name, unitName, sizeof(entry->m_record.m_name) - 1);
    entry->m_record.m_hp = static_cast<int16_t>(hp);
    return entry;
}

// The record is taken as raw memory, so the expected block depends on the exact layout of
// YFQmUnitParam, padding included.
std::vector<uint8_t> RecordBytes(const YFQmUnitParam& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return {p, p + sizeof(record)};
}

// Slot 0 is the single valid slot: setting slot 1 gives -1 and reading it gives an empty name.
// Clearing takes the soldier's name, and a name that does not match gives -6 and keeps the
// soldier.
TEST(ParamsStockEntryTest, OneSoldierSlot) {
    YFQmParamsStockEntry entry;
    EXPECT_EQ(entry.HasSoldier(), 0);
    EXPECT_EQ(entry.SetSoldierSlot(1, "sol1"), -1);
    EXPECT_EQ(entry.SetSoldierSlot(0, "sol1"), 1);
    EXPECT_EQ(entry.HasSoldier(), 1);
    EXPECT_EQ(entry.GetSoldier(0), "sol1");
    EXPECT_EQ(entry.GetSoldier(1), "");
    EXPECT_EQ(entry.ClearSoldier("sol2"), -6);
    EXPECT_EQ(entry.GetSoldier(0), "sol1");
    EXPECT_EQ(entry.ClearSoldier("sol1"), 1);
    EXPECT_EQ(entry.HasSoldier(), 0);
}

TEST(ParamsStockTest, BlockLayoutInInsertionOrder) {
    YFQmParamsStock stock;
    auto tam = Entry("tam", 40);
    tam->m_weaponKinds = {YFArchiveInt(1), YFArchiveInt(2)};
    tam->m_armorKinds = {YFArchiveInt(0)};
    tam->m_className = "knight";
    tam->m_faceTexture = "tam_face.pic";
    tam->m_profileTexture = "tam_prof.pic";
    tam->m_soldier = "sol1";
    // The record is copied now because the entry is moved into the stock on the next line and the
    // local pointer is empty after that.
    const YFQmUnitParam tamRecord = tam->m_record;
    stock.Add(std::move(tam), "tam");
    auto kor = Entry("kor", 30);
    const YFQmUnitParam korRecord = kor->m_record;
    stock.Add(std::move(kor), "kor");

    ByteBuilder expected;
    expected.Str("QMPARAMSSTOCK").I32(2);
    // Each list is a count followed by its values: 2, 1, 2 stands for the weapon kinds 1 and 2,
    // and 1, 0 for the single armour kind 0.
    expected.Str("tam").Str("QMPARAM").Raw(RecordBytes(tamRecord)).I32(2).I32(1).I32(2).I32(1).I32(0);
    expected.Str("knight").Str("tam_face.pic").Str("tam_prof.pic").Str("sol1").I32(0);
    // An entry with nothing set has the same fields as a full one: both lists write a count of 0
    // and the four strings are written empty.
    expected.Str("kor").Str("QMPARAM").Raw(RecordBytes(korRecord)).I32(0).I32(0);
    expected.Str("").Str("").Str("").Str("").I32(0);
    const std::vector<uint8_t> bytes = Write(stock);
    EXPECT_EQ(bytes, expected.Bytes());

    YFQmParamsStock copy;
    // This entry must be gone after the read, which shows that reading replaces the content and
    // does not merge into it.
    copy.Add(Entry("old", 1), "old");
    ASSERT_EQ(Read(copy, bytes), 1);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetNameAt(0), "tam");
    EXPECT_EQ(copy.GetNameAt(1), "kor");
    EXPECT_EQ(copy.Find("old"), nullptr);
    const YFQmParamsStockEntry& read = *copy.Find("tam");
    EXPECT_EQ(std::memcmp(&read.m_record, &tamRecord, sizeof(tamRecord)), 0);
    EXPECT_EQ(read.m_weaponKinds, (std::vector<YFArchiveInt>{YFArchiveInt(1), YFArchiveInt(2)}));
    EXPECT_EQ(read.m_armorKinds.size(), 1u);
    EXPECT_EQ(read.m_className, "knight");
    EXPECT_EQ(read.m_profileTexture, "tam_prof.pic");
    EXPECT_EQ(read.GetSoldier(0), "sol1");
    // Writing the copy again also covers the fields that are not compared one by one above, such
    // as the face texture.
    EXPECT_EQ(Write(copy), bytes);
}

// The key is the name given to Add and not the m_name inside the record, so both entries compete
// for "tam" and the later one wins.
TEST(ParamsStockTest, RepeatedNameKeepsTheLastEntry) {
    YFQmParamsStock stock;
    stock.Add(Entry("first", 1), "tam");
    stock.Add(Entry("second", 2), "tam");
    EXPECT_EQ(stock.GetCount(), 1);
    EXPECT_STREQ(stock.Find("tam")->m_record.m_name, "second");
}

TEST(ParamsStockTest, DamagedBlockLeavesThePartyAsItWas) {
    YFQmParamsStock source;
    source.Add(Entry("tam", 40), "tam");
    source.Add(Entry("kor", 30), "kor");
    std::vector<uint8_t> bytes = Write(source);

    YFQmParamsStock party;
    party.Add(Entry("mine", 9), "mine");
    // The block ends with a 32-bit 0, so the cut falls inside that last number, after both entries
    // could already be read in full. Even then nothing may reach the party.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    EXPECT_EQ(Read(party, cut), 0);
    // This tag has one S less than the real one.
    std::vector<uint8_t> wrongTag = ByteBuilder().Str("QMPARAMSTOCK").I32(0).Bytes();
    EXPECT_EQ(Read(party, wrongTag), 0);
    ASSERT_EQ(party.GetCount(), 1);
    EXPECT_EQ(party.GetNameAt(0), "mine");
    EXPECT_EQ(party.Find("mine")->m_record.m_hp, 9);
}

} // namespace
