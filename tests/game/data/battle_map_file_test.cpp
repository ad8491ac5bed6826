#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "byte_builder.h"
#include "game/data/battle_map_file.h"
#include "game/rules/battle_field.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "memory_file.h"

namespace {

using yf::test::ByteBuilder;
using yf::test::MemoryFile;

class BattleMapFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_field.AttachGrid(std::make_unique<YFQmBattleMapGrid>()); }

    YFQmBattleMapGrid& Grid() { return *m_field.Grid(); }

    std::vector<uint8_t> Write(YFQmBattleField& field) {
        MemoryFile file = MemoryFile::ForWriting();
        {
            YFFileOutputStream stream(file.Get());
            YFBinaryArchive archive(stream);
            EXPECT_EQ(YFQmBattleMapFile::SerializeMap(archive, &field), 1);
        }
        return file.Bytes();
    }
    // 1 when read, 0 when the archive threw.
    int Read(const std::vector<uint8_t>& bytes) { return Read(bytes, &m_field); }
    static int Read(const std::vector<uint8_t>& bytes, YFQmBattleField* field) {
        MemoryFile file = MemoryFile::ForReading(bytes);
        YFFileInputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        try {
            return YFQmBattleMapFile::SerializeMap(archive, field);
        } catch (const YFFileException&) {
            return 0;
        }
    }
    // A map file of columns x rows cells whose terrain is x * 100 + y and escape x + y, then
    // count units whose four cells are k, k + 1, k + 2, k + 3.
    static ByteBuilder MapBytes(int columns, int rows, int count) {
        ByteBuilder b;
        b.Str("QMMAP").I32(columns).I32(rows);
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y)
                b.I32(x * 100 + y).I32(x + y);
        b.I32(count);
        for (int k = 0; k < count; ++k)
            b.I32(k).I32(k + 1).I32(k + 2).I32(k + 3);
        return b;
    }
    void SetCells(int slot, int sx, int sy, int x, int y) {
        YFQmUnitParam& u = *m_field.Unit(slot);
        u.m_startX = static_cast<int16_t>(sx);
        u.m_startY = static_cast<int16_t>(sy);
        u.m_x = static_cast<int16_t>(x);
        u.m_y = static_cast<int16_t>(y);
    }
    void ExpectCells(int slot, int sx, int sy, int x, int y) {
        const YFQmUnitParam& u = *m_field.Unit(slot);
        EXPECT_EQ(u.m_startX, sx) << "slot " << slot;
        EXPECT_EQ(u.m_startY, sy) << "slot " << slot;
        EXPECT_EQ(u.m_x, x) << "slot " << slot;
        EXPECT_EQ(u.m_y, y) << "slot " << slot;
    }

    YFQmBattleField m_field;
};

TEST_F(BattleMapFileTest, WrittenMapReadsBackIntoAnotherField) {
    Grid().SetTerrain(0, 0, 3);
    Grid().SetTerrain(31, 5, -2);
    Grid().SetEscapeValue(7, 31, 1);
    SetCells(0, 1, 2, 3, 4);
    SetCells(35, 31, 30, -1, 29);
    const std::vector<uint8_t> bytes = Write(m_field);

    ByteBuilder header;
    header.Str("QMMAP").I32(32).I32(32);
    ASSERT_EQ(bytes.size(), header.Size() + 32 * 32 * 8 + 4 + 36 * 16);
    EXPECT_TRUE(std::equal(header.Bytes().begin(), header.Bytes().end(), bytes.begin()));

    YFQmBattleField copy;
    copy.AttachGrid(std::make_unique<YFQmBattleMapGrid>());
    ASSERT_EQ(Read(bytes, &copy), 1);
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) {
            ASSERT_EQ(copy.Grid()->GetTerrain(x, y), Grid().GetTerrain(x, y));
            ASSERT_EQ(copy.Grid()->GetEscapeValue(x, y), Grid().GetEscapeValue(x, y));
        }
    }
    for (int slot = 0; slot < 36; ++slot) {
        const YFQmUnitParam& a = *m_field.Unit(slot);
        const YFQmUnitParam& b = *copy.Unit(slot);
        EXPECT_EQ(b.m_startX, a.m_startX);
        EXPECT_EQ(b.m_startY, a.m_startY);
        EXPECT_EQ(b.m_x, a.m_x);
        EXPECT_EQ(b.m_y, a.m_y);
    }
    EXPECT_EQ(copy.Grid()->GetTerrain(31, 5), -2);
    EXPECT_EQ(copy.Unit(35)->m_x, -1);
}

TEST_F(BattleMapFileTest, ExtraColumnsAreSkippedAndTheUnitsStillRead) {
    ASSERT_EQ(Read(MapBytes(40, 32, 36).Bytes()), 1);
    EXPECT_EQ(Grid().GetTerrain(31, 31), 3131);
    EXPECT_EQ(Grid().GetEscapeValue(31, 0), 31);
    ExpectCells(0, 0, 1, 2, 3);
    ExpectCells(35, 35, 36, 37, 38);
}

