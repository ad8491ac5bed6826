// The battle screen drawn on the OpenGL device (SDL's offscreen driver, Mesa's software
// rasteriser) against a golden image: the demo's battle map with its grid, the battle figures of
// both sides on their cells, the hero's move range while the player chooses where to go, the
// phase list, the stat cards and the hero's indicator with its command menu. The picture is
// also written where the test runs; YF_UPDATE_GOLDEN=1 rewrites the golden image. Last, a battle
// begun over a map file cut short.
#include "battle/battle_screen_state.h"
#include "battle/damage_number_window.h"
#include "battle/screen_flash_window.h"
#include "battle/ui/indicator_window.h"
#include "battle_scene_fixture.h"
#include "game/rules/battle_map_grid.h"
#include "golden_image.h"
#include "io/pack_manager.h"

namespace {

using battlescene::kHeight;
using battlescene::kWidth;

// The battle map without fog and a stage of the demo's data set up by hand.
class BattleScreenGoldenTest : public battlescene::BattleMapTest {
protected:
    void TearDown() override {
        YFQmBattleState::Instance().EndBattle();
        GetWindowManager().DispatchEvents();
        BattleMapTest::TearDown();
    }

    // The demo's stage: tam and kor against the bandits and a gunner, as the stage script sets it.
    void SetUpStage() override {
        YFQmBattleState& state = YFQmBattleState::Instance();
        state.CreateBattleObjects(); // once for the program; later calls refuse and change nothing
        // The party carries nothing (the item command dimmed) and the stage keeps its first
        // codes (fine, early morning, steep), whatever an earlier test of this process left in
        // the program's one battle state.
        state.BattleField()->ClearInventory();
        state.SetStageCodes(kWeatherFine, kTimeMorning, kTerrainSteep);
        ASSERT_EQ(state.InitBattleStage(), 1);
        ASSERT_EQ(state.LoadAllEnemies("btl01_units.par"), 1);
        for (const auto& [name, slot] : {std::pair{"tam", 0}, std::pair{"kor", 3}}) {
            YFQmUnitParam record;
            ASSERT_GT(state.LoadUnitParamFile(std::string(name) + ".par", &record), 0) << name;
            ASSERT_GT(state.StoreParamsStockEntry(name, &record), 0);
            ASSERT_GT(state.JoinAllyCommander(name, slot, false, false, true), 0);
        }
        YFQmUnitParam gunner;
        ASSERT_GT(state.LoadUnitParamFile("gunner.par", &gunner), 0);
        ASSERT_EQ(state.PlaceUnit(21, &gunner, 2, ""), 1);
    }
};

TEST_F(BattleScreenGoldenTest, MapGridFiguresAndMoveRange) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    // The figures start their stance somewhere in their first two seconds, by the game's random
    // generator: a fixed seed, and the frames until every one stands.
    yf::SeedGameRandom(7);
    ASSERT_EQ(state.BeginBattleState("", "btl01.qm"), 1);
    YFQmBattleScreenState* screen = state.FindBattleScreenState();
    ASSERT_NE(screen, nullptr);
    // The hero's turn (his charge comes first): the camera on him, his indicator with its menu,
    // then the move command's range and the position selection. No pointer: the camera is not
    // scrolled by the screen's edges.
    YFQmBattleField* field = state.BattleField();
    int32_t commander = -1;
    for (int pass = 0; pass < 100 && commander < 0; ++pass)
        commander = field->NextActingCommander();
    ASSERT_EQ(commander, 0);
    screen->m_bManualInput = 0;
    state.SetActingAllyCommander(0);
    screen->m_nActingCommander = 0;
    screen->FocusUnit(0);
    RenderFrames(110);
    screen->ShowIndicator(0);
    state.MapGrid()->ClearRangeMarks();
    field->ComputeMoveRange(0);
    field->MarkMoveRange(0);
    screen->SwitchSubState(kSubStatePositionSelect, 0, -1, -1);
    const std::vector<uint8_t> rgb = RenderFrames(3);
    EXPECT_EQ(screen->m_nActiveKey, kSubStatePositionSelect);
    yf::test::ExpectMatchesGolden("battle", "battle_screen", kWidth, kHeight, rgb);
}

