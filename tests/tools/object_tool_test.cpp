// The object tool: moves and turns of the selected tool object, the display flags, the grid
// colour, map load, clear and save, and the battle-map terrain loaded into the map.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "battle/battle_state.h"
#include "game/data/battle_map_file.h"
#include "game/rules/battle_field.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "map_fixtures.h"
#include "memory_file.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "root_fixture.h"
#include "tools/file_chooser.h"
#include "tools/object_tool.h"
#include "tools/tool_command_queue.h"
#include "world/map/landscape.h"

namespace {

using roottest::BoxObject;
using roottest::EngineRootTest;
using yf::math::Vector3;
using yf::platform::Sjis;

class ObjectToolTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
        yf::platform::SetMessageBoxSink(&m_sink);
        m_tool.ShowWindow(true);
    }
    void TearDown() override {
        GetToolCommands().Clear();
        yf::platform::SetMessageBoxSink(nullptr);
        EngineRootTest::TearDown();
    }
    // A tool object at a point, selected in the tool's list.
    YFRenderObject* PlaceSelected(const std::string& name, const Vector3& at) {
        YFRenderObject* object = Place(BoxObject(name, "box", 0xFF204080, at));
        m_tool.RefreshObjectList();
        m_tool.m_nSelection = static_cast<int>(m_tool.m_objectNames.size()) - 1;
        return object;
    }
    static Vector3 Position(const YFRenderObject* object) {
        const yf::math::Matrix& m = object->m_worldMatrix.m_matrix;
        return Vector3(m._41, m._42, m._43);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : m_sink.Records())
            texts.push_back(box.text);
        return texts;
    }
    // The chooser just opened browses the whole file system from the current directory, from which
    // ".." goes up; it is then pointed at `folder`. Null when no such chooser is open.
    static YFFileChooser* ChooserFromHereTo(const std::string& folder) {
        YFFileChooser* chooser = YFFileChooser::Current();
        if (!chooser || !chooser->m_bAnywhere || chooser->m_entries.empty() ||
            chooser->m_entries.front() != "..\\") {
            ADD_FAILURE() << "no chooser over the whole file system with a way up";
            return nullptr;
        }
        const std::filesystem::path here = std::filesystem::current_path();
        EXPECT_EQ(chooser->m_strFolder, here.string());
        chooser->OnEntryChosen(0);
        EXPECT_EQ(chooser->m_strFolder, here.parent_path().string());
        chooser->m_strFolder = folder;
        chooser->Refill();
        return chooser;
    }
    yf::platform::RecordingMessageBoxSink m_sink;
    CDialogObject m_tool;
};

TEST_F(ObjectToolTest, CellUnitsMoveAlongTheGroundOnlyAndTurnsKeepThePosition) {
    YFRenderObject* object = PlaceSelected("crate", Vector3(30.0f, 0.0f, 45.0f));
    ASSERT_EQ(m_tool.m_objectNames, std::vector<std::string>{"crate"});
    struct Case {
        bool cells;
        int button;
        Vector3 expected;
    };
    for (const Case& c :
         {Case{true, CDialogObject::kPlusX, {45, 0, 45}}, Case{true, CDialogObject::kRaise, {45, 1, 45}},
          Case{true, CDialogObject::kMinusZ, {45, 1, 30}}, Case{false, CDialogObject::kPlusZ, {45, 1, 31}},
          Case{false, CDialogObject::kMinusX, {44, 1, 31}}, Case{true, CDialogObject::kLower, {44, 0, 31}}}) {
        m_tool.m_bCellUnits = c.cells;
        m_tool.OnMove(c.button);
        const Vector3 p = Position(object);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.button;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.button;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.button;
    }
    // A turn right, about the vertical line through the object: it stays where it is and its
    // x axis turns by 22.5 degrees.
    m_tool.OnMove(CDialogObject::kTurnRight);
    const Vector3 p = Position(object);
    EXPECT_NEAR(p.x, 44.0f, 1e-4f);
    EXPECT_NEAR(p.z, 31.0f, 1e-4f);
    const yf::math::Matrix& m = object->m_worldMatrix.m_matrix;
    EXPECT_NEAR(m._11, std::cos(CDialogObject::kTurnStep), 1e-5f);
    EXPECT_NEAR(m._13, -std::sin(CDialogObject::kTurnStep), 1e-5f);
    m_tool.OnMove(CDialogObject::kTurnLeft);
    EXPECT_NEAR(object->m_worldMatrix.m_matrix._11, 1.0f, 1e-5f);

    // Without a selection nothing moves.
    m_tool.m_nSelection = -1;
    m_tool.OnMove(CDialogObject::kPlusX);
    EXPECT_NEAR(Position(object).x, 44.0f, 1e-4f);
    // Deleting the selected object empties the list.
    m_tool.m_nSelection = 0;
    m_tool.OnDeleteSelected();
    EXPECT_TRUE(m_tool.m_objectNames.empty());
    EXPECT_EQ(m_engine->m_placedObjects.GetCount(), 0);
}

