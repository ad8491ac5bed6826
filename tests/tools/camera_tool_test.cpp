// The camera tool works on the engine's current camera: steps in cell or fine units, the view
// frame moves, circling with its speed limit, the repeat of a held button and the display.
#include <cmath>

#include "root_fixture.h"
#include "tools/camera_tool.h"
#include "world/characters/character_object.h"

namespace {

using roottest::EngineRootTest;
using yf::math::Vector3;

class CameraToolTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
        m_camera = m_engine->GetCurrentCamera();
        ASSERT_NE(m_camera, nullptr);
        m_camera->m_vPosition = Vector3(0.0f, 10.0f, 0.0f);
        m_camera->m_vTarget = Vector3(0.0f, 10.0f, 10.0f);
        m_camera->m_vVelocity = Vector3();
        m_tool.ShowWindow(true);
    }
    // The timed items the tool queued act at the camera's time.
    void RunCameraItems() {
        m_engine->m_timeline.SetNow(m_engine->m_timeline.Now() + 0.001);
        m_engine->m_timeline.Advance();
    }
    YFCamera* m_camera = nullptr;
    CDialogCamera m_tool;
};

TEST_F(CameraToolTest, ARaiseInCellUnitsMovesByOneCellHeight) {
    m_tool.m_bCamCellStep = true;
    m_tool.OnClickMove(CDialogCamera::kCamUp, 1000, 0);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.y, 25.0f);
    m_tool.m_bCamCellStep = false;
    m_tool.OnClickMove(CDialogCamera::kCamUp, 2000, 0);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.y, 26.5f);
    // The target's own step flag; the camera's step does not apply to it.
    m_tool.m_bTargetCellStep = true;
    m_tool.OnClickMove(CDialogCamera::kTargetPlusX, 3000, 0);
    EXPECT_FLOAT_EQ(m_camera->m_vTarget.x, 15.0f);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.x, 0.0f);
}

TEST_F(CameraToolTest, AnOrbitSpeedAboveTheLimitIsClamped) {
    m_tool.m_strAngularSpeed = "120";
    m_tool.OnOrbit();
    EXPECT_EQ(m_tool.m_strAngularSpeed, "90.00");
    m_tool.m_strAngularSpeed = "-300";
    m_tool.OnOrbit();
    EXPECT_EQ(m_tool.m_strAngularSpeed, "-90.00");
    m_tool.m_strAngularSpeed = "120";
    m_tool.OnOrbit();
    RunCameraItems();
    // 90 degrees a second at the horizontal distance 10.
    EXPECT_NEAR(yf::math::Length(m_camera->m_vVelocity), 90.0f * 0.01745328f * 10.0f, 1e-3f);
    EXPECT_GT(m_camera->m_vLoop.x, 0.0f);
    m_tool.OnStopOrbit();
    EXPECT_EQ(m_camera->m_vVelocity, Vector3());
    EXPECT_EQ(m_camera->m_vLoop, Vector3());
}