// The hero's indicator beside his figure keeps its MP pips to the five of the card's picture,
// whatever MP he holds (a level-up fills MP to a max MP that a unit's data may set above five),
// as the stat cards do.
TEST_F(BattleScreenGoldenTest, TheIndicatorsMpPipsKeepToTheFiveOfThePicture) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    yf::SeedGameRandom(7);
    ASSERT_EQ(state.BeginBattleState("", "btl01.qm"), 1);
    YFQmBattleScreenState* screen = state.FindBattleScreenState();
    ASSERT_NE(screen, nullptr);
    screen->m_bManualInput = 0;
    screen->FocusUnit(0);
    RenderFrames(2);
    struct Case {
        int16_t mp;
        float pips; // 12 pixels a pip, 1 between
    };
    for (const Case c : {Case{3, 38.0f}, Case{5, 64.0f}, Case{12, 64.0f}, Case{20, 64.0f}}) {
        SCOPED_TRACE(c.mp);
        state.BattleField()->Unit(0)->m_maxMp = state.BattleField()->Unit(0)->m_mp = c.mp;
        screen->ShowIndicator(0);
        YFQmIndicatorWindow* indicator = screen->GetIndicatorWindow(0);
        ASSERT_NE(indicator, nullptr);
        const YFPicturePart* row = indicator->FindPart(indicator->m_nMpPart);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->m_fWidth, c.pips);
        // Drawn from the five pips alone: a cell of 13 x MP - 1 would take what lies beside them.
        const auto* source = static_cast<const YFImageSprite*>(
            GetWindowManager().m_pSprites->FindSprite(indicator->m_nMpPart));
        ASSERT_NE(source, nullptr);
        EXPECT_FLOAT_EQ(source->m_fSrcX, 0.0f);
        EXPECT_FLOAT_EQ(source->m_fSrcY, 170.0f);
        EXPECT_FLOAT_EQ(source->m_fSrcWidth, c.pips);
    }
}

// A frame of an attack: a bandit beside the hero has been struck; what the attack script starts
// at a blow is on screen: the damage number standing over the bandit and the red flash.
TEST_F(BattleScreenGoldenTest, AnAttackFrameWithItsDamageNumberAndFlash) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    yf::SeedGameRandom(7);
    ASSERT_EQ(state.BeginBattleState("", "btl01.qm"), 1);
    YFQmBattleScreenState* screen = state.FindBattleScreenState();
    ASSERT_NE(screen, nullptr);
    YFQmBattleField* field = state.BattleField();
    field->MoveUnit(19, 6, 24);
    state.SetUnitCell(19, 6, 24);
    state.Characters()->PlaceOnCell(19, 6, 24);
    screen->m_bManualInput = 0;
    screen->FocusUnit(0);
    RenderFrames(110);
    yf::math::Vector3 at;
    ASSERT_EQ(state.Characters()->GetScreenPos(19, yf::math::Vector3(0, 12, 0), &at), 1);
    ASSERT_NE(OpenDamageNumber(*screen, 24, at.x, at.y - 20.0f, 0x00FFE040), 0);
    RenderFrames(24);
    // The critical blow's flash, still in its hold.
    auto* flash = dynamic_cast<YFQmScreenFlashWindow*>(screen->GetFlashWindow());
    ASSERT_NE(flash, nullptr);
    flash->Start(0x70FF4020, 0.2f, 1.0f);
    const std::vector<uint8_t> rgb = RenderFrames(4);
    EXPECT_TRUE(flash->IsShown());
    yf::test::ExpectMatchesGolden("battle", "battle_attack_frame", kWidth, kHeight, rgb);
}

// A battle whose map file is cut short goes on: the cells read before the damage are set, the
// others keep what the grid held, and the battle draws, finds its acting commander and marks the
// hero's move range over that grid (the sanitizers watch every read).
TEST_F(BattleScreenGoldenTest, ABattleGoesOnOverAMapCutShort) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const auto pack = YFPackManager::Instance().GetDirectory("data\\par.pak");
    ASSERT_NE(pack, nullptr);
    const int32_t index = pack->FindMember("btl01.qm");
    ASSERT_GE(index, 0);
    std::vector<char> map(static_cast<size_t>(pack->m_entries[static_cast<size_t>(index)]->m_size));
    int32_t size = static_cast<int32_t>(map.size());
    ASSERT_EQ(YFPackManager::ReadMember("data\\par.pak", *pack, "btl01.qm", map.data(), &size), 1);
    map.resize(map.size() / 2); // inside the cells: about the last half of them is not read
    m_dir.Write("data/btl_map/cut.qm", std::vector<uint8_t>(map.begin(), map.end()));
    YFQmBattleMapGrid& grid = *state.MapGrid();
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            grid.SetTerrain(x, y, 9);

    yf::SeedGameRandom(7);
    ASSERT_EQ(state.BeginBattleState("", "cut.qm"), 1);
    YFQmBattleScreenState* screen = state.FindBattleScreenState();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(grid.GetTerrain(0, 0), 9);
    EXPECT_EQ(grid.GetTerrain(31, 31), 9);
    YFQmBattleField* field = state.BattleField();
    int32_t commander = -1;
    for (int pass = 0; pass < 100 && commander < 0; ++pass)
        commander = field->NextActingCommander();
    EXPECT_GE(commander, 0);
    RenderFrames(5);
    grid.ClearRangeMarks();
    field->ComputeMoveRange(0);
    field->MarkMoveRange(0);
    screen->SwitchSubState(kSubStatePositionSelect, 0, -1, -1);
    RenderFrames(3);
    EXPECT_EQ(screen->m_nActiveKey, kSubStatePositionSelect);
}

} // namespace
