#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_advancer.h"
#include "engine/camera/camera_registry.h"
#include "engine/root/engine.h"
#include "platform/gfx/recording_device.h"
#include "runtime/timeline.h"

namespace math = yf::math;
namespace gfx = yf::gfx;

namespace {

void ExpectVec(const math::Vector3& v, float x, float y, float z, float eps = 1e-3f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// The engine's arrangement: cameras in a registry, advanced by the timeline they queue on.
class CameraTimelineTest : public ::testing::Test {
protected:
    CameraTimelineTest() {
        m_timeline.AddListener(&m_advancer);
        EXPECT_EQ(yf::CreateCamera(m_cameras, "default", &m_timeline), 1);
        m_camera = m_cameras.FindByName("default");
    }
    // Frames of 0.05 s up to motion time t; in each the camera's clock, then the timeline.
    void RunTo(double t) {
        double frame = m_timeline.Now();
        do {
            frame = std::min(frame + 0.05, t);
            m_camera->m_fNow = static_cast<float>(frame);
            m_timeline.SetNow(frame);
            m_timeline.Advance();
        } while (frame < t);
    }

    YFTimeline m_timeline;
    yf::CameraRegistry m_cameras;
    YFCameraAdvancer m_advancer{&m_cameras};
    YFCamera* m_camera = nullptr;
};

TEST(Camera, DefaultsAndTheEqualScaleEye) {
    YFCamera camera;
    EXPECT_NEAR(camera.m_fFieldOfView, 0.5235984f, 1e-7f);
    EXPECT_EQ(camera.m_nLookMode, 1);
    ExpectVec(camera.m_vDirection, 1, 0, 0, 0);
    camera.m_vPosition = math::Vector3(0, 10, 0);
    camera.UpdateEye();
    // 25 / tan(15 degrees) - 50
    EXPECT_NEAR(camera.m_fEqualScaleDistance, 43.30127f, 1e-3f);
    ExpectVec(camera.m_vEye, -43.30127f, 10, 0);
}

TEST(Camera, FixedStepsAndSkippedGaps) {
    YFCamera camera;
    camera.m_nLookMode = 0; // keep the direction out of it
    camera.m_vVelocity = math::Vector3(10, 0, 0);
    camera.m_vTargetVelocity = math::Vector3(0, 0, 1);
    camera.Update(0.1);
    ExpectVec(camera.m_vPosition, 1.0f, 0, 0);
    ExpectVec(camera.m_vTarget, 0, 0, 0.1f);
    // A pause of 5 s is skipped, not caught up.
    camera.Update(5.1);
    ExpectVec(camera.m_vPosition, 1.0f, 0, 0);
    camera.Update(5.2);
    ExpectVec(camera.m_vPosition, 2.0f, 0, 0);
}

TEST(Camera, LooksAtItsTargetAndSetsTheView) {
    YFCamera camera;
    camera.m_vPosition = math::Vector3(0, 0, -10);
    camera.m_vTarget = math::Vector3(0, 0, 10);
    camera.Update(0.02);
    ExpectVec(camera.m_vDirection, 0, 0, 1);
    gfx::RecordingDevice device;
    camera.ApplyView(device);
    const math::Matrix expected =
        math::MatrixLookAtLH(camera.m_vEye, camera.m_vEye + math::Vector3(0, 0, 1), math::Vector3(0, 1, 0));
    EXPECT_TRUE(math::NearlyEqual(device.GetTransform(gfx::TransformType::View), expected, 1e-5f));
}

TEST(Camera, FarIntoARunTheStepsStillEnd) {
    YFCamera camera;
    camera.m_fLastStepTime = 4.0e6f; // a float step of 0.01 s no longer moves the clock here
    camera.Update(4.0e6 + 0.5);
    EXPECT_FLOAT_EQ(camera.m_fLastStepTime, static_cast<float>(4.0e6 + 0.5));
}

TEST_F(CameraTimelineTest, GotoPosMovesUntilStopped) {
    m_camera->TimingGotoPos(1.0f, math::Vector3(10, 0, 0), 2.0f);
    RunTo(0.5);
    ExpectVec(m_camera->m_vPosition, 0, 0, 0);
    RunTo(3.0);
    ExpectVec(m_camera->m_vPosition, 10, 0, 0, 1e-2f);
    ExpectVec(m_camera->m_vVelocity, 5, 0, 0);
    RunTo(3.5); // nothing stops it at the point
    ExpectVec(m_camera->m_vPosition, 12.5f, 0, 0, 1e-2f);

    // Duration 0: there at once, and stopped.
    m_camera->TimingGotoPos(0.0f, math::Vector3(-4, 2, 0), 0.0f);
    RunTo(3.6);
    ExpectVec(m_camera->m_vVelocity, 0, 0, 0, 0);
    ExpectVec(m_camera->m_vPosition, -4, 2, 0, 0);
}

TEST_F(CameraTimelineTest, TargetItemsAndQueueOrder) {
    // Items of one time run in the order queued.
    m_camera->TimingSetPos(0.5f, math::Vector3(1, 0, 0));
    m_camera->TimingSetPos(0.5f, math::Vector3(2, 0, 0));
    m_camera->TimingSetTargetPos(0.5f, math::Vector3(0, 0, 5));
    m_camera->TimingSetTargetGotoPos(1.0f, math::Vector3(0, 0, 15), 1.0f);
    m_camera->TimingSetTargetMovement(2.0f, math::Vector3(0, 0, 0));
    m_camera->TimingSetLookingTarget(0.5f);
    RunTo(0.5);
    ExpectVec(m_camera->m_vPosition, 2, 0, 0, 0);
    ExpectVec(m_camera->m_vTarget, 0, 0, 5, 0);
    RunTo(2.5);
    ExpectVec(m_camera->m_vTarget, 0, 0, 15, 1e-2f);
    ExpectVec(m_camera->m_vDirection, -2 / std::sqrt(229.0f), 0, 15 / std::sqrt(229.0f), 1e-3f);
    EXPECT_TRUE(m_timeline.Empty());
}

TEST_F(CameraTimelineTest, HorizontalLoopCirclesTheCentre) {
    // Radius 10 at 10 units per second: a quarter turn in pi / 2 seconds.
    m_camera->TimingSetHorizontalLoop(0.0f, math::Vector3(10, 5, 0), math::Vector3(0, 0, 0), 10.0f);
    EXPECT_EQ(m_timeline.Size(), 3u);
    RunTo(0.0);
    ExpectVec(m_camera->m_vPosition, 10, 5, 0, 0);
    RunTo(1.5707963);
    const math::Vector3 p = m_camera->m_vPosition;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 10.0f, 0.2f);
    EXPECT_NEAR(p.x, 0.0f, 0.3f);
    EXPECT_NEAR(std::fabs(p.z), 10.0f, 0.2f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_NEAR(math::Length(m_camera->m_vVelocity), 10.0f, 0.3f);

    // Stopped the way the callers stop it: with the loop vector zero the velocity never turns.
    m_camera->TimingSetLoop(0.0f, math::Vector3());
    m_camera->TimingSetMovement(0.0f, math::Vector3(0, 0, 3));
    RunTo(1.6);
    RunTo(2.6);
    ExpectVec(m_camera->m_vVelocity, 0, 0, 3, 0);

    // A start on the centre has no radius: nothing is queued.
    m_camera->TimingSetHorizontalLoop(0.0f, math::Vector3(1, 0, 1), math::Vector3(1, 7, 1), 10.0f);
    EXPECT_TRUE(m_timeline.Empty());
}

TEST_F(CameraTimelineTest, RegistryResultsAndTheCurrentCamera) {
    int32_t current = 0;
    EXPECT_EQ(yf::CreateCamera(m_cameras, "default", &m_timeline), -8);
    EXPECT_EQ(yf::SetCurrentCamera(m_cameras, current, "nothing"), -6);
    EXPECT_EQ(yf::DeleteCamera(m_cameras, "nothing"), -6);
    ASSERT_EQ(yf::CreateCamera(m_cameras, "camera_battle", &m_timeline), 1);
    ASSERT_EQ(yf::CreateCamera(m_cameras, "camera_etc", &m_timeline), 1);
    EXPECT_EQ(m_cameras.GetCount(), 3);

    // Deleting the current camera leaves the current id as it was, naming no camera now.
    ASSERT_EQ(yf::SetCurrentCamera(m_cameras, current, "camera_battle"), 1);
    const int32_t battleId = current;
    YFCamera* battle = m_cameras.FindByName("camera_battle");
    battle->TimingSetPos(1.0f, math::Vector3(1, 1, 1));
    m_camera->TimingSetPos(1.0f, math::Vector3(2, 2, 2));
    EXPECT_EQ(yf::DeleteCamera(m_cameras, "camera_battle"), 1);
    EXPECT_EQ(current, battleId);
    EXPECT_EQ(yf::GetCurrentCamera(m_cameras, current), nullptr);
    EXPECT_EQ(m_timeline.Size(), 1u); // its pending item went with it
    RunTo(1.0);
    ExpectVec(m_camera->m_vPosition, 2, 2, 2, 0);

    // Every camera can go, the last one included; a name made again gets a new id.
    ASSERT_EQ(yf::SetCurrentCamera(m_cameras, current, "camera_etc"), 1);
    EXPECT_EQ(yf::DeleteCamera(m_cameras, "default"), 1);
    EXPECT_EQ(yf::DeleteCamera(m_cameras, "camera_etc"), 1);
    EXPECT_EQ(m_cameras.GetCount(), 0);
    EXPECT_EQ(yf::DeleteCamera(m_cameras, "camera_etc"), -6);
    EXPECT_EQ(yf::GetCurrentCamera(m_cameras, current), nullptr);
    ASSERT_EQ(yf::CreateCamera(m_cameras, "camera_etc", &m_timeline), 1);
    EXPECT_EQ(yf::GetCurrentCamera(m_cameras, current), nullptr);
    m_camera = nullptr;
}

TEST(Camera, QueuesOnTheEngineTimelineByDefault) {
    {
        YFCamera lonely;
        lonely.TimingSetPos(1.0f, math::Vector3(1, 2, 3)); // no engine: nothing to queue on
        EXPECT_EQ(lonely.GetTimeline(), nullptr);
    }
    YF3DEngine* engine = Create3DEngine();
    ASSERT_NE(engine, nullptr);
    {
        YFCamera camera;
        camera.m_fNow = 2.0f;
        camera.TimingSetPos(0.5f, math::Vector3(1, 2, 3));
        ASSERT_EQ(engine->m_timeline.Size(), 1u);
        EXPECT_DOUBLE_EQ(engine->m_timeline.Front()->m_dTime, 2.5);
        EXPECT_EQ(engine->m_timeline.Front()->m_pOwner, &camera);
    }
    EXPECT_TRUE(engine->m_timeline.Empty()); // the deleted camera's item went with it
    Delete3DEngine();
}

TEST(CameraRegistry, DeletingAnotherCameraKeepsTheCurrentOne) {
    yf::CameraRegistry cameras;
    int32_t current = 0;
    ASSERT_EQ(yf::CreateCamera(cameras, "a", nullptr), 1);
    ASSERT_EQ(yf::CreateCamera(cameras, "b", nullptr), 1);
    ASSERT_EQ(yf::SetCurrentCamera(cameras, current, "a"), 1);
    const int32_t id = current;
    EXPECT_EQ(yf::DeleteCamera(cameras, "b"), 1);
    EXPECT_EQ(current, id);
    EXPECT_EQ(yf::GetCurrentCamera(cameras, 999), nullptr);
}

} // namespace