TEST_F(ObjectToolTest, CheckBoxesSetTheEngineAndViewFlags) {
    struct Case {
        int id;
        bool CDialogObject::*box;
        bool YF3DEngine::*flag;
    };
    for (const Case& c :
         {Case{CDialogObject::kViewAutoRotate, &CDialogObject::m_bViewAutoRotate,
               &YF3DEngine::m_bViewAutoRotate},
          Case{CDialogObject::kModelAnimation, &CDialogObject::m_bModelAnimation,
               &YF3DEngine::m_bModelAnimation},
          Case{CDialogObject::kAnimSync, &CDialogObject::m_bAnimSync, &YF3DEngine::m_bAnimSync},
          Case{CDialogObject::kAnimSpeed, &CDialogObject::m_bAnimSpeed, &YF3DEngine::m_bAnimSpeedAdjust},
          Case{CDialogObject::kDebugClear, &CDialogObject::m_bDebugClear, &YF3DEngine::m_bDebugClear}}) {
        for (bool state : {true, false, true}) {
            m_tool.*c.box = state;
            m_tool.OnCheck(c.id);
            EXPECT_EQ(m_engine->*c.flag, state) << c.id;
        }
    }
}

TEST_F(ObjectToolTest, GridColourIsReadAsHexAndWrittenBackAsEightDigits) {
    m_tool.m_strGridColor = "ff00ff00";
    m_tool.OnSetGridColor();
    EXPECT_EQ(m_engine->m_pLandscape->m_dwGridColor, 0xFF00FF00u);
    EXPECT_EQ(m_tool.m_strGridColor, "ff00ff00");
    EXPECT_TRUE(m_tool.m_bGridVisible);
    EXPECT_NE(YFRenderObjectReferenceManager::Instance().FindObject("grid"), nullptr);
    m_tool.m_strGridColor = "ff";
    m_tool.OnSetGridColor();
    EXPECT_EQ(m_tool.m_strGridColor, "000000ff");
    // Not a number: 0.
    m_tool.m_strGridColor = "zz";
    m_tool.OnSetGridColor();
    EXPECT_EQ(m_engine->m_pLandscape->m_dwGridColor, 0u);
    EXPECT_EQ(m_tool.m_strGridColor, "00000000");
    // The refresh on showing shows the map's colour.
    m_engine->m_pLandscape->m_dwGridColor = 0x80808080;
    m_tool.Refresh();
    EXPECT_EQ(m_tool.m_strGridColor, "80808080");
}

TEST_F(ObjectToolTest, MapLoadClearAndSaveReportInTheirBoxes) {
    m_dir.Write("data/dat/testmap_hill.dat", yf::test::FlatMapBytes(2.0f));
    m_tool.m_strMapName = "hill";
    m_tool.OnLoadMap();
    EXPECT_TRUE(Boxes().empty()); // the load waits for the pass between frames
    GetToolCommands().RunPending();
    ASSERT_EQ(Boxes(), std::vector<std::string>{Sjis("mapのロードが完了しました。")});
    EXPECT_NE(YFRenderObjectReferenceManager::Instance().FindObject("landscape"), nullptr);

    // A typed name that leaves the game folder finds no file through the game-path resolver.
    m_dir.Write("outside.dat", yf::test::FlatMapBytes(2.0f));
    m_tool.m_strMapName = "x\\..\\..\\..\\outside";
    m_tool.LoadMapNow();
    EXPECT_EQ(Boxes().back(), Sjis("mapはロードできませんでした。"));

    // An empty name clears the map, with no box.
    m_tool.m_strMapName = "hill";
    m_tool.LoadMapNow();
    ASSERT_NE(YFRenderObjectReferenceManager::Instance().FindObject("landscape"), nullptr);
    m_tool.m_strMapName.clear();
    const size_t boxes = Boxes().size();
    m_tool.LoadMapNow();
    EXPECT_EQ(Boxes().size(), boxes);
    EXPECT_EQ(YFRenderObjectReferenceManager::Instance().FindObject("landscape"), nullptr);

    // No tool object is registered as "map": nothing to save.
    m_tool.SaveMapNow();
    EXPECT_EQ(Boxes().back(), Sjis("mapはセーブできませんでした。"));
    // With one, its file is written whole.
    Place(BoxObject("map", "ground", 0xFF808080, Vector3(0, 0, 0)));
    m_engine->m_placedObjects.GetAt(0)->m_name = "hill2.xsi";
    m_tool.SaveMapNow();
    EXPECT_EQ(Boxes().back(), Sjis("mapのセーブが完了しました。"));
    std::ifstream in(m_dir.File("data/dat/testmap_hill2.dat"), std::ios::binary);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(m_tool.m_objectNames, std::vector<std::string>{"hill2.xsi"});
}

