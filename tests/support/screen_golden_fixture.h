#pragma once
// The screens drawn by the engine root on the OpenGL device (SDL's offscreen driver, Mesa's
// software rasteriser) with the demo's data packs in a game folder of the test's own, at
// 800 x 600 on the fixed clock, for golden-image tests of the screens.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "back_buffer_rgb.h"
#include "battle/battle_state.h"
#include "engine/camera/camera.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "golden_image.h"
#include "gui/windows/window_manager.h"
#include "offscreen_gl.h"
#include "platform/window/message_pump.h"
#include "root_fixture.h"
#include "screens/option_window.h"
#include "screens/save_list_window.h"
#include "screens/screen_support.h"
#include "screens/title_state.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"
#include "world_map_reset.h"

namespace yf::test {

constexpr uint32_t kGoldenWidth = 800;
constexpr uint32_t kGoldenHeight = 600;

class ScreenGoldenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        yf::gfx::PresentParameters p;
        ASSERT_NO_FATAL_FAILURE(
            yf::test::OpenOffscreenGl(kGoldenWidth, kGoldenHeight, {m_system, m_window, m_device}, &p));
        m_framework.TakeDevice(p);

        const std::string built = yf::test::EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
        for (const char* pack : {"dat.pak", "pic.pak", "cfg.pak"}) {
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
        YFQmFlagStore::Instance().ClearGameInts();
        yf::test::EmptyWorldMapData();
    }

    void TearDown() override {
        if (m_engine) {
            if (auto* map = dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow))
                map->Teardown();
            YFWindowManager::Instance().SetStateWindow(nullptr);
            m_engine->InvalidateDeviceObjects();
            m_engine->DeleteDeviceObjects();
            m_engine->m_pDevice = nullptr;
            m_engine->FinalCleanup();
            Delete3DEngine();
        }
        yf::test::EmptyWorldMapData();
        YFQmFlagStore::Instance().ClearGameInts();
        SetD3DAppInterface(nullptr);
        yf::platform::SetClock(nullptr);
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // The back buffer as RGB rows, top first.
    std::vector<uint8_t> ReadBack() {
        return yf::test::ReadBackBufferRgb(*m_device, kGoldenWidth, kGoldenHeight);
    }

    // Frame steps of 20 ms as the frame step runs them; the pixels of the last one.
    std::vector<uint8_t> RenderFrames(int count) {
        std::vector<uint8_t> rgb;
        for (int frame = 0; frame < count; ++frame) {
            m_clock.Advance(20000);
            m_engine->UpdateClocks();
            EXPECT_EQ(m_engine->FrameMove(), 0);
            EXPECT_EQ(m_engine->Render(), 0);
            if (frame + 1 == count)
                rgb = ReadBack();
            EXPECT_EQ(m_device->Present(), yf::gfx::kOk);
            m_engine->MarkFrameStart();
        }
        return rgb;
    }

    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::ScopedReferenceManager m_refs;
    roottest::FakeFramework m_framework;
    std::unique_ptr<yf::gfx::System> m_system;
    std::unique_ptr<yf::gfx::GlWindow> m_window;
    std::unique_ptr<yf::gfx::Device> m_device;
    YF3DEngine* m_engine = nullptr;
};

} // namespace yf::test
