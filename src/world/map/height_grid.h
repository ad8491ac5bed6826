#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/height_map.h"

namespace yf {

// A regular grid of ground heights, for building a map's height map. Corner (col, row) lies at
// x = originX + col * cellSize, z = originZ + row * cellSize; heights holds (columns + 1) x
// (rows + 1) corner heights, row by row (row 0 first, each row from col 0 upwards).
// The battle map, 32 x 32 cells of 15 units from -240 to 240: columns = rows = 32,
// cellSize = 15, originX = originZ = -240, 33 x 33 heights.
struct HeightGrid {
    int32_t columns = 0;
    int32_t rows = 0;
    float cellSize = 0.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    std::vector<float> heights;
};

// The most cells a grid may have.
constexpr int64_t kMaxHeightGridCells = 1 << 20;

// A height map of two triangles per cell, in world units (scale 1, no offsets), named name:
// null, with the reason in *error, for a grid without cells, with too many, with a cell size
// that is not a positive number, with the wrong number of heights or with a height or origin
// that is not finite.
std::unique_ptr<YFHeightMap> BuildHeightMapFromGrid(const HeightGrid& grid, const std::string& name,
                                                    std::string* error = nullptr);

} // namespace yf
