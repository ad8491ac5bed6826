#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/gfx/gl_driver.h"
#include "platform/gfx/recording_device.h"

// The OpenGL device's lighting, fog, texture uploads, surface copies, reset and adapters.
using namespace gfxtest;

namespace {

// A white point light 100 behind the camera (at z -100), without falloff, reaching `range`.
Light WhitePointLightBehindTheCamera(float range) {
    Light light;
    light.type = LightType::Point;
    light.position = Vector3(0, 0, -100);
    light.diffuse = ColorValue{1, 1, 1, 1};
    light.attenuation0 = 1.0f;
    light.range = range;
    return light;
}

} // namespace

// A point light reaches only as far as its range; inside it, attenuation and N.L as worked out.
TEST_F(GlDeviceTest, PointLightRangeAndAttenuation) {
    Device& d = *m_device;
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 200.0f));
    Light light;
    light.type = LightType::Point;
    light.position = Vector3(0, 0, -100);
    light.diffuse = ColorValue{1, 1, 1, 1};
    light.attenuation0 = 1.0f;
    d.LightEnable(0, true);
    d.SetRenderState(RenderState::Ambient, 0);
    d.SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
    const uint32_t white = 0xFFFFFFFF;
    const LitVertex quad[4] = {{-40, 40, 50, 0, 0, -1, white, 0, 0},
                               {40, 40, 50, 0, 0, -1, white, 0, 0},
                               {-40, -40, 50, 0, 0, -1, white, 0, 0},
                               {40, -40, 50, 0, 0, -1, white, 0, 0}};
    // Every corner sees the light at 150 / |(40, 40, 150)| = 0.9357 of full strength.
    const int lit = static_cast<int>(std::lround(255.0 * 150.0 / std::sqrt(40.0 * 40 * 2 + 150.0 * 150)));
    for (const float range : {1000.0f, 50.0f}) {
        light.range = range;
        d.SetLight(0, light);
        ASSERT_EQ(d.BeginScene(), kOk);
        d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        d.SetVertexFormat(kFvfLitVertex);
        ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)), kOk);
        d.EndScene();
        const Rgb c = At(ReadBack(), 32, 32);
        const int expected = range > 200 ? lit : 0; // every vertex lies 160 away
        ExpectPixel(c, Rgb{expected, expected, expected}, range > 200 ? "in range" : "beyond range");
    }
}

// One unchanged light, three draws in one frame: the middle one lies beyond the light's range and
// gets none of it; the draws on either side are lit alike, so the light comes back whole after it.
TEST_F(GlDeviceTest, LightBeyondRangeOfOneDrawStillLightsTheNext) {
    Device& d = *m_device;
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 400.0f));
    Light light = WhitePointLightBehindTheCamera(200.0f);
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetRenderState(RenderState::Ambient, 0);
    const uint32_t white = 0xFFFFFFFF;
    const LitVertex quad[4] = {{-10, 10, 0, 0, 0, -1, white, 0, 0},
                               {10, 10, 0, 0, 0, -1, white, 0, 0},
                               {-10, -10, 0, 0, 0, -1, white, 0, 0},
                               {10, -10, 0, 0, 0, -1, white, 0, 0}};
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FF, 1.0f, 0);
    d.SetVertexFormat(kFvfLitVertex);
    // Left and right 150 from the light; the middle, four times as large, 300 away: beyond the
    // light's range of 200 by more than its own size.
    struct Placed {
        Vector3 at;
        float scale;
    };
    for (const Placed p :
         {Placed{Vector3(-25, 0, 50), 1}, Placed{Vector3(0, 0, 200), 4}, Placed{Vector3(25, 0, 50), 1}}) {
        d.SetTransform(TransformType::World,
                       MatrixScaling(p.scale, p.scale, p.scale) * MatrixTranslation(p.at.x, p.at.y, p.at.z));
        ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)), kOk);
    }
    d.EndScene();
    const std::vector<uint8_t> rgb = ReadBack();
    const Rgb left = At(rgb, 16, 32), middle = At(rgb, 32, 32), right = At(rgb, 48, 32);
    EXPECT_GT(left.r, 150);
    ExpectPixel(right, left, "lit again after the draw beyond range");
    ExpectPixel(middle, Rgb{0, 0, 0}, "beyond range (drawn, and dark)");
}