TEST_F(ObjectToolTest, TerrainLoadsFromAnyChosenFileAndReloads) {
    // Reload before any file was chosen.
    m_tool.OnTerrainReload();
    EXPECT_EQ(m_tool.m_strStatus, Sjis("error: 対象ファイルが未設定"));
    EXPECT_FALSE(GetToolCommands().HasWork());
    m_tool.OnTerrainChosen(std::nullopt);
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロードはキャンセルされました"));

    YFQmBattleState& state = YFQmBattleState::Instance();
    if (!state.IsCreated()) {
        ASSERT_EQ(state.CreateBattleObjects(), 1);
    }
    // A map written from the field's own grid.
    YFQmBattleField* field = state.BattleField();
    ASSERT_NE(field, nullptr);
    yf::test::MemoryFile file = yf::test::MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        ASSERT_EQ(YFQmBattleMapFile::SerializeMap(archive, field), 1);
    }
    m_dir.Write("data/btl_map/t1.map", file.Bytes());
    const std::string t1 = m_dir.File("data/btl_map/t1.map");
    m_tool.OnTerrainChosen(t1);
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロード成功"));
    EXPECT_TRUE(m_tool.m_bGridVisible);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_tool.m_strTerrainPath, t1);

    // The file goes: the reload fails, says so and names the file.
    std::filesystem::remove(m_dir.File("data/btl_map/t1.map"));
    m_tool.OnTerrainReload();
    GetToolCommands().RunPending();
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロード失敗"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Sjis("地形ファイル<" + t1 + ">のロードに失敗")});

    // A map chosen anywhere else, with a wall at (3, 4), loads from its path and reloads from it.
    field->Grid()->SetTerrain(3, 4, 1);
    yf::test::MemoryFile walled = yf::test::MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(walled.Get());
        YFBinaryArchive archive(stream);
        ASSERT_EQ(YFQmBattleMapFile::SerializeMap(archive, field), 1);
    }
    field->Grid()->SetTerrain(3, 4, 0);
    m_dir.Write("maps/elsewhere.map", walled.Bytes());
    m_tool.m_strStatus.clear();
    m_tool.OnTerrainChosen(m_dir.File("maps/elsewhere.map"));
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロード成功"));
    EXPECT_EQ(field->Grid()->GetTerrain(3, 4), 1);
    EXPECT_EQ(m_tool.m_strTerrainPath, m_dir.File("maps/elsewhere.map"));
    m_tool.m_strStatus.clear();
    m_tool.OnTerrainReload();
    GetToolCommands().RunPending();
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロード成功"));

    // A file that is no map fails with the box and the field keeps the map it had.
    m_dir.Write("maps/notamap.map", std::string("not a map"));
    m_tool.OnTerrainChosen(m_dir.File("maps/notamap.map"));
    EXPECT_EQ(Boxes().back(), Sjis("地形データロード失敗"));
    EXPECT_EQ(m_tool.m_strTerrainPath, m_dir.File("maps/notamap.map"));
    EXPECT_EQ(field->Grid()->GetTerrain(3, 4), 1);
    field->Grid()->SetTerrain(3, 4, 0);
}

TEST_F(ObjectToolTest, TheTerrainChooserStartsInTheCurrentFolderAndLoadsAFileFromAnywhere) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    if (!state.IsCreated()) {
        ASSERT_EQ(state.CreateBattleObjects(), 1);
    }
    YFQmBattleField* field = state.BattleField();
    ASSERT_NE(field, nullptr);
    // A map with a wall at (5, 6), in a folder outside the game folder.
    field->Grid()->SetTerrain(5, 6, 1);
    yf::test::MemoryFile walled = yf::test::MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(walled.Get());
        YFBinaryArchive archive(stream);
        ASSERT_EQ(YFQmBattleMapFile::SerializeMap(archive, field), 1);
    }
    field->Grid()->SetTerrain(5, 6, 0);
    yf::test::TempDir outside;
    outside.Write("walls.map", walled.Bytes());
    outside.Write("notes.txt", std::string("no map"));

    m_tool.OnTerrainLoad();
    YFFileChooser* chooser = ChooserFromHereTo(outside.Path());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->m_strTitle, Sjis("障害物＆配置データ「LOAD」"));
    EXPECT_EQ(chooser->m_entries, (std::vector<std::string>{"..\\", "walls.map"}));
    // A name without an extension gets "txt"; one that names no file is refused.
    chooser->m_strName = "walls";
    EXPECT_FALSE(chooser->OnOk());
    chooser->m_strName = outside.File("nothing.map");
    EXPECT_FALSE(chooser->OnOk());
    EXPECT_FALSE(chooser->IsFinished());
    chooser->OnEntryChosen(1);
    EXPECT_TRUE(chooser->IsFinished());
    GetToolCommands().RunPending();
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロード成功"));
    EXPECT_EQ(field->Grid()->GetTerrain(5, 6), 1);
    EXPECT_EQ(m_tool.m_strTerrainPath, outside.File("walls.map"));
    EXPECT_TRUE(Boxes().empty());
    // It reloads from there.
    field->Grid()->SetTerrain(5, 6, 0);
    m_tool.m_strStatus.clear();
    m_tool.OnTerrainReload();
    GetToolCommands().RunPending();
    EXPECT_EQ(m_tool.m_strStatus, Sjis("地形ロード成功"));
    EXPECT_EQ(field->Grid()->GetTerrain(5, 6), 1);
    field->Grid()->SetTerrain(5, 6, 0);
    YFFileChooser::CloseCurrent();
}

