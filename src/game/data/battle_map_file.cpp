#include "game/data/battle_map_file.h"

#include <array>
#include <vector>

#include "game/rules/battle_field.h"
#include "io/binary_archive.h"

namespace {

using Grid = YFQmBattleMapGrid;

void Store(YFBinaryArchive& archive, YFQmBattleField& field) {
    const Grid& grid = *field.Grid();
    archive.SerializeTag(YFQmBattleMapFile::kTag);
    int32_t size = Grid::kSize;
    archive.SerializeInt(&size);
    archive.SerializeInt(&size);
    for (int x = 0; x < Grid::kSize; ++x) {
        for (int y = 0; y < Grid::kSize; ++y) {
            int32_t terrain = grid.GetTerrain(x, y);
            int32_t escape = grid.GetEscapeValue(x, y);
            archive.SerializeInt(&terrain);
            archive.SerializeInt(&escape);
        }
    }
    int32_t count = YFQmBattleField::kUnitCount;
    archive.SerializeInt(&count);
    for (int slot = 0; slot < YFQmBattleField::kUnitCount; ++slot) {
        const YFQmUnitParam& unit = *field.Unit(slot);
        int32_t cells[4] = {unit.m_startX, unit.m_startY, unit.m_x, unit.m_y};
        for (int32_t& cell : cells)
            archive.SerializeInt(&cell);
    }
}

// What a file names, kept aside until it has been read to its end.
struct ReadMap {
    struct Cell {
        bool named = false;
        int32_t terrain = 0;
        int32_t escape = 0;
    };
    std::vector<Cell> cells = std::vector<Cell>(Grid::kCells);
    std::array<std::array<int32_t, 4>, YFQmBattleField::kUnitCount> units{};
    int32_t unitCount = 0; // slots 0..unitCount-1 are named
};

void Load(YFBinaryArchive& archive, YFQmBattleField& field) {
    ReadMap read;
    archive.SerializeTag(YFQmBattleMapFile::kTag);
    int32_t columns = 0;
    int32_t rows = 0;
    archive.SerializeInt(&columns);
    archive.SerializeInt(&rows);
    if (columns < 0 || rows < 0)
        archive.Fail("battle map with a negative column or row count");
    // Without rows or columns no cell is named; every counted cell below reads its two values,
    // so the loops end with the file.
    if (rows == 0)
        columns = 0;
    for (int32_t x = 0; x < columns; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            int32_t terrain = 0;
            int32_t escape = 0;
            archive.SerializeInt(&terrain);
            archive.SerializeInt(&escape);
            if (Grid::InGrid(x, y))
                read.cells[Grid::Index(x, y)] = {true, terrain, escape};
        }
    }
    int32_t count = 0;
    archive.SerializeInt(&count);
    if (count < 0)
        archive.Fail("battle map with a negative unit count");
    for (int32_t k = 0; k < count; ++k) {
        std::array<int32_t, 4> cells{};
        for (int32_t& cell : cells)
            archive.SerializeInt(&cell);
        if (k < YFQmBattleField::kUnitCount) {
            read.units[k] = cells;
            read.unitCount = k + 1;
        }
    }

    Grid& grid = *field.Grid();
    for (int x = 0; x < Grid::kSize; ++x) {
        for (int y = 0; y < Grid::kSize; ++y) {
            const ReadMap::Cell& cell = read.cells[Grid::Index(x, y)];
            if (!cell.named)
                continue;
            grid.SetTerrain(x, y, cell.terrain);
            grid.SetEscapeValue(x, y, cell.escape);
        }
    }
    for (int slot = 0; slot < read.unitCount; ++slot) {
        YFQmUnitParam& unit = *field.Unit(slot);
        unit.m_startX = static_cast<int16_t>(read.units[slot][0]);
        unit.m_startY = static_cast<int16_t>(read.units[slot][1]);
        unit.m_x = static_cast<int16_t>(read.units[slot][2]);
        unit.m_y = static_cast<int16_t>(read.units[slot][3]);
    }
}

} // namespace

int32_t YFQmBattleMapFile::SerializeMap(YFBinaryArchive& archive, YFQmBattleField* field) {
    if (!field || !field->Grid())
        throw YFFileException("battle map without a map grid");
    if (archive.IsStoring())
        Store(archive, *field);
    else
        Load(archive, *field);
    return 1;
}