// Two ranges of one vertex buffer, drawn as strips: the first lies near the light, the second
// beyond its range; each range is judged by its own vertices. Then the buffer is written again
// with the second quad moved next to the light: it is lit from then on.
TEST_F(GlDeviceTest, LightRangeFollowsEachRangeOfABufferAndItsNewContents) {
    Device& d = *m_device;
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 400.0f));
    Light light = WhitePointLightBehindTheCamera(200.0f);
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetRenderState(RenderState::Ambient, 0);
    const uint32_t white = 0xFFFFFFFF;
    // A quad facing the light, centred on (x, 0, z) and z / 5 wide: at x = -0.4 z it covers the
    // pixels around (19, 32), at x = 0.4 z those around (45, 32), whatever its depth.
    auto quad = [white](float x, float z, LitVertex* out) {
        const float h = z * 0.1f;
        const LitVertex v[4] = {{x - h, h, z, 0, 0, -1, white, 0, 0},
                                {x + h, h, z, 0, 0, -1, white, 0, 0},
                                {x - h, -h, z, 0, 0, -1, white, 0, 0},
                                {x + h, -h, z, 0, 0, -1, white, 0, 0}};
        std::copy(v, v + 4, out);
    };
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(d.CreateVertexBuffer(8 * sizeof(LitVertex), kUsageWriteOnly, kFvfLitVertex, Pool::Managed, vb),
              kOk);
    auto fill = [&](float secondZ) {
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, data), kOk);
        quad(-20, 50, static_cast<LitVertex*>(data));                     // 151 from the light
        quad(0.4f * secondZ, secondZ, static_cast<LitVertex*>(data) + 4); // at 250: 364 away
        ASSERT_EQ(vb->Unlock(), kOk);
    };
    auto drawBoth = [&] {
        ASSERT_EQ(d.BeginScene(), kOk);
        d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FF, 1.0f, 0);
        d.SetVertexFormat(kFvfLitVertex);
        d.SetStreamSource(0, vb.get(), sizeof(LitVertex));
        ASSERT_EQ(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
        ASSERT_EQ(d.DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2), kOk);
        d.EndScene();
    };
    fill(250);
    for (int frame = 0; frame < 2; ++frame) { // the second frame from what the device kept
        drawBoth();
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<uint8_t> rgb = ReadBack();
        EXPECT_GT(At(rgb, 19, 32).r, 100) << "frame " << frame;
        EXPECT_LT(At(rgb, 45, 32).r, 10) << "frame " << frame << ": beyond range";
    }
    fill(50);
    drawBoth();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> rgb = ReadBack();
    EXPECT_GT(At(rgb, 19, 32).r, 100);
    ExpectPixel(At(rgb, 45, 32), At(rgb, 19, 32), "moved into range: lit like the first");
}

// A light's new values reach the next draw of the same frame, and a new view sends the unchanged
// light again from where it stands in the world.
TEST_F(GlDeviceTest, LightsFollowNewValuesWithinAFrameAndANewView) {
    Device& d = *m_device;
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 400.0f));
    Light light = WhitePointLightBehindTheCamera(1000.0f);
    d.SetLight(0, light);
    d.LightEnable(0, true);
    d.SetRenderState(RenderState::Ambient, 0);
    const uint32_t white = 0xFFFFFFFF;
    const LitVertex quad[4] = {{-10, 10, 0, 0, 0, -1, white, 0, 0},
                               {10, 10, 0, 0, 0, -1, white, 0, 0},
                               {-10, -10, 0, 0, 0, -1, white, 0, 0},
                               {10, -10, 0, 0, 0, -1, white, 0, 0}};
    auto draw = [&](float x) {
        d.SetTransform(TransformType::World, MatrixTranslation(x, 0, 50));
        ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)), kOk);
    };
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    d.SetVertexFormat(kFvfLitVertex);
    draw(0); // in the middle, white
    light.diffuse = ColorValue{0, 1, 0, 1};
    d.SetLight(0, light);
    draw(-20); // on the left, green
    d.EndScene();
    std::vector<uint8_t> rgb = ReadBack();
    EXPECT_GT(At(rgb, 32, 32).r, 240);
    EXPECT_LT(At(rgb, 19, 32).r, 10) << "the light's new colour";
    EXPECT_GT(At(rgb, 19, 32).g, 240);

    // The camera moves 100 to the right and the quad with it: the light, left where it stood,
    // now falls on the quad at a slant (N.L about 0.83 instead of 1).
    d.SetTransform(TransformType::View, MatrixTranslation(-100, 0, 0));
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    draw(100);
    d.EndScene();
    rgb = ReadBack();
    EXPECT_NEAR(At(rgb, 32, 32).g, 212, 8) << "the light sent again under the new view";
}

