// Picking under the pointer headless and in a window: the same scene and the same played pointer
// give the same projection, view, viewport and pointer, so the same world point lies under it.
#include <cstdlib>

#include "platform/math/projection.h"
#include "platform/window/input_player.h"
#include "shell_fixture.h"

namespace {

namespace math = yf::math;

struct Pick {
    math::Matrix projection;
    math::Matrix view;
    yf::gfx::Viewport viewport;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    math::Vector3 nearPoint; // the ray under the pointer, at the near and far planes
    math::Vector3 farPoint;
};

class PickingTest : public ShellFixture {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ShellFixture::SetUp();
    }
    void TearDown() override {
        yf::platform::InstallInputPlayer(nullptr);
        ShellFixture::TearDown();
    }

    // Runs a camera over the scene for a few frames with the pointer played to (600, 150), on
    // the recording device headless or on the OpenGL device in a window.
    Pick Run(bool window) {
        if (window) {
            yf::platform::SetHeadless(false);
            GetApp()->SetGraphicsSystemFactory(nullptr);
        }
        Pick pick;
        if (!Start())
            return pick;
        std::vector<yf::platform::PlaybackEvent> events;
        std::string error;
        EXPECT_TRUE(yf::platform::ParseInputPlayback("frame 2 move 600 150\n", "play", events, error))
            << error;
        yf::platform::InstallInputPlayer(std::make_unique<yf::platform::InputPlayer>(std::move(events)));
        EXPECT_EQ(RunScriptText("yfCameraSetCurrent('camera_etc') "
                                "yfCameraTimingSetPos(0, 'camera_etc', -220, 90, -250) "
                                "yfCameraTimingSetTargetAll(0, 'camera_etc', -60, 10, 40, 0, 0, 0) "
                                "yfWait(0.2)"),
                  1);
        const YF3DEngine* engine = Engine();
        pick.projection = engine->m_matProjection;
        pick.view = engine->m_matView;
        pick.viewport = View()->GetDevice()->GetViewport();
        pick.pointerX = GetInputDevice().m_fPointerX;
        pick.pointerY = GetInputDevice().m_fPointerY;
        pick.nearPoint = math::Unproject({pick.pointerX, pick.pointerY, 0.0f}, pick.viewport, pick.projection,
                                         pick.view, math::MatrixIdentity());
        pick.farPoint = math::Unproject({pick.pointerX, pick.pointerY, 1.0f}, pick.viewport, pick.projection,
                                        pick.view, math::MatrixIdentity());
        return pick;
    }
};

void ExpectSame(const math::Vector3& a, const math::Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(PickingTest, HeadlessPicksWhatAWindowPicks) {
    const Pick headless = Run(false);
    ASSERT_TRUE(Device()) << "headless runs draw on the recording device";
    GetApp()->Shutdown();
    yf::platform::InstallInputPlayer(nullptr);
    yf::platform::GetMessagePump().Clear();
    GetInputDevice().Release();
    GetApp()->m_bQuit = false;

    const Pick window = Run(true);
    ASSERT_TRUE(View() && View()->GetDevice() && !Device()) << "the window draws on the OpenGL device";

    EXPECT_EQ(headless.pointerX, 600.0f);
    EXPECT_EQ(headless.pointerY, 150.0f);
    EXPECT_EQ(window.pointerX, headless.pointerX);
    EXPECT_EQ(window.pointerY, headless.pointerY);
    EXPECT_EQ(window.viewport.width, 800u);
    EXPECT_EQ(window.viewport.height, 600u);
    EXPECT_EQ(headless.viewport.x, window.viewport.x);
    EXPECT_EQ(headless.viewport.y, window.viewport.y);
    EXPECT_EQ(headless.viewport.width, window.viewport.width);
    EXPECT_EQ(headless.viewport.height, window.viewport.height);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(headless.projection.m[r][c], window.projection.m[r][c]) << r << c;
            EXPECT_FLOAT_EQ(headless.view.m[r][c], window.view.m[r][c]) << r << c;
        }
    // A real camera, not the identity: the ray runs from near the eye into the scene.
    EXPECT_NE(headless.view.m[3][0], 0.0f);
    ExpectSame(headless.nearPoint, window.nearPoint, 1e-3f);
    ExpectSame(headless.farPoint, window.farPoint, 1e-1f);
    ExpectSame(headless.nearPoint, {-220.0f, 90.0f, -250.0f}, 20.0f);
}

} // namespace