TEST_F(BattleMapFileTest, UnitCountDecidesWhichSlotsChange) {
    SetCells(10, 9, 9, 9, 9);
    ASSERT_EQ(Read(MapBytes(2, 2, 10).Bytes()), 1);
    ExpectCells(9, 9, 10, 11, 12);
    ExpectCells(10, 9, 9, 9, 9);
    // Cells the file does not name keep their values.
    EXPECT_EQ(Grid().GetTerrain(1, 1), 101);
    EXPECT_EQ(Grid().GetTerrain(2, 0), 0);

    ASSERT_EQ(Read(MapBytes(0, 0, 38).Bytes()), 1);
    ExpectCells(35, 35, 36, 37, 38);
    ExpectCells(10, 10, 11, 12, 13);
}

TEST_F(BattleMapFileTest, NoRowsNameNoCellsAndNegativeCountsReadNothing) {
    // Columns without rows name nothing however many they are: the unit read follows at once.
    ByteBuilder noRows;
    noRows.Str("QMMAP").I32(0x7FFFFFFF).I32(0).I32(1).I32(4).I32(5).I32(6).I32(7);
    ASSERT_EQ(Read(noRows.Bytes()), 1);
    ExpectCells(0, 4, 5, 6, 7);

    // A negative count reads nothing where it stands; the file goes on with the next field.
    Grid().SetTerrain(0, 0, 2);
    for (auto [columns, rows, count] : {std::tuple{0x7FFFFFFF, -1, 0}, {-1, 5, 0}, {0, 0, -1}}) {
        ByteBuilder b;
        b.Str("QMMAP").I32(columns).I32(rows).I32(count);
        EXPECT_EQ(Read(b.Bytes()), 1) << columns << " " << rows << " " << count;
    }
    EXPECT_EQ(Grid().GetTerrain(0, 0), 2);
    ExpectCells(0, 4, 5, 6, 7);
    ByteBuilder negativeColumns;
    negativeColumns.Str("QMMAP").I32(-3).I32(32).I32(1).I32(8).I32(9).I32(10).I32(11);
    ASSERT_EQ(Read(negativeColumns.Bytes()), 1);
    EXPECT_EQ(Grid().GetTerrain(0, 0), 2);
    ExpectCells(0, 8, 9, 10, 11);
}

// A file cut short fails and leaves applied what was read before the damage: the grid keeps its
// 32 x 32 cells, each one from the file or as it was, and a unit whose four cells were not all
// read keeps its own.
TEST_F(BattleMapFileTest, DamagedFileFailsAndLeavesWhatItRead) {
    Grid().SetTerrain(0, 0, 2);
    SetCells(0, 5, 5, 5, 5);
    SetCells(35, 6, 6, 6, 6);
    std::vector<uint8_t> bytes = MapBytes(32, 32, 36).Bytes();
    bytes.resize(bytes.size() - 3); // cut inside the last unit
    EXPECT_EQ(Read(bytes), 0);
    EXPECT_EQ(Grid().GetTerrain(0, 0), 0);
    EXPECT_EQ(Grid().GetTerrain(1, 1), 101);
    EXPECT_EQ(Grid().GetEscapeValue(31, 31), 62);
    ExpectCells(0, 0, 1, 2, 3);
    ExpectCells(34, 34, 35, 36, 37);
    ExpectCells(35, 6, 6, 6, 6);

    // Cut inside the cells: those before the cut are set, the rest and the units stay.
    Grid().SetTerrain(31, 31, 7);
    std::vector<uint8_t> early = MapBytes(32, 32, 36).Bytes();
    early.resize(early.size() - 36 * 16 - 4 - 4 - 2); // inside the last cell's terrain
    SetCells(0, 5, 5, 5, 5);
    Grid().SetTerrain(0, 0, 2);
    EXPECT_EQ(Read(early), 0);
    EXPECT_EQ(Grid().GetTerrain(0, 0), 0);
    EXPECT_EQ(Grid().GetTerrain(31, 30), 3130);
    EXPECT_EQ(Grid().GetTerrain(31, 31), 7);
    ExpectCells(0, 5, 5, 5, 5);

    ByteBuilder wrongTag;
    wrongTag.Str("QMPARAM").I32(1).I32(1).I32(3).I32(0).I32(0);
    EXPECT_EQ(Read(wrongTag.Bytes()), 0);
    EXPECT_EQ(Grid().GetTerrain(0, 0), 0);
}

TEST_F(BattleMapFileTest, FieldWithoutGridThrowsInBothDirections) {
    YFQmBattleField bare;
    EXPECT_EQ(Read(MapBytes(1, 1, 0).Bytes(), &bare), 0);
    MemoryFile file = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        EXPECT_THROW(YFQmBattleMapFile::SerializeMap(archive, &bare), YFFileException);
    }
    EXPECT_TRUE(file.Bytes().empty());
}

} // namespace
