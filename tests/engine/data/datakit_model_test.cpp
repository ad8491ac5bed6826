/*
 * Runs datakit's model command on small text descriptions and reads the resulting .dat files back
 * through the engine's own classes, which ties writer and reader to one format. The fixture tests
 * write a description into the fixture's game folder, let datakit convert it into data/dat, and
 * check the exit code before using the output. The last test loads demo models from the build's
 * own pack, so it sets the shared game root and pack manager itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "datakit_runner.h"
#include "engine/model/height_map.h"
#include "engine/model/model_loaders.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine_fixtures.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_or_loose.h"

using namespace yf::test;

namespace {

// The numbers can be checked by hand. The key at frame 0 gives no translation, so the arm starts
// from its pose at (1, 1, 0); the key at frame 4, the last of five, takes it to (1, 3, 0) and 80
// degrees. The endings of the model names count too: the body must load as two-sided and the arm
// attached at "weapon".
const char* kFigure = R"(# a test figure
object fig
anim wave 5
folder chara
model fig_body_yf_pd_fy
  pose t 0 2 0
  box 2 4 1 color ff102030 texture skin.pic
model fig_arm_kweapon parent fig_body_yf_pd_fy
  pose t 1 1 0
  cylinder 0.5 2 6
  key wave 0 r 0 0 0
  key wave 4 r 0 0 80 t 1 3 0
)";

class DatakitModelTest : public ::testing::Test {
protected:
    std::string WriteText(const std::string& name, const std::string& text) {
        m_folder.Dir().Write(name, std::vector<uint8_t>(text.begin(), text.end()));
        return m_folder.Dir().File(name);
    }
    // Sorted because directory iteration has no set order and callers compare whole lists. A
    // missing folder counts as empty, since directory_iterator would throw on it.
    std::vector<std::string> OutFiles() {
        std::vector<std::string> names;
        if (std::filesystem::exists(m_folder.Dir().File("data/dat")))
            for (const auto& e : std::filesystem::directory_iterator(m_folder.Dir().File("data/dat")))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    GameFolder m_folder;
};

TEST_F(DatakitModelTest, FigureWithAnAnimationLoadsThroughTheManager) {
    const std::string in = WriteText("fig.txt", kFigure);
    std::filesystem::create_directories(m_folder.Dir().File("data/dat"));
    const DatakitRun r =
        RunDatakit(m_folder.Dir(), "model " + Quote(in) + " " + Quote(m_folder.Dir().File("data/dat")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"testmodelfig_base.dat", "testmodelfig_wave.dat"}));

    yf::ScopedReferenceManager manager;
    YFRenderObjectReferenceManager& m = manager.Get();
    m.AddRef(m.GetCharCategory(), "fig", "wave");
    ASSERT_EQ(m.AdjustObjects(), 1);
    YFRenderObject* fig = m.FindObject("fig");
    ASSERT_TRUE(fig);
    EXPECT_TRUE(fig->HasAnimName("wave"));
    // Only the body is at the top level; the arm names it as parent and is found among its
    // children.
    ASSERT_EQ(fig->m_models.size(), 1u);
    const YFRenderModel& body = *fig->m_models[0];
    EXPECT_TRUE(body.m_twoSided);
    EXPECT_EQ(body.m_textureFolder, "chara");
    const YFRenderMesh& box = *body.m_meshes[0];
    EXPECT_EQ(box.m_textureName, "skin.pic");
    EXPECT_EQ(box.m_textureFolder, "chara");
    EXPECT_EQ(box.m_triangleCount, 12);
    EXPECT_FALSE(box.m_translucent);
    yf::LitVertex v;
    // The vertex data is a raw byte vector, so the first vertex is copied out; reading it through
    // a cast pointer could break alignment and aliasing rules.
    std::memcpy(&v, box.m_pVertexArray->m_vertexData.data(), sizeof v);
    EXPECT_EQ(v.diffuse, 0xFF102030u);

    ASSERT_EQ(body.m_children.size(), 1u);
    const YFRenderModel& arm = *body.m_children[0];
    EXPECT_EQ(arm.m_attachPoint, "weapon");
    const YFRenderModelAnimSrc* wave = arm.m_animSources.Find("wave");
    ASSERT_TRUE(wave);
    // Two keys still give a matrix for each of the five frames.
    ASSERT_EQ(wave->m_matrices.size(), 5u);
    // Frame 2 lies half way: translation (1, 2, 0) and 40 degrees about z.
    const yf::math::Matrix expected =
        yf::PoseMatrix(yf::math::Vector3(1, 2, 0), yf::math::Vector3(0, 0, 40), yf::math::Vector3(1, 1, 1));
    EXPECT_TRUE(yf::math::NearlyEqual(wave->m_matrices[2], expected, 1e-5f));
    yf::math::Matrix base;
    ASSERT_TRUE(arm.GetFrameMatrix("base", 0, &base));
    EXPECT_EQ(base, yf::math::MatrixTranslation(1, 1, 0));
}

TEST_F(DatakitModelTest, MapCarriesItsHeightMap) {
    // Four by four cells of size 10 have five corners a side, hence five values after the row
    // number in the heights line. Rows count from 0.
    const std::string in = WriteText("map.txt", R"(map field
model ground
  ground 4 4 10 texture grass.pic tile 2
  heights 2 0 0 5 0 0
  bump 20 20 10 3
  heightmap
)");
    std::filesystem::create_directories(m_folder.Dir().File("data/dat"));
    const DatakitRun r =
        RunDatakit(m_folder.Dir(), "model " + Quote(in) + " " + Quote(m_folder.Dir().File("data/dat")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(OutFiles(), std::vector<std::string>{"testmap_field.dat"});

    YFRenderObject map;
    yf::PackOrLoose where;
    where.loosePath = "data\\dat\\testmap_field.dat";
    ASSERT_EQ(yf::LoadFromPackOrLoose(where, [&](YFBinaryArchive& a) { return map.Serialize(a); }), 1);
    EXPECT_EQ(map.m_name, "field");
    ASSERT_TRUE(map.m_pHeightMap);
    float h = -1;
    // The ground spans -20..20: row 2 is z = 0, its middle corner x = 0 holds 5; the bump's top
    // is at the far corner (20, 20).
    ASSERT_TRUE(map.m_pHeightMap->GetHeight(0, 0, h));
    EXPECT_NEAR(h, 5.0f, 1e-4f);
    // Just inside the corner, where the height need not be exactly 3, so the tolerance is wider.
    ASSERT_TRUE(map.m_pHeightMap->GetHeight(19.9f, 19.9f, h));
    EXPECT_NEAR(h, 3.0f, 0.1f);
    // 4 x 4 cells with two triangles each.
    EXPECT_EQ(map.m_models[0]->m_meshes[0]->m_triangleCount, 32);
}

struct BadText {
    const char* text;
    const char* message; // part of the error line
};

// Line numbers in the messages count from 1. A left-out value shows up as the next word read in
// its place: "box 1 2 color red" takes "color" as the depth. An animation of 4 frames accepts keys
// 0 to 3. The object without a model is reported with no line expected.
const BadText kBadTexts[] = {
    {"model m\n", ":1: the file must begin with 'object NAME' or 'map NAME'"},
    {"object o\nmodel m\n  cone 1 2\n", ":3: unknown statement 'cone'"},
    {"object o\nmodel m\n  key walk 0 t 0 0 0\n", ":3: animation 'walk' is not declared"},
    {"object o\nanim walk 4\nmodel m\n  key walk 4 t 0 0 0\n", ":4: '4' is not a whole number from 0 to 3"},
    {"object o\nmodel m parent nobody\n", ":2: parent 'nobody' is not declared above"},
    {"object o\nmodel m\n  box 1 2 color red\n", ":3: 'color' is not a number (depth)"},
    {"object o\nmodel m\n  box 1 2 3 color 12345\n", ":3: '12345' is not a colour"},
    {"object ../o\nmodel m\n", ":1: '../o' cannot be a name"},
    {"object o\nmodel m\n  ground 2 2 5\n  heights 1 0 0\n", ":4: missing height"},
    {"object o\nmodel m\n  ground 2 2 5\n  heightmap\n", ":4: only maps have a height map"},
    {"map m\nanim walk 3\n", ":2: maps have no animations"},
    {"object o\n", "no model"},
};

TEST_F(DatakitModelTest, BadDescriptionsNameTheLineAndWriteNothing) {
    std::filesystem::create_directories(m_folder.Dir().File("data/dat"));
    // The rows share one output folder, so a file left by one row would also fail the rows after
    // it.
    for (const BadText& bad : kBadTexts) {
        SCOPED_TRACE(bad.text);
        const std::string in = WriteText("bad.txt", bad.text);
        const DatakitRun r =
            RunDatakit(m_folder.Dir(), "model " + Quote(in) + " " + Quote(m_folder.Dir().File("data/dat")));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(bad.message), std::string::npos) << r.err;
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(r.err.rfind("datakit model: ", 0), 0u) << r.err;
        EXPECT_TRUE(OutFiles().empty());
    }
    const DatakitRun missing = RunDatakit(m_folder.Dir(), "model " + Quote(m_folder.Dir().File("none.txt")) +
                                                              " " + Quote(m_folder.Dir().File("data/dat")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

// The demo's game folder, laid out by the build with datakit: the character with its two
// animations, its sword and the battle map load from data/dat.pak.
TEST(DemoModels, BuiltIntoTheGameFolder) {
    const std::string game = EnvOr("YF_BINARY_DIR", ".") + "/game";
    ASSERT_TRUE(std::filesystem::exists(game + "/data/dat.pak")) << "the demo data set is not built";
    yf::SetGameRoot(game);
    // The pack manager is a singleton and this relative pack name is used under other game roots
    // too, so it is cleared before and after.
    YFPackManager::Instance().Clear();
    {
        // The block destroys the manager and the map before the pack manager is cleared and the
        // root reset.
        yf::ScopedReferenceManager manager;
        YFRenderObjectReferenceManager& m = manager.Get();
        for (const char* anim : {"base", "walk", "attack"})
            m.AddRef(m.GetCharCategory(), "tam", anim);
        m.AddRef(m.GetWeaponCategory(), "sword1", "base");
        ASSERT_EQ(m.AdjustObjects(), 1);
        YFRenderObject* tam = m.FindObject("tam");
        ASSERT_TRUE(tam);
        EXPECT_TRUE(tam->HasAnimName("walk"));
        EXPECT_TRUE(tam->HasAnimName("attack"));
        EXPECT_TRUE(m.FindObject("sword1"));

        std::unique_ptr<YFRenderObject> map = std::make_unique<YFRenderObject>();
        yf::PackOrLoose where;
        where.packPath = "data\\dat.pak";
        where.memberName = "testmap_btl01.dat";
        ASSERT_EQ(yf::LoadFromPackOrLoose(where, [&](YFBinaryArchive& a) { return map->Serialize(a); }), 1);
        ASSERT_TRUE(map->m_pHeightMap);
        float h = 0;
        EXPECT_TRUE(map->m_pHeightMap->GetHeight(-90, 60, h)); // the top of the big hill
        EXPECT_NEAR(h, 18.0f, 1.0f);
    }
    YFPackManager::Instance().Clear();
    yf::SetGameRoot("");
}

} // namespace
