// The fog tool writes one setting per change into the engine's fog, applies it to the device and
// reads every value back.
#include "platform/text/sjis.h"
#include "root_fixture.h"
#include "tools/fog_tool.h"

namespace {

using roottest::EngineRootTest;
using roottest::RenderStateFloat;
using RS = yf::gfx::RenderState;

// Drives the fog dialog against a started engine and checks three places: the engine's fog record,
// the device's render states and the dialog's own fields. The record is filled before the window
// is shown, because showing copies it into the controls. Each test then sets a field and calls
// OnControlChanged with that control's id, as a user's change would.
class FogToolTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
        m_engine->m_fog.m_dwColor = 0xFF102030;
        m_engine->m_fog.m_fStart = 750.0f;
        m_engine->m_fog.m_fEnd = 900.0f;
        m_engine->m_fog.m_bEnabled = 1;
        m_tool.ShowWindow(true); // showing reads the engine
    }
    CDialogFog m_tool;
};

TEST_F(FogToolTest, ShowingReadsTheEngine) {
    EXPECT_EQ(m_tool.m_strRed, "16");
    EXPECT_EQ(m_tool.m_strGreen, "32");
    EXPECT_EQ(m_tool.m_strBlue, "48");
    EXPECT_EQ(m_tool.m_strStart, "750");
    // The start of 750 and the end of 900 both lie above the limit, so the sliders stop at 500
    // while the edit still shows the true 750.
    EXPECT_EQ(m_tool.m_nStartPos, 500); // refreshed with at most 500
    EXPECT_EQ(m_tool.m_nEndPos, 500);
    EXPECT_TRUE(m_tool.m_bFogOn);
}

TEST_F(FogToolTest, OneChannelChangesOnlyItsBitsAndTheStatesAreApplied) {
    struct Case {
        int control;
        int* slider;
        std::string* edit;
        uint32_t expected;
    };
    // The cases build on each other, so their order matters. From 0xFF102030, green at 128 (0x80)
    // gives 0xFF108030, then red gives 0xFF808030; the later edits of "1" replace one byte each
    // until 0xFF010101 remains.
    const Case cases[] = {
        {CDialogFog::kSliderGreen, &m_tool.m_nGreenPos, nullptr, 0xFF108030},
        {CDialogFog::kSliderRed, &m_tool.m_nRedPos, nullptr, 0xFF808030},
        {CDialogFog::kSliderBlue, &m_tool.m_nBluePos, nullptr, 0xFF808080},
        {CDialogFog::kEditGreen, nullptr, &m_tool.m_strGreen, 0xFF800180},
        {CDialogFog::kEditRed, nullptr, &m_tool.m_strRed, 0xFF010180},
        {CDialogFog::kEditBlue, nullptr, &m_tool.m_strBlue, 0xFF010101},
    };
    for (const Case& c : cases) {
        if (c.slider)
            *c.slider = 128;
        else
            *c.edit = "1";
        m_tool.OnControlChanged(c.control);
        EXPECT_EQ(m_engine->m_fog.m_dwColor, c.expected) << c.control;
        EXPECT_EQ(m_device->GetRenderState(RS::FogColor), c.expected) << c.control;
    }
    // The controls of the same setting follow each other.
    EXPECT_EQ(m_tool.m_nGreenPos, 1);
    EXPECT_EQ(m_tool.m_strBlue, "1");
}

TEST_F(FogToolTest, DistancesAndSwitchesAreApplied) {
    m_tool.m_strStart = "12.5";
    m_tool.OnControlChanged(CDialogFog::kEditStart);
    EXPECT_FLOAT_EQ(m_engine->m_fog.m_fStart, 12.5f);
    m_tool.m_nEndPos = 640;
    m_tool.OnControlChanged(CDialogFog::kSliderEnd);
    EXPECT_FLOAT_EQ(m_engine->m_fog.m_fEnd, 640.0f);
    // The device gets the distances shifted by the camera's own distance, while the engine's
    // record keeps the plain 12.5 and 640.
    const float extra =
        m_engine->GetCurrentCamera() ? m_engine->GetCurrentCamera()->m_fEqualScaleDistance : 0.0f;
    EXPECT_FLOAT_EQ(RenderStateFloat(*m_device, RS::FogStart), extra + 12.5f);
    EXPECT_FLOAT_EQ(RenderStateFloat(*m_device, RS::FogEnd), extra + 640.0f);

    m_tool.m_bVertexFog = true;
    m_tool.OnControlChanged(CDialogFog::kCheckVertexFog);
    EXPECT_EQ(m_engine->m_fog.m_bVertexFog, 1);
    // Vertex fog and table fog exclude each other here, so the table mode must drop to none.
    EXPECT_EQ(m_device->GetRenderState(RS::FogTableMode), yf::gfx::kFogNone);

    // Clearing the fog turns it off at once and keeps the other settings.
    m_tool.m_bFogOn = false;
    m_tool.OnControlChanged(CDialogFog::kCheckFog);
    EXPECT_EQ(m_engine->m_fog.m_bEnabled, 0);
    EXPECT_EQ(m_device->GetRenderState(RS::FogEnable), 0u);
    EXPECT_FLOAT_EQ(m_engine->m_fog.m_fStart, 12.5f);
    EXPECT_EQ(m_engine->m_fog.m_dwColor, 0xFF102030u);
}

TEST_F(FogToolTest, AnEditWithoutANumberChangesNothing) {
    const YFFogSettings before = m_engine->m_fog;
    // The whole text has to be a number within 0..255: "12x" fails for its tail, "256" and "-1"
    // for their range.
    for (const std::string bad : {"abc", "", "12x", "256", "-1"}) {
        m_tool.m_strRed = bad;
        m_tool.OnControlChanged(CDialogFog::kEditRed);
        EXPECT_EQ(m_engine->m_fog.m_dwColor, before.m_dwColor) << bad;
        EXPECT_EQ(m_tool.m_strRed, bad); // not refreshed either
    }
    // Red is made valid again so that "far" is the only bad edit left; it alone blocks the green
    // slider's 200.
    m_tool.m_strRed = "16";
    m_tool.m_strEnd = "far";
    m_tool.m_nGreenPos = 200;
    m_tool.OnControlChanged(CDialogFog::kSliderGreen); // every edit is read first
    EXPECT_EQ(m_engine->m_fog.m_dwColor, before.m_dwColor);
    EXPECT_FLOAT_EQ(m_engine->m_fog.m_fEnd, before.m_fEnd);
}

} // namespace
