#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/height_map.h"
#include "engine/model/primitive_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "record_bytes.h"
#include "world/map/height_grid.h"

namespace yf::test {

// A flat map at height h over the whole battle grid (a plane model named "ground" with its
// height map), as the system's writer stores it.
inline std::vector<uint8_t> FlatMapBytes(float h) {
    YFRenderObject map;
    map.m_animNames.emplace_back("base");
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = "ground";
    model->m_matrices.Set("base", YFMatrixItem(math::MatrixIdentity()));
    model->m_meshes.push_back(BuildPlane(480, 480, 1, 0xFF808080u).MakeMesh());
    map.m_models.push_back(std::move(model));
    HeightGrid grid;
    grid.columns = grid.rows = 32;
    grid.cellSize = 15.0f;
    grid.originX = grid.originZ = -240.0f;
    grid.heights.assign(33 * 33, h);
    map.m_pHeightMap = BuildHeightMapFromGrid(grid, "ground");
    return StoreRecord(map);
}

} // namespace yf::test