TEST_F(CameraToolTest, OrbitAndApproachNeedAHorizontalDistance) {
    m_camera->m_vTarget = Vector3(0.0f, -40.0f, 0.0f); // straight below
    m_tool.OnApproach();
    m_tool.m_strAngularSpeed = "30";
    m_tool.OnOrbit();
    RunCameraItems();
    EXPECT_EQ(m_camera->m_vPosition, Vector3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(m_camera->m_vVelocity, Vector3());
}

TEST_F(CameraToolTest, ViewFrameMovesFollowTheLookDirection) {
    m_tool.OnClickMove(CDialogCamera::kPanForward, 1000, 0); // along +z, fine step
    EXPECT_NEAR(m_camera->m_vPosition.z, 1.5f, 1e-5f);
    EXPECT_NEAR(m_camera->m_vTarget.z, 11.5f, 1e-5f);
    m_tool.OnClickMove(CDialogCamera::kTargetLeft, 2000, 0); // left is (-f.z, 0, f.x)
    EXPECT_NEAR(m_camera->m_vTarget.x, -1.5f, 1e-5f);
    const float before = std::atan2(m_camera->m_vTarget.x - m_camera->m_vPosition.x,
                                    m_camera->m_vTarget.z - m_camera->m_vPosition.z);
    m_tool.m_bCamCellStep = true;
    m_tool.OnClickMove(CDialogCamera::kLookRight, 3000, 0); // 5 degrees about y
    const float after = std::atan2(m_camera->m_vTarget.x - m_camera->m_vPosition.x,
                                   m_camera->m_vTarget.z - m_camera->m_vPosition.z);
    EXPECT_NEAR(std::fabs(after - before), 5.0f * 0.0174533f, 1e-4f);
}

TEST_F(CameraToolTest, AHeldButtonRepeatsAfter400Ms) {
    m_tool.OnTimer(1000, 0); // nothing held: the press counts from now
    m_tool.OnTimer(1100, CDialogCamera::kCamPlusX);
    m_tool.OnTimer(1399, CDialogCamera::kCamPlusX);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.x, 0.0f);
    EXPECT_FALSE(m_tool.m_bRepeating);
    m_tool.OnTimer(1400, CDialogCamera::kCamPlusX);
    m_tool.OnTimer(1450, CDialogCamera::kCamPlusX);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.x, 3.0f);
    // The click at the release adds nothing while the repeat runs.
    m_tool.OnClickMove(CDialogCamera::kCamPlusX, 1460, CDialogCamera::kCamPlusX);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.x, 4.5f); // the timer's tick, not the click
    m_tool.OnTimer(1500, 0);
    EXPECT_FALSE(m_tool.m_bRepeating);
    // A short click moves once.
    m_tool.OnClickMove(CDialogCamera::kCamPlusX, 1600, CDialogCamera::kCamPlusX);
    EXPECT_FLOAT_EQ(m_camera->m_vPosition.x, 6.0f);
}

TEST_F(CameraToolTest, DisplayAndPerspective) {
    m_tool.UpdateCameraInfo();
    EXPECT_EQ(m_tool.m_strDistance, "10.00");
    EXPECT_EQ(m_tool.m_strPos, "   0.00,  10.00,   0.00 ");
    m_tool.m_nFovPos = 45;
    const float reference = m_camera->m_fEqualScaleOffset;
    m_tool.OnPerspectiveReleased();
    EXPECT_NEAR(m_camera->m_fFieldOfView, 45.0f * 0.01745328f, 1e-6f);
    EXPECT_EQ(m_camera->m_fEqualScaleOffset, reference);
    EXPECT_EQ(m_tool.m_strFov, "45");
    // While the slider is dragged the display leaves it alone.
    m_tool.m_nFovPos = 70;
    m_tool.UpdateCameraInfo(true);
    EXPECT_EQ(m_tool.m_nFovPos, 70);
    EXPECT_EQ(m_tool.m_strFov, "45");
}

TEST_F(CameraToolTest, CameraListAndEyeModel) {
    ASSERT_EQ(m_engine->CreateCamera("zeta"), 1);
    ASSERT_EQ(m_engine->CreateCamera("alpha"), 1);
    m_tool.FillCameraList();
    ASSERT_GE(m_tool.m_cameraNames.size(), 3u);
    EXPECT_TRUE(std::is_sorted(m_tool.m_cameraNames.begin(), m_tool.m_cameraNames.end()));
    m_tool.m_nCameraSel = 0;
    m_tool.OnSelchangeCamera();
    EXPECT_EQ(m_engine->GetCurrentCamera(), m_engine->GetCamera(m_tool.m_cameraNames[0]));
    EXPECT_EQ(m_tool.m_cameraNames[static_cast<size_t>(m_tool.m_nCameraSel)], m_tool.m_cameraNames[0]);

    m_tool.m_bEyeModelChecked = true;
    m_tool.OnEyeModel();
    YFCharacterObject* eye = m_engine->m_characters.FindByName("camera-target");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->m_vPosition, m_engine->GetCurrentCamera()->m_vTarget);
    EXPECT_FALSE(eye->m_bFollowMapHeight);
    m_tool.m_bEyeModelChecked = false;
    m_tool.OnEyeModel();
    EXPECT_FALSE(eye->m_bVisible);
    EXPECT_EQ(m_engine->m_characters.FindByName("camera-target"), eye); // kept registered
}

} // namespace
