// The screens drawn by the engine root on the OpenGL device (SDL's offscreen driver, Mesa's
// software rasteriser) with the demo's pictures and models, against golden images: the title
// menu over its art, the world map with its places, routes and windows, the save list with a
// used and a damaged slot, and the volume options. Each picture is also written where the test
// runs; YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include <cstring>
#include <filesystem>

#include "battle/battle_state.h"
#include "engine/camera/camera.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "golden_image.h"
#include "gui/windows/window_manager.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "platform/window/message_pump.h"
#include "root_fixture.h"
#include "screen_golden_fixture.h"
#include "screens/option_window.h"
#include "screens/save_list_window.h"
#include "screens/screen_support.h"
#include "screens/title_state.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"

namespace {

constexpr uint32_t kWidth = yf::test::kGoldenWidth;
constexpr uint32_t kHeight = yf::test::kGoldenHeight;

using ScreensGoldenTest = yf::test::ScreenGoldenFixture;

TEST_F(ScreensGoldenTest, TitleMenuOverItsArt) {
    m_engine->SetBGFixedPicture("title_bg.pic", "");
    auto stateOwned = std::make_unique<YFQmTitleState>();
    auto* state = stateOwned.get();
    YFWindowManager::Instance().SetStateWindow(stateOwned);
    state->Init();
    const std::vector<uint8_t> rgb = RenderFrames(3);
    yf::test::ExpectMatchesGolden("screens/golden", "title", kWidth, kHeight, rgb);
}

TEST_F(ScreensGoldenTest, WorldMapWithItsRoutes) {
    // The battle objects exist from start-up on in the program, and with them the radar.
    if (!YFQmBattleState::Instance().IsCreated()) {
        ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
    }
    ASSERT_EQ(m_engine->LoadMap("wmap01"), 1);
    m_engine->m_fog.m_dwColor = 0x00A8B8D0; // as the demo's world map sets it
    m_engine->m_fog.m_fStart = 260.0f;
    m_engine->m_fog.m_fEnd = 900.0f;
    YFQmFlagStore::Instance().InitGameInt("money", 1250);
    const struct {
        const char* name;
        float x, z, srcX, srcY;
    } points[] = {{"capital", -60, -60, 0, 0},
                  {"village", 30, -20, 128, 0},
                  {"port", -80, 40, 0, 64},
                  {"pass", -20, 10, 0, 128}};
    YFQmWorldMapData& data = YFQmWorldMapData::Instance();
    for (const auto& p : points) {
        auto record = std::make_unique<WorldMapPointRecord>();
        record->m_strName = p.name;
        record->x = p.x;
        record->z = p.z;
        record->m_strBillboardFolder = "deco";
        record->m_strBillboardPicture = "wm_labels.pic";
        record->m_fBillboardWidth = 32.0f;
        record->m_fBillboardHeight = 16.0f;
        record->m_fBillboardSrcX = p.srcX;
        record->m_fBillboardSrcY = p.srcY;
        record->m_fBillboardSrcWidth = 128.0f;
        record->m_fBillboardSrcHeight = 64.0f;
        ASSERT_EQ(data.AddPoint(std::move(record)), 1);
    }
    data.FindPoint("village")->m_bHasEvent = 1;
    for (const auto& [a, b] : {std::pair{"capital", "village"}, {"capital", "port"}, {"port", "village"}}) {
        auto route = std::make_unique<WorldMapRouteRecord>();
        route->m_strFirst = a;
        route->m_strSecond = b;
        ASSERT_EQ(data.AddRoute(std::move(route)), 1);
    }
    // The pointer rests in the middle of the screen, away from the edges that scroll the map.
    yf::platform::MessagePump& pump = yf::platform::GetMessagePump();
    pump.Post(yf::platform::Message::Mouse(yf::platform::MessageKind::MouseMove,
                                           yf::platform::MouseButton::None, 400.0f, 300.0f, 0));
    yf::platform::Message taken;
    while (pump.Next(taken)) {
    }
    auto stateOwned = std::make_unique<YFQmWorldMapState>();
    auto* state = stateOwned.get();
    yf::screens::MakeStateCurrent(stateOwned);
    state->Setup(YFQmWorldMapState::kInteractive, "capital", "", "camera_battle");
    // The intro's glide (2 s) and the menu; the camera then turns a little and rises.
    std::vector<uint8_t> rgb = RenderFrames(110);
    ASSERT_EQ(state->m_nMode, YFQmWorldMapState::kModeMenu);
    yf::test::ExpectMatchesGolden("screens/golden", "world_map", kWidth, kHeight, rgb);
}

TEST_F(ScreensGoldenTest, SaveListWithAUsedAndADamagedSlot) {
    // The save list reads the slots' headers; a damaged file reads as an empty slot.
    if (!YFQmBattleState::Instance().IsCreated()) {
        ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
    }
    YFQmFlagStore::Instance().InitGameInt("scenario", 120);
    std::filesystem::create_directory(m_dir.File("savedata"));
    ASSERT_EQ(WriteSaveFile(yf::screens::ScreenGameData(), "savedata\\save01.dat"), 1);
    m_dir.Write("savedata/save03.dat", std::string("damaged"));
    OpenSaveListWindow(0, YFQmSaveListWindow::kModeLoad);
    ASSERT_NE(FindSaveListWindow(), nullptr);
    std::vector<uint8_t> rgb = RenderFrames(3);
    // The saving time differs from run to run: the time in row 1 is covered.
    const uint32_t x0 = 166 + 16 + 4 * 8, x1 = 166 + 200, y0 = 98 + 4, y1 = 98 + 28;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(y * kWidth + x) * 3 + static_cast<uint32_t>(c)] = 0;
    yf::test::ExpectMatchesGolden("screens/golden", "save_list", kWidth, kHeight, rgb);
    CloseSaveListWindow();
}

TEST_F(ScreensGoldenTest, VolumeOptions) {
    OpenOptionWindow(0);
    YFQmOptionWindow* window = FindOptionWindow();
    ASSERT_NE(window, nullptr);
    window->m_steps[0] = 7.0f;
    window->m_steps[1] = 10.0f;
    window->m_steps[2] = 4.0f;
    window->m_steps[3] = 0.0f;
    window->BuildGauges();
    const std::vector<uint8_t> rgb = RenderFrames(3);
    yf::test::ExpectMatchesGolden("screens/golden", "volume_options", kWidth, kHeight, rgb);
}

} // namespace
