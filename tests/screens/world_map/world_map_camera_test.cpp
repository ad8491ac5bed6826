// The world map's orbit camera: held directions move, raise and turn it at their speeds with a
// short fade after the last press; the target and the height stay within their limits; glides
// queue after a running one; locking and the system menu stop the user's moves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "screens/world_map_camera.h"

namespace {

using yf::math::Vector3;
using Camera = YFQmWorldMapCamera;

// An engine root whose motion clock the test sets.
class ClockEngine : public YF3DEngine {
public:
    double GetMotionTime() const override { return m_now; }
    double m_now = 0.0;
};

class WorldMapCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<ClockEngine>();
        m_engine = engine.get();
        // Later than any press the new camera remembers (its press times start at 0).
        m_engine->m_now = 10.0;
        Set3DEngine(std::move(engine));
        ASSERT_EQ(m_engine->CreateCamera("camera_battle"), 1);
        m_rig.m_nControlMode = Camera::kControlUser;
        m_rig.m_vTarget = Vector3(0.0f, 0.0f, 0.0f);
        m_rig.m_fLastStepTime = 10.0f;
    }
    void TearDown() override { Delete3DEngine(); }

    // Frames of 20 ms for `seconds`, pressing the direction in each (none: -1).
    void Hold(int32_t direction, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < frames; ++i) {
            m_engine->m_now += 0.02;
            if (direction >= 0)
                m_rig.Move(direction);
            m_rig.CameraAdvance();
        }
    }
    YFCamera* EngineCamera() const { return m_engine->GetCamera("camera_battle"); }

    ClockEngine* m_engine = nullptr;
    Camera m_rig;
};

TEST_F(WorldMapCameraTest, HeldDirectionsMoveAtTheirSpeedsAndFadeAfterRelease) {
    // Up (4) moves the target away from the camera, which stands at -z (yaw -pi/2).
    Hold(4, 1.0f);
    const float held = m_rig.m_vTarget.z;
    EXPECT_NEAR(held, 140.0f, 0.02f);
    EXPECT_NEAR(m_rig.m_vTarget.x, 0.0f, 0.01f);
    Hold(-1, 0.5f);
    // Full speed for 0.05 s after the last press, then fading to nothing over 0.05 s; each 20 ms
    // step takes the speed at its end: factors 1, 1, 0.8, 0.4, 0.
    EXPECT_NEAR(m_rig.m_vTarget.z - held, 140.0f * 0.02f * 3.2f, 0.02f);
    const Vector3 eye = EngineCamera()->m_vPosition;
    EXPECT_NEAR(eye.z, m_rig.m_vTarget.z - 150.0f, 0.01f);
    EXPECT_NEAR(eye.y, m_rig.m_vTarget.y + 70.0f, 0.01f);
    EXPECT_EQ(EngineCamera()->m_vTarget.z, m_rig.m_vTarget.z);

    // Numeric-pad 9 (6) turns toward smaller yaw at 1.256636 rad/s.
    const float yaw = m_rig.m_fYaw;
    Hold(6, 0.5f);
    Hold(-1, 0.2f);
    EXPECT_NEAR(yaw - m_rig.m_fYaw, 1.256636f * (0.5f + 0.02f * 3.2f), 0.001f);
}

TEST_F(WorldMapCameraTest, TheTargetAndTheHeightStayWithinTheirLimits) {
    const struct {
        int32_t direction;
        float seconds;
        float x, z, height;
    } cases[] = {
        {2, 3.0f, 240.0f, 0.0f, 70.0f},     // right: strafe along +x, stopped at 240
        {3, 6.0f, -240.0f, 0.0f, 70.0f},    // left: back to -240
        {4, 3.0f, -240.0f, 240.0f, 70.0f},  // away from the camera
        {5, 6.0f, -240.0f, -240.0f, 70.0f}, // toward it
        {0, 3.0f, -240.0f, -240.0f, 200.0f}, {1, 3.0f, -240.0f, -240.0f, 20.0f},
    };
    for (const auto& c : cases) {
        Hold(c.direction, c.seconds);
        Hold(-1, 0.2f);
        EXPECT_NEAR(m_rig.m_vTarget.x, c.x, 0.01f) << c.direction;
        EXPECT_NEAR(m_rig.m_vTarget.z, c.z, 0.01f) << c.direction;
        EXPECT_NEAR(m_rig.m_fHeight, c.height, 0.01f) << c.direction;
    }
}

TEST_F(WorldMapCameraTest, GlidesQueueAfterTheRunningOneAndHoldUserMoves) {
    m_rig.m_vEye = m_rig.m_vTarget + Vector3(0.0f, 70.0f, -150.0f);
    // 30 units: half a second at 60 units per second.
    m_rig.GlideToPosition(Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_rig.m_bTransition, 1);
    EXPECT_NEAR(m_rig.m_fTransitionEnd, 10.5f, 1e-5);
    EXPECT_NEAR(m_rig.GetRemainingTransitionTime(), 0.51f, 1e-5);
    // A second glide starts 0.01 s after the first ends; short ones take distance / 60.
    m_rig.GlideToPosition(Vector3(36.0f, 0.0f, 0.0f));
    EXPECT_NEAR(m_rig.m_fTransitionEnd, 10.61f, 1e-5);
    // Moves during a glide are not recorded, and the camera does not step.
    m_engine->m_now = 10.3;
    m_rig.Move(2);
    EXPECT_EQ(m_rig.m_pressTimes[2], 0.0f);
    m_rig.CameraAdvance();
    EXPECT_EQ(m_rig.m_fLastStepTime, 10.3f);
    // Lock returns what the glide still needs.
    EXPECT_NEAR(m_rig.Lock(), 0.32f, 1e-5);
    EXPECT_EQ(m_rig.m_nControlMode, Camera::kControlLocked);
    EXPECT_EQ(m_rig.Lock(), 0.0f);
    EXPECT_EQ(m_rig.GetRemainingTransitionTime(), 0.0f);
    m_rig.GlideToPosition(Vector3(90.0f, 0.0f, 0.0f)); // locked: nothing
    EXPECT_EQ(m_rig.m_vTarget.x, 36.0f);
}

TEST_F(WorldMapCameraTest, TheSystemMenuStopsMovesButNotGlides) {
    m_rig.m_bManualInput = 0;
    Hold(2, 0.5f);
    EXPECT_EQ(m_rig.m_vTarget.x, 0.0f);
    m_rig.GlideToPosition(Vector3(12.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_rig.m_bTransition, 1);
    m_rig.m_bManualInput = 1;
    Hold(-1, 1.0f);
    Hold(2, 0.2f);
    EXPECT_GT(m_rig.m_vTarget.x, 12.0f);
}

} // namespace
