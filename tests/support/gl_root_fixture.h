#pragma once
// The engine root on the OpenGL device (SDL's offscreen driver, Mesa's software rasteriser) in
// a game folder that holds the built demo's packs: characters as the script functions make them,
// frames rendered on the fixed-step clock and read back for golden images.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "back_buffer_rgb.h"
#include "engine/anim/anim_object.h"
#include "golden_image.h"
#include "offscreen_gl.h"
#include "root_fixture.h"
#include "world/characters/character_object.h"

namespace roottest {

class GlEngineRootTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kHeight = 240;

    void SetUp() override {
        gfx::PresentParameters p;
        ASSERT_NO_FATAL_FAILURE(
            yf::test::OpenOffscreenGl(kWidth, kHeight, {m_system, m_window, m_device}, &p));
        m_framework.TakeDevice(p);

        const std::string built = yf::test::EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
        for (const char* pack : Packs()) {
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

    // The demo's packs copied into the game folder.
    virtual std::vector<const char*> Packs() const { return {"dat.pak", "pic.pak", "cfg.pak"}; }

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
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::ScopedReferenceManager m_refs;
    FakeFramework m_framework;
    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::GlWindow> m_window;
    std::unique_ptr<gfx::Device> m_device;
    YF3DEngine* m_engine = nullptr;
};

} // namespace roottest
