// Message windows drawn by the engine on the OpenGL device (SDL's offscreen driver, Mesa's
// software rasteriser) with the demo's frame picture, faces and font, against a golden image:
// the hero's window with his face and a Japanese line half typed, his companion's window asking
// a two-way choice. The picture is also written beside the suite's build output;
// YF_UPDATE_GOLDEN=1 rewrites the golden image.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "back_buffer_rgb.h"
#include "base/random.h"
#include "golden_image.h"
#include "gui/message/face_config.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_window.h"
#include "gui/sprites/font.h"
#include "offscreen_gl.h"
#include "platform/text/sjis.h"
#include "root_fixture.h"

namespace {

namespace gfx = yf::gfx;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::u16string Codes(const char* utf8) {
    return SjisToCodes(yf::platform::Sjis(utf8));
}

class MessageGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::PresentParameters p;
        ASSERT_NO_FATAL_FAILURE(
            yf::test::OpenOffscreenGl(kWidth, kHeight, {m_system, m_window, m_device}, &p));
        m_framework.TakeDevice(p);

        // The demo's faces and pictures.
        const std::string built = EnvOr("YF_BINARY_DIR", ".") + "/game/data/";
        for (const char* pack : {"pic.pak", "cfg.pak"}) {
            ASSERT_TRUE(std::filesystem::exists(built + pack)) << "the demo data set is not built";
            m_dir.Write(std::string("data/") + pack, yf::test::ReadWholeFile(built + pack));
        }
        yf::platform::SetClock(&m_clock);
        yf::SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
        yf::SeedRandomUnitFloat(0x13579BDFu);
        SetD3DAppInterface(&m_framework);
        Set3DEngine(std::make_unique<YF3DEngine>());
        m_engine = Get3DEngine();
        m_engine->m_pDevice = m_device.get();
        m_engine->InitDeviceObjects();
        m_engine->RestoreDeviceObjects();
        m_engine->OnScreenSizeChanged();
        m_engine->OneTimeSceneInit();
        m_engine->m_fog.m_dwColor = 0x00304058; // the clear colour behind the windows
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
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
        yf::platform::SetClock(nullptr);
        m_device.reset();
        m_window.reset();
        m_system.reset();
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
    yf::test::TempDir m_dir;
    roottest::FakeFramework m_framework;
    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::GlWindow> m_window;
    std::unique_ptr<gfx::Device> m_device;
    YF3DEngine* m_engine = nullptr;
};

TEST_F(MessageGoldenTest, AFaceAJapaneseLineBeingTypedAndAChoice) {
    YFMessageManager* manager = m_engine->m_pMessageManager;
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetFaceConfig()->FindFace("tam_normal"), nullptr) << "faceconfig.dat was not read";
    YFMessageWindow* tam = manager->OpenMessageWindow("tam", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
    YFMessageWindow* ren = manager->OpenMessageWindow("ren", 448, 128, MWK_UPPER_RIGHT_FACE, "ren_normal");
    ASSERT_NE(tam, nullptr);
    ASSERT_NE(ren, nullptr);
    // Ren's window asks its question while Tam's line types (the runner would do one after the
    // other; here both are on the screen at once).
    ren->SetText(Codes("わかってる。"));
    ren->LayoutLines();
    ren->ResetTyping();
    ASSERT_EQ(ren->AddChoiceButtons(Codes("今夜のうちに進むか、朝まで休むか。"), Codes("今夜のうちに進む"),
                                    Codes("朝まで休む")),
              1);
    manager->AddText(tam->m_nId, Codes("レン、見えるか。\nあの丘の向こうに、敵がいる。"));
    // 1.2 s of typing at 2.5 characters a second: the second line shows its first four.
    const std::vector<uint8_t> rgb = RenderFrames(62);
    EXPECT_EQ(manager->m_nRunnerState, MR_TYPING);
    EXPECT_EQ(tam->m_nLineIndex, 1);

    yf::test::ExpectMatchesGolden("gui/messages", "message_windows", kWidth, kHeight, rgb);
}

} // namespace
