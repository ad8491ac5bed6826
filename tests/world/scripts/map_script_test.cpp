// The map and grid script functions: loading and clearing the map, heights, the grid colour and
// the grid, with the boxes of their argument errors and the script errors that end a script.
#include <memory>

#include "engine/model/height_map.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object_reference_manager.h"
#include "map_fixtures.h"
#include "world/map/height_grid.h"
#include "world/map/landscape.h"
#include "world_script_fixture.h"

namespace worldscripts {
namespace {

using Texts = std::vector<std::string>;
using yf::test::FlatMapBytes;

YFRenderObject* Loaded(const char* name) {
    return YFRenderObjectReferenceManager::Instance().FindObject(name);
}

class MapScriptTest : public WorldScriptTest {
protected:
    void BeforeStart() override { m_dir.Write("data/dat/testmap_flat.dat", FlatMapBytes(4.0f)); }
    uint32_t GridColor() const { return m_engine->m_pLandscape->m_dwGridColor; }
};

TEST_F(MapScriptTest, LoadReadHeightsAndClear) {
    ASSERT_EQ(Run("yfMapLoad('flat') h = yfMapGetHeight(10, -20) off = yfMapGetHeight(1000, 0) "
                  "none = yfMapGetHeight('12', '3')"),
              1);
    EXPECT_TRUE(TakeBoxes().empty());
    ASSERT_NE(Loaded("landscape"), nullptr);
    // The height is there at once, before any frame.
    EXPECT_FLOAT_EQ(Global("h"), 4.0);
    EXPECT_EQ(Global("off"), 0.0);
    EXPECT_FLOAT_EQ(Global("none"), 4.0);
    EXPECT_EQ(m_engine->m_pHeightMap, GetLandscapeHeightMap());
    EXPECT_EQ(Frame(), 0);

    // Cleared: no map, no height map left behind, and heights read 0 at once.
    ASSERT_EQ(Run("yfMapClear() c = yfMapGetHeight(10, -20)"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Loaded("landscape"), nullptr);
    EXPECT_EQ(m_engine->m_pHeightMap, nullptr);
    EXPECT_EQ(Global("c"), 0.0);
    EXPECT_EQ(Frame(), 0);
}

// A map that does not load shows its box (no "Script Err at") and the script goes on; a number
// is taken as its text.
TEST_F(MapScriptTest, FailedLoadShowsItsBoxAndTheScriptGoesOn) {
    ASSERT_EQ(Run("yfMapLoad('flat') yfMapLoad(7) went = 1 h = yfMapGetHeight(0, 0)"), 1);
    EXPECT_EQ(TakeBoxes(), Texts{"load_map : " + Sjis("マップ<7>のロードに失敗しました\n")});
    EXPECT_EQ(Global("went"), 1.0);
    EXPECT_EQ(Global("h"), 0.0);
    EXPECT_EQ(m_engine->m_pHeightMap, nullptr);
}

// A name that climbs out of the map folder is refused, even where it would land on a map.
TEST_F(MapScriptTest, NameWithParentFoldersIsRefused) {
    m_dir.Write("data/dat/secret.dat", FlatMapBytes(2.0f));
    ASSERT_EQ(Run("yfMapLoad('x\\\\..\\\\secret')"), 1);
    EXPECT_EQ(TakeBoxes(), Texts{"load_map : " + Sjis("マップ<x\\..\\secret>のロードに失敗しました\n")});
    EXPECT_EQ(Loaded("landscape"), nullptr);
}

TEST_F(MapScriptTest, GridColourAndGrid) {
    ASSERT_EQ(Run("yfMapLoad('flat')"), 1);
    EXPECT_EQ(GridColor(), YFLandscape::kDefaultGridColor);
    struct Case {
        const char* script;
        uint32_t color;
    };
    for (const Case& c :
         {Case{"yfMapSetGridColor(300, 0, 0, 128)", 0x802C0000u},
          Case{"yfMapSetGridColor(12.9, 1, '2', 255)", 0xFF0C0102u},
          Case{"yfMapSetGridColor(-1, 0, 0, 0)", 0x00FF0000u},
          Case{"yfMapSetGridColorS('FF00ff80')", 0xFF00FF80u}, Case{"yfMapSetGridColorS('zzzzzzzz')", 0u}}) {
        ASSERT_EQ(Run(c.script), 1) << c.script;
        EXPECT_EQ(GridColor(), c.color) << c.script;
    }
    EXPECT_TRUE(TakeBoxes().empty());

    ASSERT_EQ(Run("yfCreateGridEx() yfEnableGridEx(1)"), 1);
    YFRenderObject* grid = Loaded("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->m_models[0]->m_hidden);
    ASSERT_EQ(Run("yfEnableGridEx(0.5)"), 1);
    EXPECT_TRUE(grid->m_models[0]->m_hidden);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Frame(), 0);
}

// Argument-error boxes: the box, nothing changed, the script goes on.
TEST_F(MapScriptTest, ArgumentErrorsShowTheirBoxes) {
    ASSERT_EQ(Run("yfMapLoad('flat') yfMapSetGridColorS('11223344')"), 1);
    struct Case {
        const char* script;
        const char* box;
    };
    for (const Case& c : {
             Case{"r = yfMapGetHeight(1)", "Script Err at getheight : bad arg(2) type : not number"},
             Case{"r = yfMapGetHeight('a', 2)", "Script Err at getheight : bad arg(1) type : not number"},
             Case{"r = yfMapGetHeight(1, 2, 3)", "Script Err at getheight : bad arguments num = 3"},
             Case{"yfMapSetGridColor(1, 2, 3)", "Script Err at setgridcolor : bad arg(4) type : not number"},
             Case{"yfMapSetGridColorS('00ff00')", "Script Err at setgridcolors : invalid color format"},
             Case{"yfMapSetGridColorS('ff00ff00', 1)", "Script Err at setgridcolors : bad arguments num = 2"},
             Case{"yfMapSetGridColorS({})", "Script Err at setgridcolors : bad arg(1) type : not string"},
             Case{"yfEnableGridEx()", "Script Err at enablegridex : bad arg(1) type : not number"},
             Case{"yfCreateGridEx(1)", "Script Err at creategridex : bad arguments num = 1"},
         }) {
        ASSERT_EQ(Run(std::string(c.script) + " went = 1"), 1) << c.script;
        EXPECT_EQ(TakeBoxes(), Texts{c.box});
        EXPECT_EQ(Global("went"), 1.0);
        EXPECT_TRUE(IsNil("r"));
        Run("went = nil");
    }
    EXPECT_EQ(GridColor(), 0x11223344u);
    EXPECT_EQ(Loaded("grid"), nullptr);

    m_engine->m_pLandscape.reset();
    ASSERT_EQ(Run("yfMapSetGridColor(1, 2, 3, 4) yfMapSetGridColorS('ffffffff') yfMapClear() "
                  "yfCreateGridEx() yfEnableGridEx(1)"),
              1);
    EXPECT_EQ(TakeBoxes(), (Texts{"Script Err at setgridcolor : null landscape",
                                  "Script Err at setgridcolors : null landscape"}));
}

// Raised script errors: the alert, and the rest of the script does not run.
TEST_F(MapScriptTest, ScriptErrorsEndTheScript) {
    ASSERT_EQ(Run("yfMapLoad('flat')"), 1);
    struct Case {
        const char* script;
        const char* alert;
    };
    for (const Case& c : {
             Case{"yfMapLoad()", "loadmap: bad argument number"},
             Case{"yfMapLoad('flat', 'flat')", "loadmap: bad argument number"},
             Case{"yfMapLoad({})", "loadmap: bad argument type"},
             Case{"yfMapClear(1)", "loadmap: bad argument number"},
             Case{"yfMapClear(nil)", "loadmap: bad argument number"},
         }) {
        EXPECT_EQ(Run(std::string(c.script) + " went = 1"), -1) << c.script;
        EXPECT_EQ(TakeBoxes(), Texts{std::string("LUA Alert: ") + c.alert});
        EXPECT_TRUE(IsNil("went"));
    }
    EXPECT_NE(Loaded("landscape"), nullptr);
}

// Without an engine root the functions that show argument-error boxes show "null 3d engine"; the
// others raise it.
TEST_F(MapScriptTest, WithoutEngine) {
    DropEngine();
    ASSERT_EQ(
        Run("r = yfMapGetHeight(1, 2) yfMapSetGridColor(1, 2, 3, 4) yfEnableGridEx(1) yfCreateGridEx()"), 1);
    EXPECT_TRUE(IsNil("r"));
    EXPECT_EQ(TakeBoxes(), (Texts{"Script Err at getheight : null 3d engine",
                                  "Script Err at setgridcolor : null 3d engine",
                                  "Script Err at enablegridex : null 3d engine",
                                  "Script Err at creategridex : null 3d engine"}));
    EXPECT_EQ(Run("yfMapLoad('flat')"), -1);
    EXPECT_EQ(Run("yfFogSet(1, 2, 3, 4, 5)"), -1);
    EXPECT_EQ(TakeBoxes(),
              (Texts{"LUA Alert: loadmap: null 3d engine", "LUA Alert: loadmap: null 3d engine"}));
}

} // namespace
} // namespace worldscripts
