/*
 * Checks what the sky band and the lens flare send to the graphics device, using a device that
 * records its calls and reading back render states and screen-space vertices. SetSky and
 * SetLensFlare load a texture and keep its id; DrawSky then gives a grid of screen points texture
 * coordinates from their yaw and elevation, while DrawLensFlare places quads from the sun's angles
 * and the camera. The tests also follow the texture manager's reference and device-user counts as
 * a picture is set, replaced or hidden. Look comes before a draw, since it sets both the view
 * matrix and the camera direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/render/texture_manager.h"
#include "engine/scene/sky.h"
#include "game_folder.h"
#include "picture_files.h"
#include "platform/gfx/recording_device.h"

namespace math = yf::math;
namespace gfx = yf::gfx;
using yf::test::GameFolder;
using yf::test::SolidPic;

namespace {

// Geometry capture has to be asked for: Vertices() below reads the vertex bytes kept in each
// recorded call.
gfx::RecordingOptions Capturing() {
    gfx::RecordingOptions options;
    options.captureGeometry = true;
    return options;
}

// The recorded bytes are copied into typed vertices, so the result stays usable after the log is
// cleared. The count is the byte size over the vertex size: 784 bytes at 28 each give 28 vertices.
std::vector<yf::SkyVertex> Vertices(const gfx::RecordedCall& call) {
    std::vector<yf::SkyVertex> out(call.vertices.size() / sizeof(yf::SkyVertex));
    std::memcpy(out.data(), call.vertices.data(), out.size() * sizeof(yf::SkyVertex));
    return out;
}

// The last value the log shows for a render state; -1 when it was not set.
int64_t LoggedState(const gfx::RecordingDevice& device, gfx::RenderState state) {
    // The signed 64-bit type keeps -1 apart from 32-bit state values, so a test expecting 0 fails
    // if the state was never set.
    int64_t value = -1;
    for (const gfx::RecordedCall* call : device.Find(gfx::Call::SetRenderState))
        if (call->a == static_cast<uint32_t>(state))
            value = call->b;
    return value;
}

class SkyTest : public ::testing::Test {
protected:
    SkyTest() : m_device(gfx::RecordingDevice::DefaultParameters(), Capturing()) {
        m_folder.WritePack("data/pic.pak", {{"bg\\sky.pic", SolidPic(8, 4, 0x3366CC)},
                                            {"bg\\flare.pic", SolidPic(4, 4, 0xFFFFFF)}});
        m_textures.SetDevice(&m_device);
    }
    // A 90-degree view from the origin along `direction` on an 800 x 600 screen.
    void Look(const math::Vector3& direction) {
        // The up vector is +y, so a straight up or down direction would leave the view matrix
        // undefined.
        m_view = math::MatrixLookAtLH(math::Vector3(), direction, math::Vector3(0, 1, 0));
        // The flare takes the camera as well as the view matrix, so both must face the same way.
        m_camera.m_vDirection = math::Normalize(direction);
    }
    void DrawFlare() {
        m_sky.DrawLensFlare(&m_device, &m_textures, &m_camera, m_projection, m_view, 800, 600);
    }

    // Declaration order matters: the texture manager holds a pointer to the device, and members
    // are destroyed in reverse, so the device outlives it.
    GameFolder m_folder;
    gfx::RecordingDevice m_device;
    YFTextureManager m_textures;
    YFBGSky m_sky;
    YFCamera m_camera;
    // The 90-degree angle is vertical. With the 4:3 aspect, a tangent of 1 is 300 px from the
    // centre on both axes, which the expected positions below rely on.
    math::Matrix m_projection = math::MatrixPerspectiveFovLH(1.5707963f, 800.0f / 600.0f, 15.0f, 2000.0f);
    math::Matrix m_view = math::MatrixIdentity();
};

TEST_F(SkyTest, SetAndHideTheSky) {
    EXPECT_EQ(m_sky.m_flareElements.size(), 19u);
    // Without a texture manager the call fails before storing anything: the repeat count stays at
    // its default 8, not the 4 passed here.
    EXPECT_EQ(m_sky.SetSky(nullptr, true, "bg", "sky.pic", 0, 90, 4), -1);
    EXPECT_EQ(m_sky.m_nSkyTexture, 0);
    EXPECT_FLOAT_EQ(m_sky.m_fRepeatCount, 8.0f);

    // Hidden first, so the visible flag found set further down must come from SetSky itself.
    m_sky.SetSkyVisible(false);
    ASSERT_EQ(m_sky.SetSky(&m_textures, true, "bg", "sky.pic", -22.5f, 45.0f, 8.0f), 1);
    // Angles go in as degrees and are kept in radians: -22.5 x pi / 180 = -0.3927.
    EXPECT_NEAR(m_sky.m_fLowerAngle, -0.39269876f, 1e-6f);
    EXPECT_NEAR(m_sky.m_fUpperAngle, 0.7853975f, 1e-6f);
    EXPECT_TRUE(m_sky.m_bVisible);
    const int32_t id = m_sky.m_nSkyTexture;
    EXPECT_EQ(m_textures.FindById(id)->m_deviceUsers, 1);

    // A picture that cannot be loaded leaves the slot empty, the old texture given back.
    EXPECT_EQ(m_sky.SetSky(&m_textures, true, "bg", "missing.pic", 0, 10, 2), -1);
    EXPECT_EQ(m_sky.m_nSkyTexture, 0);
    // The sky held the only reference, so giving it back removes the texture from the manager.
    EXPECT_EQ(m_textures.FindById(id), nullptr);
    // The failed call keeps the earlier band: still 45 degrees, not the 10 just passed.
    EXPECT_NEAR(m_sky.m_fUpperAngle, 0.7853975f, 1e-6f);
}

TEST_F(SkyTest, TheVisibleFlagGatesOnlyTheSky) {
    ASSERT_EQ(m_sky.SetSky(&m_textures, false, "bg", "sky.pic", -22.5f, 45.0f, 8.0f), 1);
    m_sky.SetSkyVisible(false);
    ASSERT_EQ(m_sky.SetLensFlare(&m_textures, false, "bg", "flare.pic"), 1);
    // SetLensFlare turns the sky's visible flag back on, although it was cleared just before.
    EXPECT_TRUE(m_sky.m_bVisible);

    m_sky.HideSky(&m_textures, false);
    EXPECT_EQ(m_sky.m_nSkyTexture, 0);
    // With the flag on, only the empty texture slot can explain that nothing is drawn.
    m_sky.SetSkyVisible(true);
    Look(math::Vector3(0, 0, 1));
    m_sky.DrawSky(&m_device, &m_textures, m_projection, m_view, 800, 600);
    EXPECT_EQ(m_device.CountInLog(gfx::Call::DrawIndexedPrimitiveUP), 0u);

    m_sky.SetSkyVisible(false);
    m_sky.SetLensFlareAngles(0, 0);
    DrawFlare();
    // The glow and the elements are one draw each, and the cleared sky flag stops neither.
    EXPECT_EQ(m_device.CountInLog(gfx::Call::DrawIndexedPrimitiveUP), 2u);
}

TEST_F(SkyTest, DeviceUsersStayInStepWithTheDevice) {
    // A texture shared with another user: the sky's device user comes and goes with the sky.
    const int32_t other = m_textures.LoadTexture("sky.pic", "bg", 0);
    m_textures.AddDeviceRef(other);
    ASSERT_EQ(m_sky.SetSky(&m_textures, true, "bg", "sky.pic", 0, 45, 8), 1);
    ASSERT_EQ(m_sky.m_nSkyTexture, other);
    EXPECT_EQ(m_textures.FindById(other)->m_deviceUsers, 2);
    m_sky.ReleaseDeviceRefs(&m_textures);
    EXPECT_EQ(m_textures.FindById(other)->m_deviceUsers, 1);
    m_sky.AddDeviceRefs(&m_textures);
    EXPECT_EQ(m_textures.FindById(other)->m_deviceUsers, 2);
    m_sky.HideSky(&m_textures, true);
    EXPECT_EQ(m_textures.FindById(other)->m_deviceUsers, 1);
    // What remains is the reference from the test's own LoadTexture; the sky has returned the one
    // it took.
    EXPECT_EQ(m_textures.FindById(other)->m_references, 1);
}

TEST_F(SkyTest, SkyGridStatesAndTextureCoordinates) {
    ASSERT_EQ(m_sky.SetSky(&m_textures, true, "bg", "sky.pic", -22.5f, 45.0f, 8.0f), 1);
    Look(math::Vector3(0, 0, 1));
    m_device.ClearLog();
    m_sky.DrawSky(&m_device, &m_textures, m_projection, m_view, 800, 600);

    EXPECT_EQ(m_device.GetVertexFormat(), 0x144u);
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::ZWriteEnable), 0);
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::AlphaTestEnable), 0);
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::AlphaBlendEnable), 0);
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::ColorVertex), 1);
    // U wraps because the picture repeats around the horizon; V clamps so that elevations outside
    // the band take the picture's edge rows.
    EXPECT_EQ(m_device.GetTextureStageState(0, gfx::TextureStageState::AddressU), gfx::kAddressWrap);
    EXPECT_EQ(m_device.GetTextureStageState(0, gfx::TextureStageState::AddressV), gfx::kAddressClamp);
    EXPECT_EQ(m_device.GetTextureStageState(0, gfx::TextureStageState::ColorOp), gfx::kTopModulate);
    EXPECT_EQ(m_device.GetTextureStageState(0, gfx::TextureStageState::MagFilter), gfx::kFilterLinear);

    const auto draws = m_device.Find(gfx::Call::DrawIndexedPrimitiveUP);
    ASSERT_EQ(draws.size(), 1u);
    const gfx::DrawInfo* info = draws[0]->Draw();
    // The grid has 7 columns by 4 rows of points, so 6 x 3 cells of two triangles each make 36.
    EXPECT_EQ(info->vertexCount, 28u);
    EXPECT_EQ(info->primitiveCount, 36u);
    EXPECT_EQ(info->stride, 28u);
    EXPECT_EQ(info->texture0, m_textures.GetD3DTexture(m_sky.m_nSkyTexture));
    const std::vector<yf::SkyVertex> v = Vertices(*draws[0]);
    ASSERT_EQ(v.size(), 28u);
    // Row 1, column 3 is the screen point (400, 200), just above straight ahead: yaw 0.
    const yf::SkyVertex& ahead = v[7 + 3];
    // Columns are 800 / 6 px apart and rows 200 px, so index 7 + 3 is (400, 200). That is 100 px
    // above the centre, and 100 / 300 gives the tangent 1/3 used below.
    EXPECT_FLOAT_EQ(ahead.x, 400.0f);
    EXPECT_FLOAT_EQ(ahead.y, 200.0f);
    EXPECT_FLOAT_EQ(ahead.rhw, 1.0f);
    EXPECT_NEAR(ahead.u, 0.0f, 1e-5f);
    // Its elevation: atan(1/3) over the band from -22.5 to 45 degrees.
    EXPECT_NEAR(ahead.v, (std::atan(1.0f / 3.0f) + 0.39269876f) / (0.7853975f + 0.39269876f), 1e-3f);
    // The top row looks 45 degrees up: the top of the band.
    EXPECT_NEAR(v[3].v, 1.0f, 1e-3f);
    // White vertices leave the texture's colours unchanged under the modulate stage.
    EXPECT_EQ(v[27].color, 0xFFFFFFFFu);
}

TEST_F(SkyTest, NoSeamBehindTheYawJump) {
    ASSERT_EQ(m_sky.SetSky(&m_textures, true, "bg", "sky.pic", -22.5f, 45.0f, 8.0f), 1);
    // Facing -z puts the point where yaw jumps by a full turn in the middle of the grid.
    // Uncorrected, that jump would be 8 repeats between two neighbouring columns.
    Look(math::Vector3(0, 0, -1));
    m_device.ClearLog();
    m_sky.DrawSky(&m_device, &m_textures, m_projection, m_view, 800, 600);
    const auto draws = m_device.Find(gfx::Call::DrawIndexedPrimitiveUP);
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<yf::SkyVertex> v = Vertices(*draws[0]);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            // With 8 repeats per circle the steps run from about 0.26 at the screen's sides to
            // 0.53 beside the centre, so a jump of a whole turn breaks one of the two bounds.
            const float step = v[static_cast<size_t>(r * 7 + c + 1)].u - v[static_cast<size_t>(r * 7 + c)].u;
            EXPECT_GT(step, 0.0f) << r << "," << c;
            EXPECT_LT(step, 1.0f) << r << "," << c;
        }
    // Straight behind is yaw pi: half the circle, four repeats.
    EXPECT_NEAR(v[7 + 3].u, 4.0f, 1e-3f);
}

TEST_F(SkyTest, LensFlareFollowsTheSun) {
    ASSERT_EQ(m_sky.SetLensFlare(&m_textures, true, "bg", "flare.pic"), 1);
    // The sun 45 degrees to the right on a 90-degree view lands at x = 700, 300 px off centre.
    m_sky.SetLensFlareAngles(0.7853982f, 0.0f);
    Look(math::Vector3(0, 0, 1));
    m_device.ClearLog();
    DrawFlare();

    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::ZEnable), 0);
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::FogEnable), 0);
    // A destination factor of one keeps the scene behind in full, so the flare adds its light to
    // it.
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::DestBlend), gfx::kBlendOne);
    EXPECT_EQ(LoggedState(m_device, gfx::RenderState::AlphaRef), 4);
    EXPECT_EQ(m_device.GetTextureStageState(0, gfx::TextureStageState::AddressU), gfx::kAddressClamp);
    const auto draws = m_device.Find(gfx::Call::DrawIndexedPrimitiveUP);
    ASSERT_EQ(draws.size(), 2u);

    // Glow: 450 / (300 / 600 + 1) = 300 pixels wide around the sun, left half of the texture.
    const std::vector<yf::SkyVertex> glow = Vertices(*draws[0]);
    ASSERT_EQ(glow.size(), 4u);
    // Vertex 0 is the top left corner and 3 the bottom right, each 150 px from the sun at (700,
    // 300). The right edge at 850 runs past the 800 px screen and is not cut off.
    EXPECT_NEAR(glow[0].x, 550.0f, 0.05f);
    EXPECT_NEAR(glow[0].y, 150.0f, 0.05f);
    EXPECT_NEAR(glow[3].x, 850.0f, 0.05f);
    EXPECT_NEAR(glow[3].y, 450.0f, 0.05f);
    EXPECT_FLOAT_EQ(glow[3].u, 0.5f);
    EXPECT_FLOAT_EQ(glow[3].v, 1.0f);
    EXPECT_FLOAT_EQ(glow[0].z, 0.01f);
    EXPECT_EQ(draws[0]->Draw()->texture0, m_textures.GetD3DTexture(m_sky.m_nFlareTexture));

    // Elements: 19 quads along the line through the centre.
    const gfx::DrawInfo* info = draws[1]->Draw();
    // Four vertices and two triangles per element: 19 x 4 = 76 and 19 x 2 = 38.
    EXPECT_EQ(info->vertexCount, 76u);
    EXPECT_EQ(info->primitiveCount, 38u);
    const std::vector<yf::SkyVertex> e = Vertices(*draws[1]);
    ASSERT_EQ(e.size(), 76u);
    // Element 9: factor 1.1, size 39, kind 1: centred at 700 - 300 x 1.1 = 370.
    EXPECT_NEAR(e[36].x, 370.0f - 19.5f, 0.05f);
    // Element 9 starts at vertex 9 x 4 = 36, so 39 is its bottom right corner, half of 39 px below
    // the centre line.
    EXPECT_NEAR(e[39].y, 300.0f + 19.5f, 0.05f);
    EXPECT_EQ(e[36].color, 0x50F080A0u);
    EXPECT_FLOAT_EQ(e[36].u, 0.5f);
    EXPECT_FLOAT_EQ(e[39].u, 0.75f);
    EXPECT_FLOAT_EQ(e[36].v, 0.5f);
    EXPECT_FLOAT_EQ(e[36].z, 0.0f);
    // Kind 3 (element 16) takes the upper quarter.
    EXPECT_FLOAT_EQ(e[64].v, 0.0f);
    // Element 16 owns vertices 64 to 67, so these two checks span its v range from 0 to 0.5.
    EXPECT_FLOAT_EQ(e[67].v, 0.5f);
}

TEST_F(SkyTest, LensFlareAtTheCentreAndBehindTheViewer) {
    ASSERT_EQ(m_sky.SetLensFlare(&m_textures, true, "bg", "flare.pic"), 1);
    m_sky.SetLensFlareAngles(0.0f, 0.0f);
    Look(math::Vector3(0, 0, 1));
    m_device.ClearLog();
    DrawFlare();
    auto draws = m_device.Find(gfx::Call::DrawIndexedPrimitiveUP);
    ASSERT_EQ(draws.size(), 2u);
    const std::vector<yf::SkyVertex> glow = Vertices(*draws[0]);
    // At the centre the distance term is zero: 450 / (0 + 1) = 450.
    EXPECT_NEAR(glow[3].x - glow[0].x, 450.0f, 0.05f); // the largest glow

    // At right angles to the view it is still drawn; a little further round it is not.
    Look(math::Vector3(1, 0, 0));
    m_device.ClearLog();
    DrawFlare();
    EXPECT_EQ(m_device.CountInLog(gfx::Call::DrawIndexedPrimitiveUP), 2u);
    // The sun lies along +z, so its dot product with the view direction goes from 0 to about
    // -0.001: zero still draws, a negative value does not.
    Look(math::Vector3(1, 0, -0.001f));
    m_device.ClearLog();
    DrawFlare();
    EXPECT_EQ(m_device.CountInLog(gfx::Call::DrawIndexedPrimitiveUP), 0u);
    EXPECT_GT(m_device.CountInLog(gfx::Call::SetRenderState), 0u); // its states are still set

    // Without a camera, or once hidden, nothing is drawn.
    Look(math::Vector3(0, 0, 1));
    m_device.ClearLog();
    m_sky.DrawLensFlare(&m_device, &m_textures, nullptr, m_projection, m_view, 800, 600);
    EXPECT_EQ(m_device.CountInLog(gfx::Call::DrawIndexedPrimitiveUP), 0u);
    // The next draw passes a real camera facing the sun, so only the hiding can suppress it. The
    // log is not cleared in between, so the last count covers both draws.
    m_sky.HideLensFlare(&m_textures, true);
    DrawFlare();
    EXPECT_EQ(m_device.CountInLog(gfx::Call::DrawIndexedPrimitiveUP), 0u);
}

// Yaw is measured from +z towards +x, and pitch from the horizontal, positive upwards. The inputs
// need not have unit length: (1, 1, 0) rises 1 over a horizontal 1, giving 45 degrees. Straight
// behind comes out as +pi rather than -pi.
TEST(SkyAngles, DirectionToAngles) {
    float yaw = 0, pitch = 0;
    yf::DirectionToAngles(math::Vector3(1, 1, 0), &yaw, &pitch);
    EXPECT_NEAR(yaw, 1.5707963f, 1e-6f);
    EXPECT_NEAR(pitch, 0.7853982f, 1e-6f);
    yf::DirectionToAngles(math::Vector3(0, -1, -1), &yaw, &pitch);
    EXPECT_NEAR(yaw, 3.1415927f, 1e-6f);
    EXPECT_NEAR(pitch, -0.7853982f, 1e-6f);
}

} // namespace
