/*
 * Turns a regular grid of corner heights into a height map of ground triangles. The checks run
 * first and return null with a reason, so the triangle loop can index the heights without testing
 * bounds. Each cell then becomes two triangles, and the map's search radii are widened to suit the
 * cell size before the triangles are handed over.
 */
#include "world/map/height_grid.h"

#include <algorithm>
#include <cmath>

namespace yf {

namespace {

std::unique_ptr<YFHeightMap> Refuse(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return nullptr;
}

} // namespace

std::unique_ptr<YFHeightMap> BuildHeightMapFromGrid(const HeightGrid& grid, const std::string& name,
                                                    std::string* error) {
    if (grid.columns < 1 || grid.rows < 1)
        return Refuse(error, "a height grid needs at least one cell");
    // Counted in 64 bits, since 65536 x 65536 cells would overflow an int32_t. The limit also
    // bounds the sizes computed and reserved below.
    const int64_t cells = static_cast<int64_t>(grid.columns) * grid.rows;
    if (cells > kMaxHeightGridCells)
        return Refuse(error,
                      "a height grid may have at most " + std::to_string(kMaxHeightGridCells) + " cells");
    if (!std::isfinite(grid.cellSize) || !(grid.cellSize > 0.0f))
        return Refuse(error, "the cell size must be a positive number");
    if (!std::isfinite(grid.originX) || !std::isfinite(grid.originZ))
        return Refuse(error, "the origin must be finite");
    const size_t stride = static_cast<size_t>(grid.columns) + 1;
    const size_t expected = stride * (static_cast<size_t>(grid.rows) + 1);
    if (grid.heights.size() != expected)
        return Refuse(error, "expected " + std::to_string(expected) + " heights, got " +
                                 std::to_string(grid.heights.size()));
    for (float h : grid.heights)
        if (!std::isfinite(h))
            return Refuse(error, "every height must be finite");

    // Gives x, z and then the height, not x, y, z. In the battle grid (32 columns, 15 units,
    // origin -240) col 32 lies at 240, and corner (2, 1) reads heights[1 * 33 + 2] = heights[35].
    auto corner = [&](int32_t col, int32_t row, float out[3]) {
        out[0] = grid.originX + static_cast<float>(col) * grid.cellSize;
        out[1] = grid.originZ + static_cast<float>(row) * grid.cellSize;
        out[2] = grid.heights[static_cast<size_t>(row) * stride + static_cast<size_t>(col)];
    };
    std::vector<YFHeightTriangle> triangles;
    triangles.reserve(static_cast<size_t>(cells) * 2);
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t col = 0; col < grid.columns; ++col) {
            float p00[3], p10[3], p01[3], p11[3];
            corner(col, row, p00);
            corner(col + 1, row, p10);
            corner(col, row + 1, p01);
            corner(col + 1, row + 1, p11);
            // Split along the diagonal from (col, row) to (col + 1, row + 1).
            triangles.emplace_back(p00, p10, p11);
            triangles.emplace_back(p00, p11, p01);
        }
    }
    auto map = std::make_unique<YFHeightMap>();
    map->m_name = name;
    // The centroid search must reach every point of a cell's triangles: at most two thirds of a
    // cell from their centroids.
    map->m_searchRadiusX = std::max(map->m_searchRadiusX, grid.cellSize);
    // The maximum keeps the map's default radius where the cells are smaller.
    map->m_searchRadiusZ = std::max(map->m_searchRadiusZ, grid.cellSize);
    map->SetTriangles(std::move(triangles));
    return map;
}

} // namespace yf