// A first stage without a texture reads white: times the diffuse colour it leaves that colour
// (drawn without sampling anything), chosen alone it is white.
TEST_F(GlDeviceTest, StageWithoutTextureReadsWhite) {
    Device& d = *m_device;
    d.SetRenderState(RenderState::Lighting, 0);
    const uint32_t colour = 0xFFC86432; // r 200, g 100, b 50
    const gfxtest::ScreenVertex quad[4] = {{0, 0, 0.5f, 1, colour, 0, 0},
                                           {64, 0, 0.5f, 1, colour, 1, 0},
                                           {0, 64, 0.5f, 1, colour, 0, 1},
                                           {64, 64, 0.5f, 1, colour, 1, 1}};
    struct Case {
        const char* what;
        uint32_t op, arg1, arg2;
        Rgb expected;
    };
    for (const Case& c :
         {Case{"texture x diffuse", kTopModulate, kTaTexture, kTaDiffuse, Rgb{200, 100, 50}},
          Case{"diffuse x texture", kTopModulate, kTaDiffuse, kTaTexture, Rgb{200, 100, 50}},
          Case{"diffuse alone", kTopSelectArg2, kTaTexture, kTaDiffuse, Rgb{200, 100, 50}},
          Case{"texture alone", kTopSelectArg1, kTaTexture, kTaDiffuse, Rgb{255, 255, 255}}}) {
        d.SetTexture(0, nullptr);
        d.SetTextureStageState(0, TextureStageState::ColorOp, c.op);
        d.SetTextureStageState(0, TextureStageState::ColorArg1, c.arg1);
        d.SetTextureStageState(0, TextureStageState::ColorArg2, c.arg2);
        ASSERT_EQ(d.BeginScene(), kOk);
        d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        d.SetVertexFormat(kFvfScreenVertex);
        ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(gfxtest::ScreenVertex)),
                  kOk);
        d.EndScene();
        ExpectPixel(At(ReadBack(), 32, 32), c.expected, c.what);
    }
}

