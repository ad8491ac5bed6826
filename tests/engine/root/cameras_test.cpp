// The scene set-up's cameras, the camera registry operations of the engine, and frames that go
// on when the current camera is deleted.
#include <cmath>

#include "root_fixture.h"

namespace roottest {
namespace {

class EngineCameraTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
    }

    // The view transform the scene was drawn with: the device's view when the render pass began
    // (the frame move sets it), or one the pass set itself. The 2D layer sets its own camera
    // after the depth-only clear.
    math::Matrix View() const {
        math::Matrix view = m_engine->m_matView;
        for (const gfx::RecordedCall& call : m_device->Calls()) {
            if (call.call == gfx::Call::Clear && call.b == gfx::kClearZBuffer)
                break;
            if (call.call == gfx::Call::SetTransform &&
                call.a == static_cast<uint32_t>(gfx::TransformType::View))
                view = *call.Matrix();
        }
        return view;
    }

    static bool Finite(const math::Matrix& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (!std::isfinite(m.m[r][c]))
                    return false;
        return true;
    }
};

TEST_F(EngineCameraTest, SceneSetUpMakesFourCamerasWithDefaultCurrent) {
    ASSERT_EQ(m_engine->m_cameras.GetCount(), 4);
    const char* names[] = {"default", "camera_battle", "camera_etc", "camera_arrange"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_engine->m_cameras.GetAt(i), m_engine->GetCamera(names[i])) << names[i];
    YFCamera* current = m_engine->GetCurrentCamera();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, m_engine->GetCamera("default"));
    EXPECT_EQ(current->m_vPosition, math::Vector3());
    for (int i = 1; i < 4; ++i) {
        const YFCamera* camera = m_engine->GetCamera(names[i]);
        EXPECT_EQ(camera->m_vPosition, math::Vector3(-90, 100, -150)) << names[i];
        EXPECT_EQ(camera->m_vTarget, math::Vector3(-60, 60, 0)) << names[i];
    }
    EXPECT_TRUE(m_engine->m_b3DReady);
    EXPECT_EQ(m_engine->m_fog.m_bVertexFog, 1);
    // Every camera's items go on the engine's timeline.
    EXPECT_EQ(m_engine->GetCamera("camera_etc")->GetTimeline(), &m_engine->m_timeline);
}

TEST_F(EngineCameraTest, RegistryOperationsAnswerAsTheyShould) {
    EXPECT_EQ(m_engine->CreateCamera("default"), -8);
    EXPECT_EQ(m_engine->m_cameras.GetCount(), 4);
    EXPECT_EQ(m_engine->SetCurrentCamera("nobody"), -6);
    EXPECT_EQ(m_engine->DeleteCamera("nobody"), -6);
    EXPECT_EQ(m_engine->GetCamera("nobody"), nullptr);
    EXPECT_EQ(m_engine->CreateCamera("extra"), 1);
    EXPECT_EQ(m_engine->GetCurrentCamera(), m_engine->GetCamera("default")); // not made current
    EXPECT_EQ(m_engine->SetCurrentCamera("extra"), 1);
    EXPECT_EQ(m_engine->GetCurrentCamera(), m_engine->GetCamera("extra"));
}

// The frame move sets the current camera's view; its items run on the engine's timeline.
TEST_F(EngineCameraTest, FrameMoveRunsCameraItemsAndSetsTheView) {
    ASSERT_EQ(m_engine->SetCurrentCamera("camera_etc"), 1);
    YFCamera* camera = m_engine->GetCurrentCamera();
    camera->m_fNow = static_cast<float>(m_engine->GetMotionTime());
    camera->TimingSetPos(0.05f, math::Vector3(5, 20, -80));
    ASSERT_EQ(Frame(20), 0);
    EXPECT_EQ(camera->m_vPosition, math::Vector3(-90, 100, -150)); // not due yet
    ASSERT_EQ(Frame(20), 0);
    ASSERT_EQ(Frame(20), 0);
    EXPECT_EQ(camera->m_vPosition, math::Vector3(5, 20, -80));
    EXPECT_FLOAT_EQ(camera->m_fNow, static_cast<float>(m_engine->GetMotionTime()));
    EXPECT_EQ(View(), camera->GetViewMatrix());
    EXPECT_EQ(m_engine->m_matView, camera->GetViewMatrix());
}

// Deleting the current camera leaves no camera current: frames go on with the view last set, the
// engine's own field of view and no fog offset, until a script makes another camera current.
TEST_F(EngineCameraTest, DeletingTheCurrentCameraLeavesNoneCurrentAndFramesGoOn) {
    ASSERT_EQ(m_engine->SetCurrentCamera("camera_battle"), 1);
    ASSERT_EQ(Frame(), 0);
    const math::Matrix lastView = m_engine->GetCamera("camera_battle")->GetViewMatrix();
    EXPECT_EQ(View(), lastView);
    ASSERT_EQ(m_engine->DeleteCamera("camera_battle"), 1);
    EXPECT_EQ(m_engine->GetCurrentCamera(), nullptr);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(View(), lastView);
    EXPECT_TRUE(Finite(m_engine->m_matProjection));
    m_engine->ApplyFogStates();
    EXPECT_FLOAT_EQ(RenderStateFloat(*m_device, gfx::RenderState::FogStart), m_engine->m_fog.m_fStart);

    ASSERT_EQ(m_engine->SetCurrentCamera("default"), 1);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(View(), m_engine->GetCamera("default")->GetViewMatrix());

    // The last camera goes too; the frames still go on.
    for (const char* name : {"default", "camera_etc", "camera_arrange"})
        EXPECT_EQ(m_engine->DeleteCamera(name), 1) << name;
    EXPECT_EQ(m_engine->m_cameras.GetCount(), 0);
    EXPECT_EQ(m_engine->GetCurrentCamera(), nullptr);
    ASSERT_EQ(Frame(), 0);
}

// After the final clean-up no camera is left: frames still work and the projection stays finite.
TEST_F(EngineCameraTest, FramesWithoutAnyCameraKeepAFiniteProjection) {
    m_engine->m_cameras.DeleteAll();
    EXPECT_EQ(m_engine->GetCurrentCamera(), nullptr);
    EXPECT_EQ(Frame(), 0);
    EXPECT_TRUE(Finite(m_engine->m_matProjection));
    const math::Matrix expected =
        math::MatrixPerspectiveFovLH(m_engine->m_fFieldOfView, 800.0f / 600.0f, 15.0f, 2000.0f);
    EXPECT_TRUE(math::NearlyEqual(m_engine->m_matProjection, expected, 1e-4f));
    // Fog then moves out by nothing.
    m_engine->ApplyFogStates();
    EXPECT_FLOAT_EQ(RenderStateFloat(*m_device, gfx::RenderState::FogStart), 10.0f);
}

} // namespace
} // namespace roottest
