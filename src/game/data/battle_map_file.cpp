#include "game/data/battle_map_file.h"

#include <array>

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

// Reading sets every value on the grid and the unit records as it comes: a file cut short leaves
// what was read before the damage applied. Negative counts read nothing.
void Load(YFBinaryArchive& archive, YFQmBattleField& field) {
    archive.SerializeTag(YFQmBattleMapFile::kTag);
    int32_t columns = 0;
    int32_t rows = 0;
    archive.SerializeInt(&columns);
    archive.SerializeInt(&rows);
    // Without rows no cell is named, however many columns there are: the columns are not walked.
    // Every counted cell below reads its two values, so the loops end with the file.
    if (rows <= 0)
        columns = 0;
    Grid& grid = *field.Grid();
    for (int32_t x = 0; x < columns; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            int32_t terrain = 0;
            int32_t escape = 0;
            archive.SerializeInt(&terrain);
            archive.SerializeInt(&escape);
            if (Grid::InGrid(x, y)) {
                grid.SetTerrain(x, y, terrain);
                grid.SetEscapeValue(x, y, escape);
            }
        }
    }
    int32_t count = 0;
    archive.SerializeInt(&count);
    for (int32_t k = 0; k < count; ++k) {
        std::array<int32_t, 4> cells{};
        for (int32_t& cell : cells)
            archive.SerializeInt(&cell);
        if (k < YFQmBattleField::kUnitCount) {
            YFQmUnitParam& unit = *field.Unit(k);
            unit.m_startX = static_cast<int16_t>(cells[0]);
            unit.m_startY = static_cast<int16_t>(cells[1]);
            unit.m_x = static_cast<int16_t>(cells[2]);
            unit.m_y = static_cast<int16_t>(cells[3]);
        }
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
