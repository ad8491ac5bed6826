// The engine root's clocks, frame timer, pacing and device-state set-up.
#include <gtest/gtest.h>

#include "engine/render/device_setup.h"
#include "engine/root/engine.h"
#include "platform/gfx/recording_device.h"
#include "platform/input/key.h"
#include "platform/window/clock.h"
#include "runtime/input_device.h"

namespace {

using yf::platform::FixedStepClock;

// A clock that moves only when the test (or a sleep) moves it.
class EngineClockTest : public ::testing::Test {
protected:
    void SetUp() override { yf::platform::SetClock(&m_clock); }
    void TearDown() override {
        GetInputDevice().Release();
        GetInputDevice().ClearEvents();
        yf::platform::SetClock(nullptr);
    }
    void AdvanceMs(uint64_t ms) { m_clock.Advance(ms * 1000); }

    FixedStepClock m_clock{1, FixedStepClock::Mode::PerFrame, 5000000};
};

TEST_F(EngineClockTest, FrameTimerAveragesCapsAndDropsOldSamples) {
    YFFrameTimer timer;
    EXPECT_FLOAT_EQ(timer.GetAverage(), 0.03f); // no sample yet
    timer.AddSample();                          // same millisecond as construction
    EXPECT_FLOAT_EQ(timer.GetAverage(), 0.0001f);

    YFFrameTimer stall;
    for (int i = 0; i < 10; ++i) {
        AdvanceMs(20);
        stall.AddSample();
    }
    AdvanceMs(2000);
    stall.AddSample(); // 1.7 x the mean of 0.02, not 0.15 and not 2.0; the eleventh drops the oldest
    EXPECT_EQ(stall.SampleCount(), 10u);
    EXPECT_NEAR(stall.GetAverage(), (9 * 0.02f + 0.034f) / 10.0f, 1e-6);

    YFFrameTimer longGap;
    AdvanceMs(400);
    longGap.AddSample(); // a first sample is held to 0.15 s
    EXPECT_FLOAT_EQ(longGap.GetAverage(), 0.15f);
}

TEST_F(EngineClockTest, ClocksAdvanceByTheMeanFrameTimeAndScale) {
    YF3DEngine engine;
    AdvanceMs(20);
    engine.UpdateClocks();
    AdvanceMs(40);
    engine.UpdateClocks();
    // Samples 0.02 and 0.034 (the second held to 1.7 x 0.02): means 0.02, then 0.027.
    EXPECT_NEAR(engine.GetMotionTime(), 0.02 + 0.027, 1e-6);
    EXPECT_DOUBLE_EQ(engine.GetMotionTime(), engine.GetGameTime());

    // A motion scale of 0 freezes motion time while game time goes on.
    engine.m_fMotionTimeScale = 0.0f;
    const double motion = engine.GetMotionTime();
    const double game = engine.GetGameTime();
    AdvanceMs(27);
    engine.UpdateClocks();
    EXPECT_DOUBLE_EQ(engine.GetMotionTime(), motion);
    EXPECT_GT(engine.GetGameTime(), game);
}

TEST_F(EngineClockTest, HeldControlDoublesOnlyTheMotionClock) {
    YFInputDevice& input = GetInputDevice();
    input.Create(nullptr);
    input.OnKeyDown(static_cast<uint8_t>(yf::platform::Key::LeftControl));
    input.PollKeyboard();
    ASSERT_TRUE(input.IsKeyDown(9));

    YF3DEngine engine;
    AdvanceMs(20);
    engine.UpdateClocks();
    EXPECT_NEAR(engine.GetMotionTime(), 0.04, 1e-6);
    EXPECT_NEAR(engine.GetGameTime(), 0.02, 1e-6);

    engine.m_bSpeedUpEnabled = false;
    AdvanceMs(20);
    engine.UpdateClocks();
    EXPECT_NEAR(engine.GetMotionTime(), 0.06, 1e-6);
    input.OnKeyUp(static_cast<uint8_t>(yf::platform::Key::LeftControl));
    input.PollKeyboard();
    EXPECT_FALSE(input.IsKeyDown(9));
}

TEST_F(EngineClockTest, TimeJumpMovesBothClocksOnceWithoutFrameTime) {
    YF3DEngine engine;
    engine.m_fTimeJump = 5.0f;
    AdvanceMs(20);
    engine.UpdateClocks();
    EXPECT_DOUBLE_EQ(engine.GetMotionTime(), 5.0);
    EXPECT_DOUBLE_EQ(engine.GetGameTime(), 5.0);
    EXPECT_EQ(engine.m_fTimeJump, 0.0f);
    AdvanceMs(20);
    engine.UpdateClocks();
    EXPECT_NEAR(engine.GetMotionTime(), 5.02, 1e-6);
}

TEST_F(EngineClockTest, PausingTheClocksLeavesTheirValues) {
    YF3DEngine engine;
    engine.PauseMotionClock();
    engine.PauseGameClock();
    AdvanceMs(20);
    engine.UpdateClocks();
    EXPECT_GT(engine.GetMotionTime(), 0.0); // only UpdateClocks moves them, paused or not
    engine.ResumeMotionClock();
    engine.ResumeGameClock();
    EXPECT_FALSE(engine.m_motionClock.IsPaused());
}

TEST_F(EngineClockTest, MarkFrameStartTakesTheMillisecondTimer) {
    YF3DEngine engine;
    AdvanceMs(123);
    engine.MarkFrameStart();
    EXPECT_EQ(engine.GetFrameStartTime(), m_clock.Milliseconds());
}

TEST(DeviceSetup, MaterialAndLightDefaults) {
    yf::gfx::Material m;
    m.specular = {0.5f, 0.5f, 0.5f, 0.5f};
    InitMaterial(m, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m.diffuse.r, 1.0f);
    EXPECT_EQ(m.ambient.a, 1.0f);
    EXPECT_EQ(m.specular.r, 0.0f);
    EXPECT_EQ(m.emissive.g, 0.0f);

    yf::gfx::Light light;
    InitLight(light, yf::gfx::LightType::Point, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(light.direction.x, 0.0f); // the normalisation of a zero vector stays zero
    EXPECT_EQ(light.direction.y, 0.0f);
    EXPECT_EQ(light.range, 1000.0f);
    EXPECT_EQ(light.diffuse.g, 1.0f);
    EXPECT_EQ(light.diffuse.a, 0.0f);
    InitLight(light, yf::gfx::LightType::Directional, 3.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(light.direction.x, 0.6f);
    EXPECT_FLOAT_EQ(light.direction.z, 0.8f);
    EXPECT_FLOAT_EQ(light.position.z, 4.0f);
}

TEST(DeviceSetup, BlackAndWhiteCursorUsesTheTopHalfAsMask) {
    yf::gfx::RecordingDevice device;
    YFCursorIcon icon;
    icon.width = 32;
    icon.maskHeight = 64;
    icon.hotX = 3;
    icon.hotY = 4;
    icon.mask.assign(32 * 64, 0);
    // AND mask: the left half transparent. XOR half: white where drawn.
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            icon.mask[y * 32 + x] = 0xFFFFFF;
    for (uint32_t x = 0; x < 32; ++x)
        icon.mask[(32 + 5) * 32 + x] = 0xFFFFFF;
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(BuildCursorPixels(icon, w, h, pixels));
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 32u);
    EXPECT_EQ(pixels[5 * 32 + 2], 0u);           // under the AND mask: transparent
    EXPECT_EQ(pixels[5 * 32 + 20], 0xFFFFFFFFu); // the XOR half's white, made opaque
    EXPECT_EQ(pixels[6 * 32 + 20], 0xFF000000u); // black, opaque

    ASSERT_EQ(SetDeviceCursor(&device, icon), 0);
    EXPECT_EQ(device.CountInLog(yf::gfx::Call::SetCursorProperties), 1u);

    icon.mask.resize(10); // a picture shorter than its sizes say
    EXPECT_EQ(SetDeviceCursor(&device, icon), yf::gfx::kFail);
}

TEST(DeviceSetup, TheWindowArrowIsOpaqueAlongItsShapeAndClearElsewhere) {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    const YFCursorIcon& arrow = WindowArrowCursor();
    ASSERT_TRUE(BuildCursorPixels(arrow, w, h, pixels));
    ASSERT_EQ(w, 32u);
    ASSERT_EQ(h, 32u);
    EXPECT_EQ(arrow.hotX, 0u);
    EXPECT_EQ(arrow.hotY, 0u);
    EXPECT_EQ(pixels[0], 0xFF000000u);          // the tip: black outline
    EXPECT_EQ(pixels[5 * 32 + 2], 0xFFFFFFFFu); // inside: white
    EXPECT_EQ(pixels[5 * 32 + 20], 0u);         // beside the arrow: transparent
    EXPECT_EQ(pixels[31 * 32 + 31], 0u);
}

// The device states a reset loses come back with RestoreDeviceObjects; fog follows its flags.
TEST_F(EngineClockTest, RestoreSetsLightsMaterialAndFog) {
    yf::gfx::RecordingDevice device;
    YF3DEngine engine;
    engine.m_pDevice = &device;
    engine.RestoreDeviceObjects();
    using yf::gfx::RenderState;
    EXPECT_EQ(device.GetRenderState(RenderState::SpecularEnable), 1u);
    EXPECT_EQ(device.GetRenderState(RenderState::FogEnable), 1u);
    // Table fog until the scene set-up switches vertex fog on.
    EXPECT_EQ(device.GetRenderState(RenderState::FogTableMode), 3u);
    EXPECT_EQ(device.GetRenderState(RenderState::FogVertexMode), 0u);
    yf::gfx::Light light;
    ASSERT_EQ(device.GetLight(2, light), yf::gfx::kOk);
    EXPECT_EQ(light.range, 1000.0f);
    EXPECT_FLOAT_EQ(light.diffuse.r, 0.8f);
    EXPECT_FLOAT_EQ(light.attenuation0, 0.5f);
    EXPECT_TRUE(device.GetLightEnable(0));
    EXPECT_FLOAT_EQ(device.GetMaterial().diffuse.g, 1.0f);

    engine.m_fog.m_bVertexFog = 1;
    engine.ApplyFogStates();
    EXPECT_EQ(device.GetRenderState(RenderState::FogVertexMode), 3u);
    EXPECT_EQ(device.GetRenderState(RenderState::FogTableMode), 0u);
    engine.m_fog.m_bEnabled = 0;
    engine.ApplyFogStates();
    EXPECT_EQ(device.GetRenderState(RenderState::FogEnable), 0u);
}

} // namespace
