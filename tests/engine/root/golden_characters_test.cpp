// Two characters of the demo on the battle map drawn by the engine root on the OpenGL device
// (SDL's offscreen driver, Mesa's software rasteriser) against a golden image: their models posed
// from the game data, their blob shadows on the hill, the hero's selection ring and sword, and
// his companion's emotion icon. The picture is also written where the test runs;
// YF_UPDATE_GOLDEN=1 rewrites the golden image.
#include "gl_root_fixture.h"

namespace roottest {
namespace {

using GoldenCharactersTest = GlEngineRootTest;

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
