// The demo's battle scene drawn by the engine root on the OpenGL device (SDL's offscreen driver,
// Mesa's software rasteriser) against a golden image: the battle map and the hero hung in the
// scene graph, a camera moved by its timed items, fog and the sky. The picture is also written
// where the test runs; YF_UPDATE_GOLDEN=1 rewrites the golden image.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "back_buffer_rgb.h"
#include "engine/model/height_map.h"
#include "engine/scene/scene_node.h"
#include "golden_image.h"
#include "offscreen_gl.h"
#include "platform/gfx/bare_gl_reference.h"
#include "root_fixture.h"
#include "world/map/landscape.h"

namespace roottest {
namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

using yf::test::EnvOr;

// A sky picture made in code: deep blue at the top fading to a pale horizon, with a few soft
// white clouds so that its turning with the view shows.
std::vector<uint8_t> SkyPicture() {
    constexpr int32_t w = 128, h = 64;
    std::vector<uint8_t> rgb;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float up = 1.0f - static_cast<float>(y) / (h - 1); // row 0 is the top
            float r = 200.0f - 150.0f * up, g = 216.0f - 120.0f * up, b = 240.0f - 50.0f * up;
            for (const auto& [cx, cy, rx, ry] :
                 {std::array<float, 4>{30, 36, 18, 5}, {85, 28, 24, 6}, {110, 44, 12, 4}}) {
                const float dx = (static_cast<float>(x) - cx) / rx, dy = (static_cast<float>(y) - cy) / ry;
                const float c = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
                r += (255.0f - r) * c;
                g += (255.0f - g) * c;
                b += (255.0f - b) * c;
            }
            rgb.insert(rgb.end(),
                       {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        }
    return yf::test::PicFromRgb(w, h, rgb);
}

class GoldenSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::PresentParameters p;
        ASSERT_NO_FATAL_FAILURE(
            yf::test::OpenOffscreenGl(kWidth, kHeight, {m_system, m_window, m_device}, &p));
        m_framework.TakeDevice(p);

        // The demo's packs with a sky picture beside them, loose below "modelpic".
        const std::string built = EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
        for (const char* pack : {"dat.pak", "pic.pak", "cfg.pak"}) {
            ASSERT_TRUE(std::filesystem::exists(built + pack)) << "the demo data set is not built";
            m_dir.Write(std::string("data/") + pack, yf::test::ReadWholeFile(built + pack));
        }
        m_dir.Write("modelpic/sky/sky.pic", SkyPicture());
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
        if (m_engine) {
            m_hero.reset();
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

    // The back buffer as RGB rows, top first.
    std::vector<uint8_t> ReadBack() { return yf::test::ReadBackBufferRgb(*m_device, kWidth, kHeight); }

    // The map through the landscape; the hero hung under the map's node, standing on the ground
    // and turned toward the camera (its model faces -z); the camera placed by its items; pale blue
    // linear fog that swallows the far side of the map; the sky above when asked.
    void BuildScene(bool sky) {
        ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        refs.AddRef(refs.GetCharCategory(), "tam", "base");
        ASSERT_EQ(refs.AdjustObjects(), 1);
        YFHeightMap* ground = GetLandscapeHeightMap();
        ASSERT_NE(ground, nullptr);
        float h = 0.0f;
        ASSERT_TRUE(ground->GetHeight(-30.0f, 40.0f, h));
        m_hero = std::make_unique<YFSceneNode>();
        m_hero->m_strName = "hero";
        m_hero->m_pRenderObject = refs.FindObject("tam");
        ASSERT_NE(m_hero->m_pRenderObject, nullptr);
        m_hero->m_matLocal = math::MatrixRotationY(0.5f) * math::MatrixTranslation(-30.0f, h, 40.0f);
        m_engine->m_pLandscape->GetMapNode()->AddChild(m_hero.get());

        YFCamera* camera = m_engine->GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        camera->m_fNow = static_cast<float>(m_engine->GetMotionTime());
        camera->TimingSetPos(0.0f, math::Vector3(-18.0f, 28.0f, -15.0f));
        camera->TimingSetTargetPos(0.0f, math::Vector3(-30.0f, 14.0f, 40.0f));

        m_engine->m_fog.m_dwColor = 0x00A8B8D0;
        m_engine->m_fog.m_fStart = 60.0f;
        m_engine->m_fog.m_fEnd = 420.0f;
        if (sky) {
            ASSERT_EQ(m_engine->SetBGSky("sky", "sky.pic", -22.5f, 45.0f, 4.0f), 1);
        }
    }

    // Frame steps as the frame step runs them; the pixels of the last one.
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
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::ScopedReferenceManager m_refs;
    FakeFramework m_framework;
    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::GlWindow> m_window;
    std::unique_ptr<gfx::Device> m_device;
    std::unique_ptr<YFSceneNode> m_hero;
    YF3DEngine* m_engine = nullptr;
};

TEST_F(GoldenSceneTest, BattleMapWithTheHeroFogAndSky) {
    BuildScene(true);
    ASSERT_FALSE(HasFatalFailure());
    YFCamera* camera = m_engine->GetCurrentCamera();

    const std::vector<uint8_t> rgb = RenderFrames(3);
    EXPECT_EQ(camera->m_vPosition, math::Vector3(-18.0f, 28.0f, -15.0f));

    yf::test::ExpectMatchesGolden("engine/root", "battle_scene", kWidth, kHeight, rgb);
}

// The plain OpenGL loop the frame benchmark measures against draws the frame the engine drew:
// captured from the recording device, it gives the same picture as the engine on OpenGL.
// The 2D layer's box has a camera of its own and coloured vertices: each draw keeps its camera.
TEST_F(GoldenSceneTest, BareLoopDrawsTheSameFrameAsTheEngine) {
    BuildScene(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(m_engine->m_sprites.CreateImageSprite("box", 40.0f, 40.0f, 200.0f, 120.0f, 0.0f, 0.0f, 0.0f,
                                                    0.0f, 0.0f, 0.0f, 0xC0FF8000u, 0, 0.5),
              0);
    const std::vector<uint8_t> engineRgb = RenderFrames(3);

    // The same scene on a recording device, as a device change hands it over.
    m_engine->InvalidateDeviceObjects();
    m_engine->DeleteDeviceObjects();
    gfx::PresentParameters p = gfx::RecordingDevice::DefaultParameters();
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    gfx::RecordingOptions options;
    options.captureGeometry = true;
    auto recording = std::make_unique<gfx::RecordingDevice>(p, options);
    m_engine->m_pDevice = recording.get();
    m_engine->InitDeviceObjects();
    m_engine->RestoreDeviceObjects();
    m_clock.Advance(20000);
    m_engine->UpdateClocks();
    ASSERT_EQ(m_engine->FrameMove(), 0);
    const gfx::DeviceState before = recording->State();
    recording->ClearLog();
    ASSERT_EQ(m_engine->Render(), 0);
    const gfx::BareFrame frame = gfx::CaptureBareFrame(*recording, before);
    EXPECT_EQ(frame.skippedDraws, 0u);
    EXPECT_GT(frame.draws.size(), 10u);
    EXPECT_EQ(frame.clearColor, 0x00A8B8D0u);
    EXPECT_EQ(frame.lights.size(), 3u);
    m_engine->InvalidateDeviceObjects();
    m_engine->DeleteDeviceObjects();
    m_engine->m_pDevice = nullptr;
    m_hero.reset();
    m_engine->FinalCleanup();
    Delete3DEngine();
    m_engine = nullptr;

    std::string error;
    std::unique_ptr<gfx::GlWindow> window = gfx::GlWindow::Create(kWidth, kHeight, &error);
    ASSERT_NE(window, nullptr) << error;
    std::unique_ptr<gfx::BareGlReference> bare =
        gfx::BareGlReference::Create(window->Handle(), frame, &error);
    ASSERT_NE(bare, nullptr) << error;
    bare->Draw();
    const std::vector<uint32_t> bareRgb = bare->ReadPixels();
    bare->Present();
    bare.reset();
    // Lights that the device switches off beyond their range may shade a few pixels apart.
    size_t apart = 0;
    for (size_t i = 0; i < bareRgb.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(static_cast<int>((bareRgb[i] >> (16 - 8 * c)) & 0xFF) - engineRgb[i * 3 + c]) > 8) {
                ++apart;
                break;
            }
    EXPECT_LT(apart, bareRgb.size() / 100) << apart << " pixels differ";
}

} // namespace
} // namespace roottest
