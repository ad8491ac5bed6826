// Two characters of the demo on the battle map drawn by the engine root on the OpenGL device
// (SDL's offscreen driver, Mesa's software rasteriser) against a golden image: their models posed
// from the game data, their blob shadows on the hill, the hero's selection ring and sword, and
// his companion's emotion icon. The picture is also written where the test runs;
// YF_UPDATE_GOLDEN=1 rewrites the golden image.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/anim_object.h"
#include "golden_image.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "root_fixture.h"
#include "world/character_object.h"

namespace roottest {
namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

using yf::test::EnvOr;

class GoldenCharactersTest : public ::testing::Test {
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
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // A character as the script functions make it, its model loaded with every animation.
    YFCharacterObject* AddCharacter(const char* name, const char* model, const math::Vector3& at,
                                    float degrees) {
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        const YFAnimObject* anims = m_engine->m_gameData.FindObject(model);
        EXPECT_NE(anims, nullptr) << model;
        if (!anims)
            return nullptr;
        for (const YFAnimEntry& entry : anims->m_anims)
            refs.SetRefCount(refs.GetOldCharCategory(), model, entry.m_name, 1);
        EXPECT_EQ(refs.AdjustObject(model), 1);
        auto* c = new YFCharacterObject();
        c->SetName(name);
        c->m_pAnimData = &m_engine->m_gameData;
        c->m_fClock = static_cast<float>(m_engine->GetMotionTime());
        c->m_vPosition = at;
        c->m_fDirection = degrees * 0.01745328f;
        c->SetBaseAnimation(std::string(model) + ":fight", m_engine->GetMotionTime());
        EXPECT_NE(m_engine->m_characters.Register(c, name), 0);
        return c;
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
    YF3DEngine* m_engine = nullptr;
};

TEST_F(GoldenCharactersTest, TwoCharactersWithShadowsRingAndEmotion) {
    ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
    // Face to face on the hill's slope, as the opening scene leaves them.
    YFCharacterObject* tam = AddCharacter("tam", "tam", math::Vector3(-70.0f, 0.0f, 32.0f), 37.9f);
    YFCharacterObject* ren = AddCharacter("ren", "nel", math::Vector3(-56.0f, 0.0f, 50.0f), -142.1f);
    ASSERT_TRUE(tam && ren);
    tam->SetWeapon("sword1");
    tam->ShowSelectionMark(1);
    ren->SetEmotion(6);
    ASSERT_NE(tam->m_pShadow, nullptr);
    ASSERT_NE(ren->m_pShadow, nullptr);
    ASSERT_NE(ren->m_pEmotion, nullptr);

    YFCamera* camera = m_engine->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->m_fNow = static_cast<float>(m_engine->GetMotionTime());
    camera->TimingSetPos(0.0f, math::Vector3(-40.0f, 27.0f, 22.0f));
    camera->TimingSetTargetPos(0.0f, math::Vector3(-63.0f, 19.0f, 41.0f));
    m_engine->m_fog.m_dwColor = 0x00A8B8D0;
    m_engine->m_fog.m_fStart = 150.0f;
    m_engine->m_fog.m_fEnd = 700.0f;

    const std::vector<uint8_t> rgb = RenderFrames(3);
    ASSERT_NE(m_engine->GetCurrentCamera(), nullptr);

    yf::test::ExpectMatchesGolden("engine/root", "characters", kWidth, kHeight, rgb);
}

} // namespace
} // namespace roottest
