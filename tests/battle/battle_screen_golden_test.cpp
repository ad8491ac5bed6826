// The battle screen drawn on the OpenGL device (SDL's offscreen driver, Mesa's software
// rasteriser) against a golden image: the demo's battle map with its grid, the battle figures of
// both sides on their cells, the hero's move range while the player chooses where to go, the
// phase list, the stat cards and the hero's indicator with its command menu. The picture is
// also written where the test runs; YF_UPDATE_GOLDEN=1 rewrites the golden image.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/d3d_app_interface.h"
#include "back_buffer_rgb.h"
#include "base/random.h"
#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/damage_number_window.h"
#include "battle/screen_flash_window.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render_object_reference_manager.h"
#include "game/battle_field.h"
#include "game/battle_map_grid.h"
#include "game_folder.h"
#include "golden_image.h"
#include "gui/window_manager.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "platform/window/clock.h"
#include "root_fixture.h"

namespace {

namespace gfx = yf::gfx;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

class BattleScreenGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        static gfx::GlWindow* const keepDriverLoaded = gfx::GlWindow::Create(1, 1).release();
        ASSERT_NE(keepDriverLoaded, nullptr);
        std::string error;
        m_system = gfx::CreateGlSystem(&error);
        ASSERT_NE(m_system, nullptr) << error;
        m_window = gfx::GlWindow::Create(kWidth, kHeight, &error);
        ASSERT_NE(m_window, nullptr) << error;
        gfx::PresentParameters p;
        p.windowed = true;
        p.deviceWindow = m_window->Handle();
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gfx::Format::D16;
        ASSERT_EQ(m_system->CreateDevice(0, gfx::DeviceType::Hal, gfx::kCreateHardwareVertexProcessing, p,
                                         m_device),
                  gfx::kOk);
        m_framework.params = p;
        m_framework.desc.width = kWidth;
        m_framework.desc.height = kHeight;
        m_framework.desc.format = p.backBufferFormat;
        const std::string built = yf::test::EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
        for (const char* pack : {"dat.pak", "pic.pak", "cfg.pak", "par.pak"}) {
            ASSERT_TRUE(std::filesystem::exists(built + pack)) << "the demo data set is not built";
            m_dir.Write(std::string("data/") + pack, yf::test::ReadWholeFile(built + pack));
        }
        yf::platform::SetClock(&m_clock);
        SetD3DAppInterface(&m_framework);
        Set3DEngine(std::make_unique<YF3DEngine>());
        m_engine = Get3DEngine();
        m_engine->m_pDevice = m_device.get();
        m_engine->InitDeviceObjects();
        m_engine->RestoreDeviceObjects();
        m_engine->OnScreenSizeChanged();
        m_engine->OneTimeSceneInit();
    }

    void TearDown() override {
        YFQmBattleState::Instance().EndBattle();
        GetWindowManager().DispatchEvents();
        if (m_engine) {
            m_engine->InvalidateDeviceObjects();
            m_engine->DeleteDeviceObjects();
            m_engine->m_pDevice = nullptr;
            m_engine->FinalCleanup();
            Delete3DEngine();
        }
        SetD3DAppInterface(nullptr);
        yf::platform::SetClock(nullptr);
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // The demo's stage: tam and kor against the bandits and a gunner, as the stage script sets it.
    void SetUpStage() {
        YFQmBattleState& state = YFQmBattleState::Instance();
        state.CreateBattleObjects(); // once for the program; later calls refuse and change nothing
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

    std::vector<uint8_t> ReadBack() { return yf::test::ReadBackBufferRgb(*m_device, kWidth, kHeight); }

    std::vector<uint8_t> RenderFrames(int count) {
        std::vector<uint8_t> rgb;
        for (int frame = 0; frame < count; ++frame) {
            m_clock.Advance(20000);
            m_engine->UpdateClocks();
            EXPECT_EQ(m_engine->FrameMove(), 0);
            EXPECT_EQ(m_engine->Render(), 0);
            rgb = ReadBack();
            EXPECT_EQ(m_device->Present(), gfx::kOk);
            m_engine->MarkFrameStart();
        }
        return rgb;
    }

    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    yf::test::GameFolder m_dir;
    yf::ScopedReferenceManager m_refs;
    roottest::FakeFramework m_framework;
    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::GlWindow> m_window;
    std::unique_ptr<gfx::Device> m_device;
    YF3DEngine* m_engine = nullptr;
};

TEST_F(BattleScreenGoldenTest, MapGridFiguresAndMoveRange) {
    ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
    SetUpStage();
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

// A frame of an attack: a bandit beside the hero has been struck; what the attack script starts
// at a blow is on screen: the damage number standing over the bandit and the red flash.
TEST_F(BattleScreenGoldenTest, AnAttackFrameWithItsDamageNumberAndFlash) {
    ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
    SetUpStage();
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

} // namespace
