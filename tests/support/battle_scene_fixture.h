#pragma once
// The engine root on the OpenGL device (SDL's offscreen driver, Mesa's software rasteriser) at
// 800 x 600 with the demo's data and the battle map (BattleMapTest) and, on it, the demo's first
// battle stage set up by its own stage script (BattleSceneTest): what the golden images and
// benchmarks of the battle windows draw on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "back_buffer_rgb.h"
#include "base/random.h"
#include "battle/battle_character_set.h"
#include "battle/battle_state.h"
#include "battle/script/battle_script_functions.h"
#include "engine/camera/camera.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "game/script/flag_script_functions.h"
#include "gui/windows/window_manager.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "offscreen_gl.h"
#include "platform/dialog/message_box.h"
#include "root_fixture.h"
#include "runtime/lua_adapter.h"

namespace battlescene {

namespace gfx = yf::gfx;
namespace math = yf::math;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

// The engine on the device with the demo's data in a game folder of its own, a fixed-step clock,
// a recording message box sink and a seeded unit-float generator, the battle map loaded; last,
// the stage a test class puts on it (SetUpStage), which seeds the game's generator.
class BattleMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::PresentParameters p;
        ASSERT_NO_FATAL_FAILURE(
            yf::test::OpenOffscreenGl(kWidth, kHeight, {m_system, m_window, m_device}, &p));
        m_framework.TakeDevice(p);

        const std::string built = yf::test::EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
        for (const char* pack : {"dat.pak", "pic.pak", "cfg.pak", "par.pak"}) {
            ASSERT_TRUE(std::filesystem::exists(built + pack)) << "the demo data set is not built";
            m_dir.Write(std::string("data/") + pack, yf::test::ReadWholeFile(built + pack));
        }
        yf::platform::SetMessageBoxSink(&m_boxes);
        yf::platform::SetClock(&m_clock);
        yf::SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
        yf::SeedRandomUnitFloat(0x13579BDFu);
        SetD3DAppInterface(&m_framework);
        // The windows' time is the engine's game time of the last frame: the previous test's
        // engine left its own there, and a window built before this engine's first frame (an
        // award window's intro, a panel's fade) would start from that later time.
        YFWindowManager::Instance().m_fGuiTime = 0.0f;
        Set3DEngine(std::make_unique<YF3DEngine>());
        m_engine = Get3DEngine();
        m_engine->m_pDevice = m_device.get();
        m_engine->InitDeviceObjects();
        m_engine->RestoreDeviceObjects();
        m_engine->OnScreenSizeChanged();
        m_engine->OneTimeSceneInit();
        ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
        SetUpStage();
    }

    void TearDown() override {
        if (m_engine) {
            m_engine->InvalidateDeviceObjects();
            m_engine->DeleteDeviceObjects();
            m_engine->m_pDevice = nullptr;
            m_engine->FinalCleanup();
            Delete3DEngine();
        }
        SetD3DAppInterface(nullptr);
        yf::platform::SetClock(nullptr);
        yf::platform::SetMessageBoxSink(nullptr);
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // What stands on the map when a test begins: nothing unless the test class puts it there.
    virtual void SetUpStage() {}

    void LookAt(const char* camera, const math::Vector3& eye, const math::Vector3& target) {
        YFCamera* c = m_engine->GetCamera(camera);
        ASSERT_NE(c, nullptr);
        c->m_vPosition = eye;
        c->m_vTarget = target;
        m_engine->SetCurrentCamera(camera);
    }

    // The back buffer as RGB rows, top first.
    std::vector<uint8_t> ReadBack() { return yf::test::ReadBackBufferRgb(*m_device, kWidth, kHeight); }

    // Frames of 20 ms: clocks, frame move (windows and input), render; the last frame read back.
    std::vector<uint8_t> RenderFrames(int count) {
        std::vector<uint8_t> rgb;
        for (int frame = 0; frame < count; ++frame) {
            m_clock.Advance(20000);
            m_engine->UpdateClocks();
            EXPECT_EQ(m_engine->FrameMove(), 0);
            EXPECT_EQ(m_engine->Render(), 0);
            if (frame + 1 == count)
                rgb = ReadBack();
            EXPECT_EQ(m_device->Present(), gfx::kOk);
            m_engine->MarkFrameStart();
        }
        return rgb;
    }

    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    yf::platform::RecordingMessageBoxSink m_boxes;
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::ScopedReferenceManager m_refs;
    roottest::FakeFramework m_framework;
    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::GlWindow> m_window;
    std::unique_ptr<gfx::Device> m_device;
    YF3DEngine* m_engine = nullptr;
};

// The battle map under the demo's pale fog with the demo's first stage.
class BattleSceneTest : public BattleMapTest {
protected:
    void TearDown() override {
        YFQmBattleState& state = YFQmBattleState::Instance();
        YFWindowManager::Instance().SetStateWindow(nullptr);
        if (state.Characters())
            state.Characters()->RemoveAll(true);
        BattleMapTest::TearDown();
    }

    // The demo's first stage, from its own script.
    void SetUpStage() override {
        // The demo's pale fog over the battle map.
        m_engine->m_fog.m_dwColor = 0xFFA8B8D0;
        m_engine->m_fog.m_fStart = 150.0f;
        m_engine->m_fog.m_fEnd = 700.0f;
        YFQmBattleState& state = YFQmBattleState::Instance();
        state.CreateBattleObjects(); // once for the program
        // Seeded after the battle objects: only the first test of a run makes them, and making
        // them rolls every test unit's stats, which would shift every roll after them (the
        // figures' start in their motion) in that test alone.
        yf::SeedGameRandom(7);
        state.EndBattle();
        state.ParamsStock().Clear();
        state.SoldierStock()->Clear();
        state.BattleField()->ClearInventory();
        // A new play-through: the stage gives its supplies.
        YFQmFlagStore::Instance().ClearGameInts();
        lua_State* L = yf::lua::Open(200);
        ASSERT_NE(L, nullptr);
        yf::lua::OpenBaseLib(L);
        RegisterScriptBattleFunctions(L);
        RegisterScriptFlagFunctions(L);
        const std::string path = yf::test::EnvOr("YF_SOURCE_DIR", ".") + "/demo/ev/battle01_stage.lua";
        const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
        const std::string text =
            "local f = (function() " + std::string(bytes.begin(), bytes.end()) + " end)() f()";
        EXPECT_EQ(yf::lua::DoString(L, text.c_str()), 0) << yf::lua::LastError(L);
        yf::lua::Close(L);
        state.RebuildUnitGroups();
        EXPECT_TRUE(m_boxes.Records().empty());
    }

    // Every unit on the field standing on its start cell, models loaded.
    void StandUnitsOnTheirCells() {
        YFQmBattleState& state = YFQmBattleState::Instance();
        YFQmBattleField& field = *state.BattleField();
        field.ResetUnitsForBattle();
        state.RebuildUnitGroups();
        YFQmBattleCharacterSet* characters = state.Characters();
        characters->CreateCharacters();
        for (int32_t unit = 0; unit < 36; ++unit)
            if (field.GetParamFlag(unit, 33) && field.GetParamFlag(unit, 32))
                characters->SetUpCharacter(unit, field.GetParam(unit, 26), field.GetParam(unit, 27), false);
        characters->LoadPendingModels();
    }
};

} // namespace battlescene
