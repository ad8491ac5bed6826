// The render pass's scene: placed objects with their animation frame and ground height, the map
// with its grid through the landscape, and the frame pacing at the end of the pass.
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "engine/model/render_model_anim_src.h"
#include "root_fixture.h"
#include "world/map/landscape.h"

namespace roottest {
namespace {

class ScenePassTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
    }

    // The world matrices of this frame's scene draws, in draw order.
    std::vector<math::Matrix> DrawnWorlds() const {
        std::vector<math::Matrix> worlds;
        math::Matrix world;
        for (const gfx::RecordedCall& c : m_device->Calls()) {
            if (c.call == gfx::Call::SetTransform && c.a == static_cast<uint32_t>(gfx::TransformType::World))
                world = *c.Matrix();
            if (const gfx::DrawInfo* d = c.Draw())
                if (d->fvf == gfx::kFvfLitVertex)
                    worlds.push_back(world);
        }
        return worlds;
    }

    // A box whose "base" animation moves it x = frame along x for `frames` frames.
    YFRenderObject* PlaceAnimated(int32_t frames) {
        auto object = BoxObject("walker", "walker", 0xFFFFFFFF, {0, 0, 0});
        auto* track = new YFRenderModelAnimSrc();
        track->m_name = "base";
        for (int32_t i = 0; i < frames; ++i)
            track->m_matrices.push_back(math::MatrixTranslation(static_cast<float>(i), 0, 0));
        object->m_models[0]->m_animSources.Add(track, "base");
        return Place(std::move(object));
    }

    float DrawnX() {
        const std::vector<math::Matrix> worlds = DrawnWorlds();
        EXPECT_FALSE(worlds.empty());
        return worlds.empty() ? -1.0f : worlds.front()._41;
    }

    static std::string BuiltGameFolder() {
        const char* binary = std::getenv("YF_BINARY_DIR");
        return std::string(binary ? binary : ".") + "/game";
    }
};

TEST_F(ScenePassTest, PlacedObjectsFollowTheFrameCounter) {
    YFRenderObject* object = PlaceAnimated(10);
    EXPECT_EQ(object->m_models[0]->GetFrameCount("base"), 10);
    EXPECT_EQ(object->m_models[0]->GetFrameCount("walk"), 0);
    // 30 frames a second of motion time.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Frame(20), 0);
        const auto expected = static_cast<int32_t>(static_cast<float>(m_engine->GetMotionTime()) * 30.0f);
        EXPECT_EQ(m_engine->m_nFrameCounter, expected);
        EXPECT_EQ(DrawnX(), static_cast<float>(expected % 10));
    }
    // Without the speed adjustment the counter counts drawn frames.
    m_engine->m_bAnimSpeedAdjust = false;
    const int32_t before = m_engine->m_nFrameCounter;
    ASSERT_EQ(Frame(20), 0);
    ASSERT_EQ(Frame(20), 0);
    EXPECT_EQ(m_engine->m_nFrameCounter, before + 2);
    EXPECT_EQ(DrawnX(), static_cast<float>((before + 2) % 10));
    // Model animation off: the counter holds.
    m_engine->m_bModelAnimation = false;
    ASSERT_EQ(Frame(20), 0);
    EXPECT_EQ(m_engine->m_nFrameCounter, before + 2);
    // In step with the others: frame counter mod 100, past the track's end its last matrix.
    m_engine->m_nFrameCounter = 57;
    m_engine->m_bAnimSync = true;
    ASSERT_EQ(Frame(20), 0);
    EXPECT_EQ(DrawnX(), 9.0f);
}

TEST_F(ScenePassTest, MapWithoutLandscapeAnswersMinusOneAndDoesNothing) {
    m_engine->m_pLandscape.reset();
    EXPECT_EQ(m_engine->LoadMap("btl01"), -1);
    m_engine->CreateGrid();
    m_engine->EnableGrid(true);
    EXPECT_EQ(YFRenderObjectReferenceManager::Instance().FindObject("grid"), nullptr);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(m_engine->m_pHeightMap, nullptr);
}