// Fog modes: table (per pixel) and vertex fog, exponential modes, and range-based vertex fog,
// on an unlit white quad at view depth 50 whose corners lie sqrt(40^2 + 40^2 + 50^2) away.
TEST_F(GlDeviceTest, FogModesAndRangeFog) {
    Device& d = *m_device;
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 200.0f));
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::FogEnable, 1);
    d.SetRenderState(RenderState::FogColor, 0xFF000000);
    const uint32_t white = 0xFFFFFFFF;
    const LitVertex quad[4] = {{-40, 40, 50, 0, 0, -1, white, 0, 0},
                               {40, 40, 50, 0, 0, -1, white, 0, 0},
                               {-40, -40, 50, 0, 0, -1, white, 0, 0},
                               {40, -40, 50, 0, 0, -1, white, 0, 0}};
    const double corner = std::sqrt(40.0 * 40 * 2 + 50.0 * 50);
    const struct {
        const char* name;
        uint32_t table, vertex, range;
        float density;
        double factor;
    } cases[] = {
        {"table linear", kFogLinear, kFogNone, 0, 1.0f, (100 - 50) / 100.0},
        {"table exp", kFogExp, kFogNone, 0, 0.02f, std::exp(-50 * 0.02)},
        {"table exp2", kFogExp2, kFogNone, 0, 0.01f, std::exp(-(50 * 0.01) * (50 * 0.01))},
        {"vertex linear", kFogNone, kFogLinear, 0, 1.0f, (100 - 50) / 100.0},
        {"vertex linear by range", kFogNone, kFogLinear, 1, 1.0f, (100 - corner) / 100.0},
        {"table wins over vertex", kFogExp, kFogLinear, 1, 0.02f, std::exp(-50 * 0.02)},
    };
    for (const auto& c : cases) {
        d.SetRenderState(RenderState::FogTableMode, c.table);
        d.SetRenderState(RenderState::FogVertexMode, c.vertex);
        d.SetRenderState(RenderState::RangeFogEnable, c.range);
        d.SetRenderStateFloat(RenderState::FogStart, 0.0f);
        d.SetRenderStateFloat(RenderState::FogEnd, 100.0f);
        d.SetRenderStateFloat(RenderState::FogDensity, c.density);
        ASSERT_EQ(d.BeginScene(), kOk);
        d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        d.SetVertexFormat(kFvfLitVertex);
        ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)), kOk);
        d.EndScene();
        const int v = static_cast<int>(std::lround(255.0 * c.factor));
        ExpectPixel(At(ReadBack(), 32, 32), Rgb{v, v, v}, c.name);
    }
}

// Texture changes reach the screen: a whole re-upload and a partial one.
TEST_F(GlDeviceTest, LockedTexturesAreSentAgain) {
    Device& d = *m_device;
    const auto texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto draw = [&] {
        EXPECT_EQ(d.BeginScene(), kOk);
        d.Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
        d.SetTexture(0, texture.get());
        d.SetRenderState(RenderState::ZEnable, kZFalse);
        DrawScreenQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0xFFFFFFFF);
        d.EndScene();
        return ReadBack();
    };
    std::vector<uint8_t> rgb = draw();
    ExpectPixel(At(rgb, 10, 30), Rgb{255, 0, 0}, "left texel");
    ExpectPixel(At(rgb, 54, 30), Rgb{0, 255, 0}, "right texel");

    LockedRect lr;
    const Rect right{1, 0, 2, 1};
    ASSERT_EQ(texture->LockRect(0, lr, &right), kOk);
    *static_cast<uint32_t*>(lr.bits) = 0xFF0000FF;
    texture->UnlockRect(0);
    rgb = draw();
    ExpectPixel(At(rgb, 10, 30), Rgb{255, 0, 0}, "left texel kept");
    ExpectPixel(At(rgb, 54, 30), Rgb{0, 0, 255}, "right texel changed");
}

// The fixed background's path: a surface copied to the back buffer as it is, whatever the
// drawing states say.
TEST_F(GlDeviceTest, CopyRectsIgnoresDrawingStates) {
    Device& d = *m_device;
    std::unique_ptr<Surface> picture;
    ASSERT_EQ(d.CreateImageSurface(kSize, kSize, Format::X8R8G8B8, picture), kOk);
    LockedRect lr;
    ASSERT_EQ(picture->LockRect(lr), kOk);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                MakeArgb(255, x * 4, y * 4, 100);
    picture->UnlockRect();
    const auto texture = MakeTexture(1, 1, {0x80FF0000});
    ASSERT_EQ(d.BeginScene(), kOk);
    d.SetTexture(0, texture.get());
    d.SetRenderState(RenderState::FogEnable, 1);
    d.SetRenderState(RenderState::FogTableMode, kFogLinear);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
    DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF); // covered by the copy
    ASSERT_EQ(d.CopyRects(picture.get(), nullptr, d.GetBackBuffer(), nullptr), kOk);
    d.EndScene();
    const std::vector<uint8_t> rgb = ReadBack();
    for (const auto& [x, y] :
         {std::pair{0u, 0u}, std::pair{63u, 0u}, std::pair{5u, 40u}, std::pair{63u, 63u}})
        ExpectPixel(At(rgb, x, y), Rgb{static_cast<int>(x * 4), static_cast<int>(y * 4), 100},
                    "copied pixel");
}