TEST(BattleMapName, OnlyPathsBelowTheBattleMapsFolder) {
    EXPECT_EQ(BattleMapNameOf("data\\btl_map\\a.map"), "a.map");
    EXPECT_EQ(BattleMapNameOf("DATA\\Btl_Map\\sub\\a.map"), "sub\\a.map");
    EXPECT_EQ(BattleMapNameOf("data\\btl_mapx\\a.map"), std::nullopt);
    EXPECT_EQ(BattleMapNameOf("data\\btl_map"), std::nullopt);
    EXPECT_EQ(BattleMapNameOf("data\\btl_map\\..\\..\\a.map"), std::nullopt);
}

TEST_F(ObjectToolTest, TheXsiChooserStartsInTheCurrentFolderAndReachesAnyFile) {
    yf::test::TempDir outside;
    outside.Write("scene.xsi", std::string("xsi scene"));
    outside.Write("notes.txt", std::string("no scene"));

    m_tool.OnAddXsi();
    YFFileChooser* chooser = ChooserFromHereTo(outside.Path());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->m_entries, (std::vector<std::string>{"..\\", "scene.xsi"}));
    chooser->m_nFilter = 1; // every file
    chooser->Refill();
    EXPECT_EQ(chooser->m_entries, (std::vector<std::string>{"..\\", "notes.txt", "scene.xsi"}));
    chooser->OnEntryChosen(2);
    EXPECT_TRUE(chooser->IsFinished());
    GetToolCommands().RunPending();
    EXPECT_EQ(m_tool.m_strStatus, Sjis("XSIロード完了"));
    EXPECT_TRUE(m_tool.m_objectNames.empty());
    EXPECT_TRUE(Boxes().empty());
    YFFileChooser::CloseCurrent();
}

// A typed name goes to the import whether or not a file has it (as a chosen file, the import
// fails and adds nothing); only an empty name is refused.
TEST_F(ObjectToolTest, TheXsiChooserTakesATypedNameOfNoFile) {
    yf::test::TempDir outside;
    for (const std::string typed : {"missing.xsi", "missing", "sub/missing.xsi"}) {
        m_tool.m_strStatus.clear();
        m_tool.OnAddXsi();
        YFFileChooser* chooser = ChooserFromHereTo(outside.Path());
        ASSERT_NE(chooser, nullptr);
        chooser->m_strName.clear();
        EXPECT_FALSE(chooser->OnOk());
        EXPECT_FALSE(chooser->IsFinished());
        chooser->m_strName = typed;
        EXPECT_TRUE(chooser->OnOk()) << typed << ": " << chooser->m_strError;
        EXPECT_TRUE(chooser->IsFinished()) << typed;
        GetToolCommands().RunPending();
        EXPECT_EQ(m_tool.m_strStatus, Sjis("XSIロード完了")) << typed;
        EXPECT_TRUE(m_tool.m_objectNames.empty());
        EXPECT_EQ(m_engine->m_placedObjects.GetCount(), 0);
        EXPECT_TRUE(Boxes().empty());
        YFFileChooser::CollectFinished();
    }
    EXPECT_FALSE(std::filesystem::exists(outside.File("missing.xsi")));
}

TEST_F(ObjectToolTest, AnXsiImportAddsNothing) {
    m_tool.OnXsiChosen(std::string("data\\scene.xsi"));
    EXPECT_EQ(m_tool.m_strStatus, Sjis("XSIロード完了"));
    EXPECT_TRUE(m_tool.m_objectNames.empty());
    EXPECT_EQ(m_engine->m_placedObjects.GetCount(), 0);
}

} // namespace