// The demo's battle map through the landscape: its height map becomes the engine's, its node is
// drawn, and objects placed on it stand on the ground unless their names keep them where they are.
TEST_F(ScenePassTest, TheBattleMapIsDrawnAndCarriesPlacedObjects) {
    const std::string game = BuiltGameFolder();
    ASSERT_TRUE(std::filesystem::exists(game + "/data/dat.pak")) << "the demo data set is not built";
    yf::SetGameRoot(game);
    YFPackManager::Instance().Clear();

    EXPECT_EQ(m_engine->LoadMap("nothing"), -1);
    ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
    ASSERT_EQ(Frame(), 0);
    ASSERT_NE(m_engine->m_pHeightMap, nullptr);
    const size_t mapDraws = DrawnWorlds().size();
    EXPECT_GT(mapDraws, 0u);

    // The big hill's top is near (-90, 60), about 18 high: objects placed there stand on it,
    // unless their names keep them where they are. Each stands at its own z.
    struct Placement {
        const char* name;
        bool lifted;
    };
    const Placement kPlacements[] = {{"rock", true},        {"ma", true},    {"shadows", true},
                                     {"map_marker", false}, {"MAP1", false}, {"qmmx", false},
                                     {"QMM", false},        {"grid", false}, {"shadow", false}};
    const size_t count = std::size(kPlacements);
    for (size_t i = 0; i < count; ++i)
        Place(BoxObject(kPlacements[i].name, "box", 0xFF808080, {-90, 0, 60.0f + static_cast<float>(i)}));
    ASSERT_EQ(Frame(), 0);
    const std::vector<math::Matrix> worlds = DrawnWorlds();
    ASSERT_EQ(worlds.size(), mapDraws + count);
    for (const math::Matrix& w : worlds) {
        if (w._41 != -90.0f)
            continue;
        const auto i = static_cast<size_t>(w._43 - 60.0f);
        ASSERT_LT(i, count);
        if (kPlacements[i].lifted)
            EXPECT_NEAR(w._42, 18.0f, 1.5f) << kPlacements[i].name;
        else
            EXPECT_EQ(w._42, 0.0f) << kPlacements[i].name;
    }

    // The grid is built over the map and shown or hidden.
    m_engine->CreateGrid();
    YFRenderObject* grid = YFRenderObjectReferenceManager::Instance().FindObject("grid");
    ASSERT_NE(grid, nullptr);
    m_engine->EnableGrid(false);
    EXPECT_TRUE(grid->m_models[0]->m_hidden);
    m_engine->EnableGrid(true);
    EXPECT_FALSE(grid->m_models[0]->m_hidden);
}

// The pass holds back 70 % of the average frame time since the last present, at least 5 ms.
TEST_F(ScenePassTest, PacingSleepsTheRestOfSeventyPercentOfTheAverageFrame) {
    for (int i = 0; i < 12; ++i) {
        m_clock.Advance(25000);
        m_engine->UpdateClocks();
    }
    ASSERT_FLOAT_EQ(m_engine->m_frameTimer.GetAverage(), 0.025f);
    struct Case {
        uint32_t spentMs;
        bool slowInactive, foreground;
        uint64_t sleptMs;
    };
    for (const Case& c : {Case{5, false, true, 12}, Case{20, false, true, 5}, Case{5, true, true, 12},
                          Case{5, true, false, 22}, Case{20, false, false, 5}}) {
        m_engine->m_bSlowWhenInactive = c.slowInactive;
        m_framework.foreground = c.foreground;
        m_engine->MarkFrameStart();
        m_clock.Advance(static_cast<uint64_t>(c.spentMs) * 1000);
        const uint64_t before = m_clock.NowMicroseconds();
        ASSERT_EQ(m_engine->Render(), 0);
        EXPECT_EQ((m_clock.NowMicroseconds() - before) / 1000, c.sleptMs) << "spent " << c.spentMs;
    }
}

} // namespace
} // namespace roottest
