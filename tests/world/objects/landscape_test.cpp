/*
 * Loads small flat maps, builds the cell grid and the selection quads, and reads the resulting
 * meshes back to check every coordinate and colour that matters. A YFLandscape registers its
 * objects as "landscape", "grid" and "selection" in a shared reference manager, so the tests find
 * them there by name. A load fills the height map, which cell positions and grid heights then
 * read; the scene nodes pick up the objects only on Update. Clearing or destroying the landscape
 * has to take its objects out of the manager again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/height_map.h"
#include "engine/model/lit_vertex.h"
#include "engine/model/primitive_mesh.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/scene/scene_node.h"
#include "game_folder.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "map_fixtures.h"
#include "record_bytes.h"
#include "world/map/height_grid.h"
#include "world/map/landscape.h"

namespace {

using yf::test::FlatMapBytes;
using yf::test::StoreRecord;

// Reads the first mesh of the first model as LitVertex records. m_vertexData is a byte array, so
// its size counts bytes, not vertices. The pointer belongs to the object, so fetch it again after
// each rebuild.
const yf::LitVertex* Vertices(const YFRenderObject* object) {
    return reinterpret_cast<const yf::LitVertex*>(
        object->m_models[0]->m_meshes[0]->m_pVertexArray->m_vertexData.data());
}

// The manager is a fixture member, so it outlives a YFLandscape local to a test body, whose
// destructor still has to unload objects through it.
class LandscapeTest : public ::testing::Test {
protected:
    yf::ScopedReferenceManager refs;
    // Gives the reference count of a name in the landscape category, 0 once it is unloaded.
    int32_t Count(const std::string& name) {
        return refs.Get().GetRefCount(refs.Get().GetLandscapeCategory(), name, "base");
    }
};

TEST_F(LandscapeTest, CellPositionsAndCellsUnderPoints) {
    YFLandscape land;
    struct Pos {
        int32_t i, j;
        float x, z;
    };
    // The 32 x 32 cells are 15 units wide and centred on the origin: x grows with i from -240 and
    // z falls with j from 240. Cell 16 therefore has x = -240 + 16 * 15 + 7.5 = 7.5 and z = -7.5.
    for (const Pos& p :
         {Pos{0, 0, -232.5f, 232.5f}, Pos{31, 31, 232.5f, -232.5f}, Pos{16, 16, 7.5f, -7.5f}}) {
        const yf::math::Vector3 v = land.GetCellPosition(p.i, p.j, false);
        EXPECT_FLOAT_EQ(v.x, p.x);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
        EXPECT_FLOAT_EQ(v.z, p.z);
    }
    struct At {
        float x, z;
        bool inside;
        int32_t i, j;
    };
    // The west edge x = -240 is inside and the east edge x = 240 is outside, so a point on a
    // shared border belongs to one cell. The value 1e30 checks that a coordinate too large for
    // int32_t is refused.
    for (const At& a :
         {At{-240.0f, 240.0f, true, 0, 0}, At{0.0f, 0.0f, true, 16, 16}, At{240.0f, 0.0f, false, 0, 0},
          At{-240.01f, 0.0f, false, 0, 0}, At{1e30f, 0.0f, false, 0, 0}}) {
        // The -7 marks show that a point outside leaves both outputs untouched.
        int32_t i = -7, j = -7;
        EXPECT_EQ(YFLandscape::GetCellAt(yf::math::Vector3{a.x, 3.0f, a.z}, &i, &j), a.inside)
            << a.x << "," << a.z;
        EXPECT_EQ(i, a.inside ? a.i : -7);
        EXPECT_EQ(j, a.inside ? a.j : -7);
    }
}

TEST_F(LandscapeTest, LoadsTheLooseMapAndGivesItsHeights) {
    yf::test::GameFolder folder;
    folder.Write("data/dat/testmap_flat.dat", FlatMapBytes(4.0f));
    YFLandscape land;
    // An odd colour set beforehand proves that loading puts the default grid colour back.
    land.m_dwGridColor = 0x12345678;
    ASSERT_EQ(land.LoadFromFile("flat"), 1);
    YFRenderObject* map = refs.Get().FindObject("landscape");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_name, "landscape");
    EXPECT_EQ(Count("landscape"), 1);
    EXPECT_EQ(GetLandscapeHeightMap(), map->m_pHeightMap.get());
    EXPECT_EQ(land.m_dwGridColor, YFLandscape::kDefaultGridColor);
    // The last argument chooses whether y comes from the height map or stays 0.
    EXPECT_FLOAT_EQ(land.GetCellPosition(3, 5, true).y, 4.0f);
    EXPECT_FLOAT_EQ(land.GetCellPosition(3, 5, false).y, 0.0f);

    // The map's nodes take the loaded objects each frame.
    EXPECT_EQ(land.Update(), 1);
    EXPECT_EQ(land.GetMapNode()->m_pRenderObject, map);
    EXPECT_EQ(land.GetGridNode()->GetParent(), land.GetMapNode());
    // No grid was built, so its node has nothing to take.
    EXPECT_EQ(land.GetGridNode()->m_pRenderObject, nullptr);

    // Clearing unloads it.
    EXPECT_EQ(land.Clear(), 1);
    EXPECT_EQ(refs.Get().FindObject("landscape"), nullptr);
    EXPECT_EQ(GetLandscapeHeightMap(), nullptr);
}

TEST_F(LandscapeTest, AMissingOrBrokenMapLeavesNoMap) {
    yf::test::GameFolder folder;
    folder.Write("data/dat/testmap_flat.dat", FlatMapBytes(0.0f));
    std::vector<uint8_t> broken = FlatMapBytes(0.0f);
    // Keeping a third of the bytes gives a file that opens but ends too early.
    broken.resize(broken.size() / 3);
    folder.Write("data/dat/testmap_broken.dat", broken);
    YFLandscape land;
    // A good map is loaded first so that the failed load has something to clear.
    ASSERT_EQ(land.LoadFromFile("flat"), 1);

    EXPECT_EQ(land.LoadFromFile("nothing"), -1);
    EXPECT_EQ(refs.Get().FindObject("landscape"), nullptr); // the old map was cleared first
    EXPECT_EQ(Count("landscape"), 0);
    EXPECT_EQ(land.LoadFromFile("broken"), -1);
    EXPECT_EQ(refs.Get().FindObject("landscape"), nullptr);
    // A name cannot reach outside the game's folders.
    EXPECT_EQ(land.LoadFromFile("..\\..\\flat"), -1);
}

TEST_F(LandscapeTest, ThePackMemberComesBeforeTheLooseFile) {
    yf::test::GameFolder folder;
    // The two copies differ only in height, 9 against 1, so the height read back tells which one
    // was used.
    folder.WritePack("data/dat.pak", {{"testmap_flat.dat", FlatMapBytes(9.0f)}});
    folder.Write("data/dat/testmap_flat.dat", FlatMapBytes(1.0f));
    YFLandscape land;
    ASSERT_EQ(land.LoadFromFile("flat"), 1);
    EXPECT_FLOAT_EQ(land.GetCellPosition(10, 10, true).y, 9.0f);
    auto object = std::make_unique<YFRenderObject>();
    // LoadFromPack reports -1 both for an absent member and for a null object.
    EXPECT_EQ(YFLandscape::LoadFromPack(object.get(), "nothing"), -1);
    EXPECT_EQ(YFLandscape::LoadFromPack(nullptr, "flat"), -1);
}

TEST_F(LandscapeTest, LoadsTheDemoBattleMapFromTheBuiltGameFolder) {
    const char* binary = std::getenv("YF_BINARY_DIR");
    if (!binary)
        GTEST_SKIP() << "YF_BINARY_DIR is set by CTest";
    yf::SetGameRoot(std::string(binary) + "/game");
    YFPackManager::Instance().Clear();
    YFLandscape land;
    // The results are kept in locals because Clear drops the height map. The game root and the
    // pack manager are restored before the first ASSERT, which would otherwise return early and
    // leave them changed for later tests.
    const int32_t result = land.LoadFromFile("btl01");
    const bool hasHeights = GetLandscapeHeightMap() != nullptr;
    const float centre = land.GetCellPosition(16, 16, true).y;
    land.Clear();
    YFPackManager::Instance().Clear();
    yf::SetGameRoot("");
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(hasHeights);
    EXPECT_TRUE(std::isfinite(centre));
}

TEST_F(LandscapeTest, GridCellsFollowTheirStatesAndTheGround) {
    yf::test::GameFolder folder;
    folder.Write("data/dat/testmap_flat.dat", FlatMapBytes(2.0f));
    YFLandscape land;

    // Without a map the grid lies at 0.15 over y = 0; every cell of state 0 is drawn.
    land.BuildGrid();
    YFRenderObject* grid = refs.Get().FindObject("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Count("grid"), 1);
    // Four triangles for each of the 1024 cells make 4096; with three vertices of 36 bytes each
    // that is 442368 bytes.
    EXPECT_EQ(grid->m_models[0]->m_meshes[0]->m_triangleCount, 4096);
    EXPECT_EQ(grid->m_models[0]->m_meshes[0]->m_pVertexArray->m_vertexData.size(), 442368u);
    EXPECT_TRUE(grid->m_models[0]->m_hasDrawOrder);
    EXPECT_EQ(grid->m_models[0]->m_drawOrder, 50);
    const yf::LitVertex* v = Vertices(grid);
    // The first corner lies 7.45 from the cell centre, 0.05 short of the cell's edge at 7.5.
    EXPECT_FLOAT_EQ(v[0].x, -232.5f + 7.45f);
    EXPECT_FLOAT_EQ(v[0].z, 232.5f + 7.45f);
    EXPECT_FLOAT_EQ(v[0].y, 0.15f);
    EXPECT_FLOAT_EQ(v[0].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].u, 0.5f); // the centre closes each triangle
    EXPECT_EQ(v[0].diffuse, YFLandscape::kDefaultGridColor);

    // States: 3 hides a cell, 1 and 2 colour it; heights come from the loaded map.
    ASSERT_EQ(land.LoadFromFile("flat"), 1);
    // Hiding everything first leaves just the two cells set below, so 2 * 4 = 8 triangles remain.
    land.m_cellStates.fill(3);
    land.m_cellStates[0 * 32 + 1] = 1;
    land.m_cellStates[5 * 32 + 0] = 2;
    land.BuildGrid();
    grid = refs.Get().FindObject("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->m_models[0]->m_meshes[0]->m_triangleCount, 8);
    EXPECT_EQ(grid->m_models[0]->m_meshes[0]->m_pVertexArray->m_triangleCentres.size(), 8u);
    // Cells are written in index order with 12 vertices each, so v[0] is cell 1 and v[12] is cell
    // 160.
    v = Vertices(grid);
    EXPECT_EQ(v[0].diffuse, 0x80FF0000u);
    // The map's height 2 plus the grid's lift of 0.15.
    EXPECT_FLOAT_EQ(v[0].y, 2.15f);
    EXPECT_EQ(v[12].diffuse, 0x8000FF00u);

    land.m_cellStates.fill(3);
    land.BuildGrid();
    // With all cells hidden the object still exists, with an empty mesh.
    EXPECT_EQ(refs.Get().FindObject("grid")->m_models[0]->m_meshes[0]->m_triangleCount, 0);
}

TEST_F(LandscapeTest, LoadingAMapHidesTheGrid) {
    yf::test::GameFolder folder;
    folder.Write("data/dat/testmap_flat.dat", FlatMapBytes(0.0f));
    YFLandscape land;
    // The grid is built before the load, which must hide the existing object rather than remove
    // it.
    land.BuildGrid();
    SetGridObjectVisible(true);
    EXPECT_FALSE(refs.Get().FindObject("grid")->m_models[0]->m_hidden);
    ASSERT_EQ(land.LoadFromFile("flat"), 1);
    EXPECT_TRUE(refs.Get().FindObject("grid")->m_models[0]->m_hidden);
    SetGridObjectVisible(true);
    EXPECT_FALSE(refs.Get().FindObject("grid")->m_models[0]->m_hidden);
}

TEST_F(LandscapeTest, SelectionQuadsAreInsetAndColouredByValue) {
    YFLandscape land;
    std::vector<uint8_t> values(1024, 0);
    // The node is hidden up front so that a call with nothing selected can be seen to leave it
    // hidden.
    land.ShowSelection(false);
    land.SetSelectedCells(values.data());
    YFRenderObject* selection = land.FindSelectionObject();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->m_models[0]->m_meshes[0]->m_triangleCount, 0);
    EXPECT_FALSE(land.GetSelectionNode()->m_bVisible); // all zeros leave the node as it was
    EXPECT_FALSE(selection->m_models[0]->m_meshes[0]->m_buildDeviceBuffers);

    values[0] = 4;
    // The index is i * 32 + j, so this is column 1, row 2: its right edge is x = -210 and its top
    // edge z = 210.
    values[1 * 32 + 2] = 9;
    land.SetSelectedCells(values.data());
    EXPECT_TRUE(land.GetSelectionNode()->m_bVisible);
    const YFRenderMesh* mesh = selection->m_models[0]->m_meshes[0].get();
    EXPECT_EQ(mesh->m_triangleCount, 8);
    EXPECT_EQ(mesh->m_pVertexArray->m_vertexData.size(), 8u * 108u);
    const yf::LitVertex* v = Vertices(selection);
    EXPECT_EQ(v[0].diffuse, 0x800000FFu);
    EXPECT_FLOAT_EQ(v[0].x, -240.0f + 15.0f - 5.5f); // right edge, inset 5.5
    EXPECT_FLOAT_EQ(v[0].z, 240.0f - 5.5f);          // top edge
    EXPECT_FLOAT_EQ(v[0].y, 0.15f);
    // The second quad starts at vertex 12. Its value 9 gives another colour and an inset of 2
    // instead of 5.5.
    EXPECT_EQ(v[12].diffuse, 0x80000000u);
    EXPECT_FLOAT_EQ(v[12].x, -240.0f + 30.0f - 2.0f);
    EXPECT_FLOAT_EQ(v[12].z, 240.0f - 30.0f - 2.0f);
    EXPECT_FLOAT_EQ(v[12].u, 0.0f);
}

TEST_F(LandscapeTest, DestroyingTheLandscapeUnloadsItsObjects) {
    yf::test::GameFolder folder;
    folder.Write("data/dat/testmap_flat.dat", FlatMapBytes(0.0f));
    {
        YFLandscape land;
        ASSERT_EQ(land.LoadFromFile("flat"), 1);
        land.BuildGrid();
        land.BuildSelection();
    }
    EXPECT_EQ(refs.Get().FindObject("landscape"), nullptr);
    EXPECT_EQ(refs.Get().FindObject("grid"), nullptr);
    EXPECT_EQ(refs.Get().FindObject("selection"), nullptr);
}

} // namespace