// Reset: states return to their defaults, managed textures survive and still draw.
TEST_F(GlDeviceTest, ResetKeepsManagedTextures) {
    Device& d = *m_device;
    const auto texture = MakeTexture(1, 1, {0xFF00FF00});
    d.SetRenderState(RenderState::Lighting, 0);
    PresentParameters p = d.GetPresentParameters();
    ASSERT_EQ(d.Reset(p), kOk);
    EXPECT_EQ(d.ResetCount(), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetTexture(0), nullptr);
    d.ResumeAfterForeignDrawing(); // every state is sent again: drawing goes on as before
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    d.SetTexture(0, texture.get());
    DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF);
    d.EndScene();
    ExpectPixel(At(ReadBack(), 20, 20), Rgb{0, 255, 0}, "texture after reset");
    EXPECT_EQ(d.TestCooperativeLevel(), kOk);
}

// What the system reports of SDL's displays and what a device on them can do.
TEST_F(GlDeviceTest, AdaptersFromSdlDisplays) {
    ASSERT_GE(m_system->GetAdapterCount(), 1u);
    AdapterIdentifier id;
    ASSERT_EQ(m_system->GetAdapterIdentifier(0, id), kOk);
    EXPECT_NE(id.description.find("offscreen"), std::string::npos) << id.description;
    DisplayMode desktop;
    ASSERT_EQ(m_system->GetAdapterDisplayMode(0, desktop), kOk);
    EXPECT_EQ(desktop.format, Format::X8R8G8B8);
    ASSERT_GE(m_system->GetAdapterModeCount(0), 1u);
    EXPECT_EQ(m_system->CheckDeviceType(0, DeviceType::Hal, desktop.format, desktop.format, true), kOk);
    EXPECT_EQ(m_system->CheckDeviceType(0, DeviceType::Ref, desktop.format, desktop.format, true),
              kNotAvailable);
    EXPECT_EQ(m_system->CheckDeviceFormat(0, DeviceType::Hal, desktop.format, kUsageDepthStencil,
                                          ResourceType::Surface, Format::D16),
              kOk);
    EXPECT_GE(m_device->GetDeviceCaps().maxTextureWidth, 2048u);
    EXPECT_EQ(m_device->GetDeviceCaps().maxActiveLights, 8u);
    EXPECT_TRUE(m_device->SupportsTextureFormat(Format::A4R4G4B4));
    EXPECT_FALSE(m_device->SupportsTextureFormat(Format::P8));
    DisplayMode current;
    EXPECT_EQ(m_device->GetDisplayMode(current), kOk);
    EXPECT_NE(GlContextOf(*m_device), nullptr);
    RecordingDevice recording;
    EXPECT_EQ(GlContextOf(recording), nullptr);
}

// The libraries a device brought in (the driver and what SDL loaded with it) stay loaded after
// every window and device is gone and SDL has ended: unloaded, they left stale thread-local
// blocks that the leak checker of a sanitized build read at exit and crashed on.
TEST(GlDriver, StaysLoadedAfterSdlEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::string> withDevice;
            {
                std::unique_ptr<System> system;
                std::unique_ptr<GlWindow> window;
                std::unique_ptr<Device> device;
                yf::test::OpenOffscreenGl(kSize, kSize, {system, window, device}, nullptr,
                                          kCreateHardwareVertexProcessing);
                if (!device)
                    std::_Exit(2);
                withDevice = yf::gfx::LoadedLibraryNames();
            }
            SDL_Quit();
            const std::vector<std::string> now = yf::gfx::LoadedLibraryNames();
            for (const std::string& name : withDevice)
                if (std::find(now.begin(), now.end(), name) == now.end()) {
                    std::fprintf(stderr, "%s was unloaded\n", name.c_str());
                    std::_Exit(3);
                }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
