// The effects drawn by the engine root on the OpenGL device against golden images: the hero's
// sword swing with its after-image and the sparks at the sword's point over the demo's smoke, and
// a frame of the demo's movie over the scene. The pictures are also written where the test runs;
// YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include "base/random.h"
#include "gl_root_fixture.h"
#include "memory_file.h"
#include "world/effects/particle_effect.h"
#include "world/effects/zanzou_effect.h"
#include "world/map/landscape.h"
#include "world/movie/movie_player.h"

namespace roottest {
namespace {

class GoldenEffectsTest : public GlEngineRootTest {
protected:
    static std::string ParticleText(const char* name) {
        const auto bytes = yf::test::ReadWholeFile(yf::test::EnvOr("YF_BINARY_DIR", ".") +
                                                   "/game/data/particle/" + name + ".txt");
        return std::string(bytes.begin(), bytes.end());
    }
    void LookAtTheMeeting() {
        YFCamera* camera = m_engine->GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        camera->m_fNow = static_cast<float>(m_engine->GetMotionTime());
        camera->TimingSetPos(0.0f, math::Vector3(-40.0f, 27.0f, 22.0f));
        camera->TimingSetTargetPos(0.0f, math::Vector3(-63.0f, 19.0f, 41.0f));
        m_engine->m_fog.m_dwColor = 0x00A8B8D0;
        m_engine->m_fog.m_fStart = 150.0f;
        m_engine->m_fog.m_fEnd = 700.0f;
    }
};

TEST_F(GoldenEffectsTest, SwingWithAfterImageSparksAndSmoke) {
    yf::SeedRandomUnitFloat(0x13579BDFu);
    ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
    YFCharacterObject* tam = AddCharacter("tam", "tam", math::Vector3(-70.0f, 0.0f, 32.0f), 37.9f);
    YFCharacterObject* ren = AddCharacter("ren", "nel", math::Vector3(-56.0f, 0.0f, 50.0f), -142.1f);
    ASSERT_TRUE(tam && ren);
    tam->SetWeapon("sword1");
    tam->m_dwWeaponNearColor = 0x0060A0FF;
    tam->m_dwWeaponFarColor = 0x00E0F0FF;
    LookAtTheMeeting();
    const std::string smoke = ParticleText("smoke");
    ASSERT_FALSE(smoke.empty());
    ASSERT_NE(CreateMapParticleEffect(math::Vector3(-92.0f, 20.0f, 78.0f), 0.0f, smoke), nullptr);
    RenderFrames(100); // two seconds of smoke

    tam->PlayAnimation("tam:attack", m_engine->GetMotionTime(), 0.0);
    ASSERT_NE(dynamic_cast<YFZanzouEffect*>(tam->m_pAfterImage), nullptr);
    EXPECT_TRUE(dynamic_cast<YFZanzouEffect*>(tam->m_pAfterImage)->m_bBuilt);
    RenderFrames(43); // the end of the stroke, 26 frames of 1/30 s into the swing
    auto sparks = CreateParticleEffect(ParticleText("spark"), 0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(tam->EmbedEffectToWeapon("tip", sparks.get(), ""), 1);
    sparks.release();
    const std::vector<uint8_t> rgb = RenderFrames(4);
    yf::test::ExpectMatchesGolden("world/effects", "swing_afterimage_sparks", kWidth, kHeight, rgb);
}

// The movie over the scene, letterboxed in the middle of the screen, two and a half seconds in:
// the sun risen above the hills.
TEST_F(GoldenEffectsTest, MovieFrameOverTheScene) {
    m_dir.Write("data/movie/opening.mpg", yf::test::ReadWholeFile(yf::test::EnvOr("YF_BINARY_DIR", ".") +
                                                                  "/game/data/movie/opening.mpg"));
    ASSERT_EQ(m_engine->LoadMap("btl01"), 1);
    ASSERT_NE(AddCharacter("tam", "tam", math::Vector3(-70.0f, 0.0f, 32.0f), 37.9f), nullptr);
    LookAtTheMeeting();
    YFMoviePlayer& player = *m_engine->m_pMoviePlayer;
    ASSERT_EQ(player.Play("data\\movie\\opening.mpg", 0, 100, 800, 400), 1);
    const std::vector<uint8_t> rgb = RenderFrames(125);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_GT(player.GetFramesShown(), 60);
    yf::test::ExpectMatchesGolden("world/effects", "movie_frame", kWidth, kHeight, rgb);
    player.Stop();
}

} // namespace
} // namespace roottest
