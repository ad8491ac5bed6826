// The background, fog and water script functions: the sky, the lens flare and the fixed picture
// set and hidden, fog values reaching the device, and entries of the water table.
#include <cmath>
#include <cstring>

#include <gmock/gmock.h>

#include "engine/render/scene_renderer.h"
#include "engine/render/water_param.h"
#include "engine/scene/background.h"
#include "engine/scene/sky.h"
#include "world_script_fixture.h"

namespace worldscripts {
namespace {

using Texts = std::vector<std::string>;
using yf::gfx::RenderState;

// Radians per degree, cut off after eight decimals. The float comparisons depend on this exact
// value: 90 degrees gives 1.5707952, while half of pi is 1.5707963, a gap wider than
// EXPECT_FLOAT_EQ accepts.
constexpr float kDegree = 0.01745328f;

class BackgroundScriptTest : public WorldScriptTest {
protected:
    // The pictures must be in place before the engine starts. The pack contains no missing.pic,
    // which the tests use to make a texture load fail.
    void BeforeStart() override {
        WritePicturePack({{"sky\\sky.pic", roottest::SolidPic(16, 8, 0x4080FF)},
                          {"sky\\flare.pic", roottest::SolidPic(16, 16, 0xFFFFFF)},
                          {"bg\\back.pic", roottest::SolidPic(8, 8, 0x102030)}});
    }
    YFBGSky& Sky() { return *m_engine->m_pSky; }
    std::vector<YFWaterParam>& Water() { return m_engine->m_pSceneRenderer->GetWaterTable(); }
    // Every value the last frame set for the render state, in order.
    std::vector<uint32_t> StateValues(RenderState state) const {
        std::vector<uint32_t> values;
        // A recorded call holds the state in a and its value in b. Repeated settings are all kept,
        // so callers can also check how often a state was set.
        for (const yf::gfx::RecordedCall* call : m_device->Find(yf::gfx::Call::SetRenderState))
            if (call->a == static_cast<uint32_t>(state))
                values.push_back(call->b);
        return values;
    }
    // Render states carry 32-bit integers, and the fog distances are passed as the bits of a
    // float: 100.0f arrives as 0x42C80000. Copying the bytes recovers the number, where a cast
    // would convert the integer value.
    static float AsFloat(uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

TEST_F(BackgroundScriptTest, SkySetAndHidden) {
    // The script gives the angles in degrees and the sky keeps them in radians: -22.5 becomes
    // about -0.3927 and 45 about 0.7854.
    ASSERT_EQ(Run("yfBGSetSky('sky', 'sky.pic', -22.5, 45, 4)"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_NE(Sky().m_nSkyTexture, 0);
    EXPECT_NEAR(Sky().m_fLowerAngle, -22.5f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_NEAR(Sky().m_fUpperAngle, 45.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_EQ(Sky().m_fRepeatCount, 4.0f);
    EXPECT_EQ(Frame(), 0);

    ASSERT_EQ(Run("yfBGHideSky()"), 1);
    EXPECT_EQ(Sky().m_nSkyTexture, 0);
    // A failed load shows a box but raises no script error: the run still returns 1 and the
    // assignment after the call is reached.
    ASSERT_EQ(Run("yfBGSetSky('sky', 'missing.pic', 0, 45, 4) went = 1"), 1);
    EXPECT_EQ(TakeBoxes(), Texts{"Script Err at BGSetSky : YF3DEngine::SetBGSky() error"});
    EXPECT_EQ(Global("went"), 1.0);
    EXPECT_EQ(Frame(), 0);
}

// The flare's angles are set in radians, also when its texture does not load (silently).
TEST_F(BackgroundScriptTest, LensFlareSetAndHidden) {
    ASSERT_EQ(Run("yfBGSetLenzFlare('sky', 'flare.pic', 90, 30)"), 1);
    EXPECT_NE(Sky().m_nFlareTexture, 0);
    EXPECT_FLOAT_EQ(Sky().m_fFlareYaw, 90.0f * kDegree);
    EXPECT_FLOAT_EQ(Sky().m_fFlarePitch, 30.0f * kDegree);
    ASSERT_EQ(Run("yfBGHideLenzFlare()"), 1);
    EXPECT_EQ(Sky().m_nFlareTexture, 0);
    ASSERT_EQ(Run("yfBGSetLenzFlare('sky', 'missing.pic', -10, 20)"), 1);
    // The angles differ from the 90 and 30 set before, which shows that the failed texture load
    // did not keep the new ones from being stored.
    EXPECT_FLOAT_EQ(Sky().m_fFlareYaw, -10.0f * kDegree);
    EXPECT_FLOAT_EQ(Sky().m_fFlarePitch, 20.0f * kDegree);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Frame(), 0);
}

TEST_F(BackgroundScriptTest, FixedPictureSetAndHidden) {
    // The picture name comes before the folder here, the reverse of the order in yfBGSetSky and
    // yfBGSetLenzFlare.
    ASSERT_EQ(Run("yfBGSetFixedPicture('back.pic', 'bg')"), 1);
    EXPECT_TRUE(m_engine->m_pFixedBackground->IsShown());
    EXPECT_EQ(m_engine->m_pFixedBackground->GetName(), "back.pic");
    EXPECT_EQ(m_engine->m_pFixedBackground->GetFolder(), "bg");
    EXPECT_EQ(Frame(), 0);
    ASSERT_EQ(Run("yfBGHideFixedPicture()"), 1);
    EXPECT_FALSE(m_engine->m_pFixedBackground->IsShown());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(BackgroundScriptTest, ArgumentErrorsShowTheirBoxes) {
    struct Case {
        const char* script;
        const char* box;
    };
    // An argument left out is reported as one of the wrong type, so yfBGSetSky with four arguments
    // complains about the fifth. The functions that take no arguments report the number they were
    // given instead.
    for (const Case& c : {
             Case{"yfBGSetSky('sky', 'sky.pic', 1, 2)",
                  "Script Err at BGSetSky : bad arg(5) type : not number"},
             Case{"yfBGHideSky(1)", "Script Err at BGHideSky : bad arguments num = 1"},
             Case{"yfBGSetFixedPicture('back.pic')",
                  "Script Err at BGSetFixedPic : bad arg(2) type : not string"},
             Case{"yfBGHideFixedPicture(1)", "Script Err at BGHideFixedPic : bad arguments num = 1"},
             Case{"yfBGSetLenzFlare('sky', 'flare.pic', 1, {})",
                  "Script Err at BGSetLenzFlare : bad arg(4) type : not number"},
             Case{"yfBGHideLenzFlare(2)", "Script Err at BGHideLenzFlare : bad arguments num = 1"},
         }) {
        // The assignment appended to each call shows that the script went on after the box.
        ASSERT_EQ(Run(std::string(c.script) + " went = 1"), 1) << c.script;
        EXPECT_EQ(TakeBoxes(), Texts{c.box});
        EXPECT_EQ(Global("went"), 1.0);
        // The marker is cleared so that the next case cannot pass on the value left by this one.
        Run("went = nil");
    }
    // Nothing was shown before the loop, so empty textures and a hidden picture mean that the
    // failing calls had no partial effect.
    EXPECT_EQ(Sky().m_nSkyTexture, 0);
    EXPECT_EQ(Sky().m_nFlareTexture, 0);
    EXPECT_FALSE(m_engine->m_pFixedBackground->IsShown());
}

// The fog's values reach the device at the next frame; density and mode stay.
TEST_F(BackgroundScriptTest, FogSetEnabledAndDisabled) {
    // This is a copy of the settings, while the reference below follows the live ones. The
    // reference therefore also shows what the later scripts change.
    const YFFogSettings before = m_engine->m_fog;
    ASSERT_EQ(Run("yfFogSet(100, '400', 300, 184, 208.7)"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    const YFFogSettings& fog = m_engine->m_fog;
    EXPECT_EQ(fog.m_bEnabled, 1);
    // Each colour part is cut to a whole number and its low byte is kept: 300 becomes 44 (2C), 184
    // is B8, and 208.7 becomes 208 (D0). The top byte stays 0.
    EXPECT_EQ(fog.m_dwColor, 0x002CB8D0u);
    EXPECT_EQ(fog.m_fStart, 100.0f);
    // The end distance was passed as the text '400', which is accepted as a number.
    EXPECT_EQ(fog.m_fEnd, 400.0f);
    EXPECT_EQ(fog.m_fDensity, before.m_fDensity);
    EXPECT_EQ(fog.m_nMode, before.m_nMode);
    ASSERT_EQ(Frame(), 0);
    // The frame turns the fog on for the scene with these values (the distances both move out by
    // the camera's equal-scale distance).
    EXPECT_THAT(StateValues(RenderState::FogEnable), ::testing::Contains(1u));
    EXPECT_EQ(StateValues(RenderState::FogColor), std::vector<uint32_t>{0x002CB8D0u});
    ASSERT_EQ(StateValues(RenderState::FogStart).size(), 1u);
    ASSERT_EQ(StateValues(RenderState::FogEnd).size(), 1u);
    // Both distances are shifted by the same amount, so their difference is still 400 - 100 = 300
    // whatever the camera adds.
    EXPECT_FLOAT_EQ(AsFloat(StateValues(RenderState::FogEnd)[0]) -
                        AsFloat(StateValues(RenderState::FogStart)[0]),
                    300.0f);

    ASSERT_EQ(Run("yfFogDisable()"), 1);
    EXPECT_EQ(fog.m_bEnabled, 0);
    ASSERT_EQ(Frame(), 0);
    // Each also accepts an empty list, so the frame may either set the state to 0 or not set it at
    // all.
    EXPECT_THAT(StateValues(RenderState::FogEnable), ::testing::Each(0u));
    EXPECT_TRUE(StateValues(RenderState::FogColor).empty());
    ASSERT_EQ(Run("yfFogEnable()"), 1);
    EXPECT_EQ(fog.m_bEnabled, 1);
    // Disabling cleared the flag alone, so enabling again brings back the colour from the earlier
    // yfFogSet.
    EXPECT_EQ(fog.m_dwColor, 0x002CB8D0u);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Raised script errors: the alert, the rest of the script does not run, the fog is as it was.
TEST_F(BackgroundScriptTest, FogScriptErrorsEndTheScript) {
    // Sets known values for the failing calls to leave alone; the colour parts 1, 2 and 3 make
    // 0x00010203.
    ASSERT_EQ(Run("yfFogSet(10, 20, 1, 2, 3)"), 1);
    struct Case {
        const char* script;
        const char* alert;
    };
    // The number of arguments is checked before their types. A nil that is written out counts as
    // an argument, so yfFogDisable(nil) fails on the number.
    for (const Case& c : {
             Case{"yfFogSet(1, 2, 3, 4)", "loadmap: bad argument number"},
             Case{"yfFogSet(1, 2, 3, 4, 5, 6)", "loadmap: bad argument number"},
             Case{"yfFogSet('near', 2, 3, 4, 5)", "loadmap: bad argument type 1"},
             Case{"yfFogSet(1, 2, 'red', 4, 5)", "loadmap: bad argument type 3"},
             Case{"yfFogSet(1, 2, 3, 4, {})", "loadmap: bad argument type 5"},
             Case{"yfFogEnable(1)", "enablefog: bad argument number"},
             Case{"yfFogDisable(nil)", "disablefog: bad argument number"},
         }) {
        // A raised error makes the run return -1 and the appended assignment is not reached,
        // unlike the errors that show a box and go on.
        EXPECT_EQ(Run(std::string(c.script) + " went = 1"), -1) << c.script;
        EXPECT_EQ(TakeBoxes(), Texts{std::string("LUA Alert: ") + c.alert});
        EXPECT_TRUE(IsNil("went"));
    }
    EXPECT_EQ(m_engine->m_fog.m_bEnabled, 1);
    EXPECT_EQ(m_engine->m_fog.m_dwColor, 0x00010203u);
    EXPECT_EQ(m_engine->m_fog.m_fStart, 10.0f);
    EXPECT_EQ(m_engine->m_fog.m_fEnd, 20.0f);
}

TEST_F(BackgroundScriptTest, WaterEntriesWrittenAndTheTableGrown) {
    ASSERT_EQ(Water().size(), 3u);
    // The entry is copied because the table grows below, and a reference into the vector could be
    // left dangling by the reallocation.
    const YFWaterParam first = Water()[1];
    ASSERT_EQ(
        Run("yfWaterSetParam(5, 'uv', 'add', 0.5, -0.25) yfWaterSetParam(2.7, 'flow_lower', 'mul', 1, '2')"),
        1);
    EXPECT_TRUE(TakeBoxes().empty());
    // Writing entry 5 of a table of three makes it six long, with the skipped entries 3 and 4
    // filled with zeros. The second call grows nothing, as its index 2.7 is cut to the existing
    // entry 2.
    ASSERT_EQ(Water().size(), 6u);
    for (size_t i : {3u, 4u}) {
        EXPECT_EQ(Water()[i].m_nKind, 0);
        EXPECT_EQ(Water()[i].m_nBlend, 0);
        EXPECT_EQ(Water()[i].m_fRateU, 0.0f);
        EXPECT_EQ(Water()[i].m_fRateV, 0.0f);
    }
    // The names are stored as numbers: 'uv' is kind 3 and 'add' is blend 2, and below 'flow_lower'
    // is kind 1 and 'mul' is blend 3.
    EXPECT_EQ(Water()[5].m_nKind, 3);
    EXPECT_EQ(Water()[5].m_nBlend, 2);
    EXPECT_EQ(Water()[5].m_fRateU, 0.5f);
    EXPECT_EQ(Water()[5].m_fRateV, -0.25f);
    EXPECT_EQ(Water()[2].m_nKind, 1);
    EXPECT_EQ(Water()[2].m_nBlend, 3);
    // The rate was given as the text '2' and is converted to a number.
    EXPECT_EQ(Water()[2].m_fRateV, 2.0f);
    EXPECT_EQ(Water()[1].m_nKind, first.m_nKind);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(BackgroundScriptTest, WaterErrorsChangeNothing) {
    struct Case {
        const char* script;
        const char* reason;
    };
    // An index may lie past the end of the table, as 5 does in the test above, but 100 and
    // negative ones are refused. The type names are case-sensitive, so 'UV' and 'Add' are unknown.
    for (const Case& c : {
             Case{"yfWaterSetParam(100, 'uv', 'add', 0, 0)", "set water param error"},
             Case{"yfWaterSetParam(-1, 'uv', 'add', 0, 0)", "set water param error"},
             Case{"yfWaterSetParam(1, 'UV', 'add', 0, 0)", "bad water type<UV>"},
             Case{"yfWaterSetParam(1, 'uv', 'Add', 0, 0)", "bad tex-op type<Add>"},
             Case{"yfWaterSetParam(1, 'uv', 'add', 0)", "bad arg(5) type : not number"},
             Case{"yfWaterSetParam(1, {}, 'add', 0, 0)", "bad arg(2) type : not string"},
         }) {
        ASSERT_EQ(Run(std::string(c.script) + " went = 1"), 1) << c.script;
        EXPECT_EQ(TakeBoxes(), Texts{std::string("Script Err at water_set_param : ") + c.reason});
        EXPECT_EQ(Global("went"), 1.0);
        Run("went = nil");
    }
    // The refused index 100 must not have grown the table before it was rejected.
    EXPECT_EQ(Water().size(), 3u);
    // Entry 1 still has kind 1, where a successful write of 'uv' would have made it 3.
    EXPECT_EQ(Water()[1].m_nKind, 1);

    // Moving the renderer out leaves a null pointer in the engine for the next call. It has to be
    // moved back before Water() is used again, because Water() goes through that pointer without a
    // check.
    std::unique_ptr<YFSceneRenderer> renderer = std::move(m_engine->m_pSceneRenderer);
    ASSERT_EQ(Run("yfWaterSetParam(1, 'uv', 'add', 0, 0)"), 1);
    m_engine->m_pSceneRenderer = std::move(renderer);
    EXPECT_EQ(TakeBoxes(), Texts{"Script Err at water_set_param : null 3d renderer"});
    EXPECT_EQ(Water()[1].m_nKind, 1);
}

} // namespace
} // namespace worldscripts
