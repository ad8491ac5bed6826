// The screens drawn by the engine root on the OpenGL device (SDL's offscreen driver, Mesa's
// software rasteriser) with the demo's pictures and models, against golden images: the title
// menu over its art, the world map with its places, routes and windows, the save list with a
// used and a damaged slot, the volume options, the shop's weapon list and the weapon equipment
// window. Each picture is also written where
// the test runs; YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include <cstring>
#include <filesystem>

#include "battle/battle_state.h"
#include "engine/camera.h"
#include "game/battle_field.h"
#include "game/flag_store.h"
#include "game/params_stock.h"
#include "game/save_files.h"
#include "game/unit_queries.h"
#include "golden_image.h"
#include "gui/window_manager.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "platform/window/message_pump.h"
#include "root_fixture.h"
#include "screens/option_window.h"
#include "screens/party/equip_window.h"
#include "screens/party/shop_main_window.h"
#include "screens/party/shop_stock.h"
#include "screens/party/status_sub_windows.h"
#include "screens/save_list_window.h"
#include "screens/screen_support.h"
#include "screens/title_state.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"

namespace {

namespace gfx = yf::gfx;
using roottest::FakeFramework;
using yf::test::EnvOr;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

class ScreensGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // One window lives for the whole run so that SDL keeps the OpenGL driver loaded.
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

        const std::string built = EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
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
        YFQmWorldMapData::Instance().ResetForPlayThrough();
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
        YFQmWorldMapData::Instance().ResetForPlayThrough();
        YFQmFlagStore::Instance().ClearGameInts();
        SetD3DAppInterface(nullptr);
        yf::platform::SetClock(nullptr);
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // The back buffer as RGB rows, top first.
    std::vector<uint8_t> ReadBack() {
        gfx::Surface* back = m_device->GetBackBuffer();
        gfx::LockedRect lr;
        EXPECT_EQ(back->LockRect(lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
        std::vector<uint8_t> rgb(kWidth * kHeight * 3);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                uint32_t c;
                std::memcpy(&c, static_cast<const uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
                uint8_t* out = &rgb[(y * kWidth + x) * 3];
                out[0] = static_cast<uint8_t>(c >> 16);
                out[1] = static_cast<uint8_t>(c >> 8);
                out[2] = static_cast<uint8_t>(c);
            }
        back->UnlockRect();
        return rgb;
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
            EXPECT_EQ(m_device->Present(), gfx::kOk);
            m_engine->MarkFrameStart();
        }
        return rgb;
    }

    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::ScopedReferenceManager m_refs;
    FakeFramework m_framework;
    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::GlWindow> m_window;
    std::unique_ptr<gfx::Device> m_device;
    YF3DEngine* m_engine = nullptr;
};

TEST_F(ScreensGoldenTest, TitleMenuOverItsArt) {
    m_engine->SetBGFixedPicture("title_bg.pic", "");
    auto* state = new YFQmTitleState();
    YFWindowManager::Instance().SetStateWindow(state);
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
    } points[] = {{"capital", -60, -60, 0, 0}, {"village", 30, -20, 128, 0}, {"port", -80, 40, 0, 64}};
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
    auto* state = new YFQmWorldMapState();
    yf::screens::MakeStateCurrent(state);
    state->Setup(YFQmWorldMapState::kInteractive, "capital", "", "camera_battle");
    // The intro's glide (2 s) and the menu; the camera then turns a little and rises.
    std::vector<uint8_t> rgb = RenderFrames(110);
    ASSERT_EQ(state->m_nMode, YFQmWorldMapState::kModeMenu);
    yf::test::ExpectMatchesGolden("screens/golden", "world_map", kWidth, kHeight, rgb);
}

TEST_F(ScreensGoldenTest, SaveListWithAUsedAndADamagedSlot) {
    // The save list reads and checks the slots through the battle state's game data.
    if (!YFQmBattleState::Instance().IsCreated()) {
        ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
    }
    YFQmFlagStore::Instance().InitGameInt("scenario", 120);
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

TEST_F(ScreensGoldenTest, ShopWeaponList) {
    // The goods rows read names, prices and counters through the battle state's game data.
    if (!YFQmBattleState::Instance().IsCreated()) {
        ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
    }
    YFQmBattleState::Instance().BattleField()->ClearInventory();
    YFQmFlagStore::Instance().InitGameInt("money", 150);
    YFQmShopStock& stock = YFQmShopStock::Instance();
    stock.ClearAll();
    for (const int32_t weapon : {1, 3, 5})
        stock.SetItem(kShopWeapon, weapon, 1);
    ASSERT_EQ(SetInventoryCount(YFQmBattleState::Instance(), kInventoryWeapons, 3, 2), 1);
    YFWindowManager& windows = YFWindowManager::Instance();
    auto* shop = new YFQmShopMainWindow();
    const int32_t id = windows.RegisterWindow(shop, "shop_main_win");
    ASSERT_NE(id, 0);
    shop->Setup();
    windows.GetRootWindow()->AddChild(id, 0.0f, 0.0f);
    shop->OpenGoodsList(kShopWeapon);
    const std::vector<uint8_t> rgb = RenderFrames(3);
    yf::test::ExpectMatchesGolden("screens/golden", "shop", kWidth, kHeight, rgb);
    windows.DestroyWindow(id);
    stock.ClearAll();
    YFQmBattleState::Instance().BattleField()->ClearInventory();
}

TEST_F(ScreensGoldenTest, WeaponEquipmentWindow) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    if (!state.IsCreated()) {
        ASSERT_EQ(state.CreateBattleObjects(), 1);
    }
    YFQmBattleField& field = *state.BattleField();
    field.ClearInventory();
    YFQmUnitParam hero;
    std::memset(&hero, 0, sizeof(hero));
    std::strncpy(hero.m_name, "hero", sizeof(hero.m_name) - 1);
    hero.m_side = 1;
    hero.m_alive = 1;
    hero.m_onField = 1;
    hero.m_weapon = 1;
    ASSERT_EQ(state.StoreParamsStockEntry("hero", &hero), 1);
    YFQmParamsStockEntry* entry = state.ParamsStock().Find("hero");
    ASSERT_NE(entry, nullptr);
    entry->m_weaponKinds.emplace_back(1);
    entry->m_weaponKinds.emplace_back(3);
    ASSERT_GT(state.JoinAllyCommander("hero", 0, false, false, true), 0);
    state.RebuildUnitGroups();
    for (const auto& [weapon, count] : {std::pair{3, 1}, {2, 2}, {6, 12}})
        ASSERT_EQ(SetInventoryCount(state, kInventoryWeapons, weapon, count), 1);
    YFWindowManager& windows = YFWindowManager::Instance();
    const int32_t id = OpenStatusSubWindow(windows.GetRootWindow()->m_nId, YFQmStatusSubWindow::kWeapon, 0);
    auto* window = dynamic_cast<YFQmEquipWindow*>(windows.FindWindow(id));
    ASSERT_NE(window, nullptr);
    window->ShowDetail(3);
    const std::vector<uint8_t> rgb = RenderFrames(3);
    yf::test::ExpectMatchesGolden("screens/golden", "weapon_equipment", kWidth, kHeight, rgb);
    windows.DestroyWindow(id);
    state.ClearUnit(0);
    state.ParamsStock().Clear();
    state.RebuildUnitGroups();
    field.ClearInventory();
}

} // namespace
