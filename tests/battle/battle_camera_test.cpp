// The battle's camera controller on an engine whose motion clock the test sets: its three modes,
// the holds of glides and jumps, glide times, the user camera's fixed steps with their input
// factors, and the clamps of target and height.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "battle/battle_camera.h"
#include "engine/camera/camera.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"

namespace {

using yf::math::Vector3;

class ClockEngine : public YF3DEngine {
public:
    double GetMotionTime() const override { return now; }
    double now = 10.0;
};

// The controller with units at fixed positions and a count of the moves it reports.
class TestCamera : public YFQmBattleCamera {
public:
    int32_t GetUnitPosition(int32_t unit, Vector3* position) const override {
        const auto it = units.find(unit);
        if (it == units.end())
            return -6;
        *position = it->second;
        return 1;
    }
    void OnCameraMoved() override { ++moves; }

    std::map<int32_t, Vector3> units;
    int moves = 0;
};

float Length(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class BattleCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<ClockEngine>();
        m_engine = engine.get();
        Set3DEngine(std::move(engine));
        ASSERT_EQ(m_engine->CreateCamera("camera_battle"), 1);
        m_camera = m_engine->GetCamera("camera_battle");
        m_camera->m_vPosition = Vector3(-30.0f, 160.0f, -150.0f);
        m_camera->m_vTarget = Vector3(-30.0f, 60.0f, 0.0f);
        m_control = std::make_unique<TestCamera>();
        m_control->units[0] = Vector3(0.0f, 0.0f, 0.0f);
        m_control->units[1] = Vector3(15.0f, 0.0f, 0.0f);
        m_control->units[2] = Vector3(300.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        m_control.reset();
        Delete3DEngine();
    }
    void At(double t) { m_engine->now = t; }
    // Focus on unit 0 and let the glide end: the player has the camera at rest.
    void Settle() {
        m_control->FocusUnit(0);
        At(m_engine->now + 2.0);
        m_control->CameraAdvance();
    }

    yf::ScopedReferenceManager m_refs;
    ClockEngine* m_engine = nullptr;
    YFCamera* m_camera = nullptr;
    std::unique_ptr<TestCamera> m_control;
};

TEST_F(BattleCameraTest, ModesFollowFocusAndLock) {
    YFQmBattleCamera& c = *m_control;
    EXPECT_EQ(c.GetMode(), 0);
    EXPECT_EQ(c.GetRemainingTransitionTime(), 0.0f);
    EXPECT_EQ(c.Lock(), 0.0f);
    EXPECT_EQ(c.GetMode(), 2);
    EXPECT_EQ(c.Lock(), 0.0f); // locked stays locked
    c.FocusUnit(1);
    EXPECT_EQ(c.GetMode(), 1);
    EXPECT_TRUE(c.IsHolding());
    // Lock during the glide: the rest of the glide plus 0.01; the mode changes in any case.
    At(10.1);
    const float rest = c.GetRemainingTransitionTime();
    EXPECT_NEAR(c.Lock(), rest, 1e-5f);
    EXPECT_GT(rest, 0.0f);
    EXPECT_EQ(c.GetMode(), 2);
    EXPECT_EQ(c.GetRemainingTransitionTime(), 0.0f);
    // In modes 0 and 2 jumps, glides and moves do nothing.
    const Vector3 target = c.GetTarget();
    c.LookAtPosition(Vector3(100.0f, 0.0f, 100.0f));
    c.GlideToPosition(Vector3(100.0f, 0.0f, 100.0f));
    c.LookAtUnit(2);
    c.Move(4);
    EXPECT_EQ(Length(c.GetTarget(), target), 0.0f);
    EXPECT_EQ(c.m_inputTimes[4], YFQmBattleCamera::kNoInput);
}

TEST_F(BattleCameraTest, GlideTimesGrowWithDistanceUpToHalfASecond) {
    struct Case {
        float dx;       // how far the next unit lies from the rest pose's target
        float duration; // the glide's length in seconds
    };
    const Case cases[] = {{0.0f, 0.0f}, {15.0f, 0.25f}, {30.0f, 0.5f}, {300.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Settle();
        m_control->units[9] = Vector3(c.dx, 0.0f, 0.0f);
        const double start = m_engine->now;
        m_control->LookAtUnit(9);
        EXPECT_NEAR(m_control->m_fHoldEnd - start, c.duration, 1e-4);
        EXPECT_EQ(m_control->IsHolding(), true);
        EXPECT_NEAR(m_control->GetTarget().x, c.dx, 1e-4f);
    }
}

TEST_F(BattleCameraTest, TransitionsQueueBehindTheRunningOne) {
    Settle();
    const double start = m_engine->now;
    m_control->LookAtUnit(2); // 0.5 s
    At(start + 0.1);
    m_control->GlideToPosition(Vector3(0.0f, 0.0f, 0.0f)); // starts 0.01 s after the first ends
    EXPECT_NEAR(m_control->m_fHoldEnd, start + 0.5 + 0.01 + 0.5, 1e-4);
    // A jump during a glide is queued the same way.
    At(start + 0.2);
    m_control->LookAtPosition(Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_NEAR(m_control->m_fHoldEnd, start + 1.01 + 0.01, 1e-4);
    // The focus on a unit holds 0.01 s longer than its glide.
    At(start + 5.0);
    m_control->CameraAdvance();
    EXPECT_FALSE(m_control->IsHolding());
    m_control->FocusUnit(2); // 270 units away: the longest glide
    EXPECT_NEAR(m_control->m_fHoldEnd - (start + 5.0), 0.5 + 0.01, 1e-4);
    // A jump with nothing running sets the pose at once.
    At(start + 9.0);
    m_control->LookAtPosition(Vector3(45.0f, 0.0f, 30.0f));
    EXPECT_FALSE(m_control->IsHolding());
    EXPECT_NEAR(m_camera->m_vTarget.x, 45.0f, 1e-4f);
    EXPECT_NEAR(m_camera->m_vPosition.x, 45.0f + 150.0f, 1e-3f);
    EXPECT_NEAR(m_camera->m_vPosition.y, 100.0f, 1e-3f);
}

TEST_F(BattleCameraTest, HeldInputMovesAtFullSpeedAndIsolatedInputFades) {
    Settle();
    // An input every frame (50 frames a second) for a second moves 140 units.
    const float x0 = m_control->GetTarget().x;
    double t = m_engine->now;
    for (int frame = 0; frame < 50; ++frame) {
        m_control->Move(5); // back: away from the target toward the eye (+x at yaw 0)
        t += 0.02;
        At(t);
        m_control->CameraAdvance();
    }
    // The last input still counts for 0.1 s after the loop.
    t += 0.2;
    At(t);
    m_control->CameraAdvance();
    // 140 units for the second, and at most 0.1 s more at a falling rate.
    EXPECT_GE(m_control->GetTarget().x - x0, 140.0f * 0.99f);
    EXPECT_LE(m_control->GetTarget().x - x0, 140.0f * 1.1f);
    EXPECT_GT(m_control->moves, 0);
    // An isolated input: full speed for 0.05 s, fading over the next 0.05 s, then nothing.
    const float x1 = m_control->GetTarget().x;
    m_control->Move(4);
    for (int frame = 0; frame < 50; ++frame) {
        t += 0.02;
        At(t);
        m_control->CameraAdvance();
    }
    const float moved = x1 - m_control->GetTarget().x;
    EXPECT_GT(moved, 140.0f * 0.05f);
    EXPECT_LT(moved, 140.0f * 0.1f + 0.01f);
    // Turning alone does not count as a move for the indicators.
    const int movesBefore = m_control->moves;
    m_control->Move(6);
    At(t + 0.04);
    m_control->CameraAdvance();
    EXPECT_EQ(m_control->moves, movesBefore);
    EXPECT_LT(m_control->m_fYaw, 0.0f); // direction 6 turns toward smaller yaw
}

// A long gap since the last step (the screen was hidden) is stepped through whole, 0.04 s at a
// time: every step up to 0.1 s after an input takes it at full rate.
TEST_F(BattleCameraTest, ALongGapIsSteppedThroughWhole) {
    Settle();
    const double now = m_engine->now + 12.0;
    m_control->m_fLastStepTime = static_cast<float>(m_engine->now);
    At(now);
    m_control->Move(6); // an input at the end of the gap: every step of the gap lies before it
    const float yaw0 = m_control->m_fYaw;
    m_control->CameraAdvance();
    EXPECT_NEAR(yaw0 - m_control->m_fYaw, 12.0f * 1.256636f, 0.05f);
    EXPECT_FLOAT_EQ(m_control->m_fLastStepTime, static_cast<float>(now));
}

TEST_F(BattleCameraTest, TargetAndHeightStayWithinTheirLimits) {
    Settle();
    double t = m_engine->now;
    for (int frame = 0; frame < 400; ++frame) {
        m_control->Move(5);
        m_control->Move(2);
        m_control->Move(0);
        t += 0.04;
        At(t);
        m_control->CameraAdvance();
    }
    EXPECT_EQ(m_control->GetTarget().x, YFQmBattleCamera::kLimit);
    EXPECT_EQ(m_control->GetTarget().z, YFQmBattleCamera::kLimit);
    EXPECT_EQ(m_control->m_fHeight, YFQmBattleCamera::kMaxHeight);
    for (int frame = 0; frame < 400; ++frame) {
        m_control->Move(1);
        t += 0.04;
        At(t);
        m_control->CameraAdvance();
    }
    EXPECT_EQ(m_control->m_fHeight, YFQmBattleCamera::kMinHeight);
    // The camera shows the stepped pose.
    EXPECT_NEAR(m_camera->m_vPosition.y, m_control->GetTarget().y + YFQmBattleCamera::kMinHeight, 1e-4f);
}

TEST_F(BattleCameraTest, ManualInputOffIgnoresMovesButGlidesComplete) {
    Settle();
    m_control->m_bManualInput = 0;
    m_control->Move(4);
    EXPECT_EQ(m_control->m_inputTimes[4], YFQmBattleCamera::kNoInput);
    m_control->LookAtUnit(1);
    EXPECT_TRUE(m_control->IsHolding());
    // While holding, moves are not taken either.
    m_control->m_bManualInput = 1;
    m_control->Move(4);
    EXPECT_EQ(m_control->m_inputTimes[4], YFQmBattleCamera::kNoInput);
}

// Before the controller ever placed the camera, a focus back to "its view" and a step start from
// the camera's actual pose instead of an unset one.
TEST_F(BattleCameraTest, FirstUseStartsFromTheCamerasPose) {
    m_control->FocusUnit(-1);
    EXPECT_EQ(m_control->GetMode(), 1);
    EXPECT_NEAR(m_control->GetTarget().x, -30.0f, 1e-4f);
    EXPECT_NEAR(m_control->GetTarget().y, 60.0f, 1e-4f);
    EXPECT_NEAR(m_control->GetTarget().z, 0.0f, 1e-4f);

    TestCamera fresh;
    fresh.m_nMode = 1;
    At(20.0);
    fresh.CameraAdvance();
    EXPECT_NEAR(m_camera->m_vTarget.x, -30.0f, 1e-4f);
    EXPECT_NEAR(m_camera->m_vTarget.z, 0.0f, 1e-4f);
}

// Without the camera "camera_battle" nothing is placed and the steps only keep their time.
TEST_F(BattleCameraTest, MissingCameraLeavesEverythingAlone) {
    ASSERT_EQ(m_engine->CreateCamera("default"), 1);
    ASSERT_EQ(m_engine->DeleteCamera("camera_battle"), 1);
    m_control->FocusUnit(0);
    EXPECT_EQ(m_control->GetMode(), 1);
    EXPECT_FALSE(m_control->IsHolding());
    At(30.0);
    m_control->Move(4);
    m_control->CameraAdvance();
    EXPECT_NEAR(m_control->m_fLastStepTime, 30.0f, 1e-4f);
}

} // namespace
