#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/texture_loader.h"
#include "png_io.h"

// The OpenGL device on SDL's offscreen driver (Mesa's software rasteriser): pixels drawn through
// the device interface alone, checked against values worked out by hand and a golden image.
using namespace yf::gfx;
using namespace yf::math;

namespace {

constexpr uint32_t kSize = 64;

struct LitVertex {
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(LitVertex) == 36);

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

struct Rgb {
    int r, g, b;
};

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed: the offscreen driver and the software rasteriser, so that pixels match everywhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        // One window lives for the whole run so that SDL keeps the OpenGL driver loaded: leaks
        // that Mesa keeps by design are then reported under its libraries, whose leaks the
        // sanitizer's suppressions ignore (an unloaded library leaves them nameless).
        static GlWindow* const keepDriverLoaded = GlWindow::Create(1, 1).release();
        ASSERT_NE(keepDriverLoaded, nullptr);
        m_system = CreateGlSystem(&error);
        ASSERT_NE(m_system, nullptr) << error;
        m_window = GlWindow::Create(kSize, kSize, &error);
        ASSERT_NE(m_window, nullptr) << error;
        PresentParameters p;
        p.windowed = true;
        p.deviceWindow = m_window->Handle();
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = Format::D16; // what the game picks first
        ASSERT_EQ(m_system->CreateDevice(0, DeviceType::Hal,
                                         kCreateHardwareVertexProcessing | kCreateMultithreaded, p, m_device),
                  kOk);
        ASSERT_EQ(p.backBufferWidth, kSize); // taken from the window
        ASSERT_EQ(p.backBufferHeight, kSize);
    }

    void TearDown() override {
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // The back buffer as RGB rows, read through the device.
    std::vector<uint8_t> ReadBack() {
        Surface* back = m_device->GetBackBuffer();
        LockedRect lr;
        EXPECT_EQ(back->LockRect(lr, nullptr, kLockReadOnly), kOk);
        std::vector<uint8_t> rgb(kSize * kSize * 3);
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x) {
                uint32_t c;
                std::memcpy(&c, static_cast<const uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
                rgb[(y * kSize + x) * 3 + 0] = static_cast<uint8_t>(c >> 16);
                rgb[(y * kSize + x) * 3 + 1] = static_cast<uint8_t>(c >> 8);
                rgb[(y * kSize + x) * 3 + 2] = static_cast<uint8_t>(c);
            }
        back->UnlockRect();
        return rgb;
    }

    static Rgb At(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y) {
        const size_t i = (y * kSize + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    std::unique_ptr<Texture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(m_device->CreateTexture(w, h, 1, 0, Format::A8R8G8B8, Pool::Managed, t), kOk);
        LockedRect lr;
        EXPECT_EQ(t->LockRect(0, lr), kOk);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &argb[y * w], w * 4);
        t->UnlockRect(0);
        return t;
    }

    // A screen-space quad (pre-transformed vertices) from (x0, y0) to (x1, y1) at depth z.
    void DrawScreenQuad(float x0, float y0, float x1, float y1, float z, uint32_t color) {
        const ScreenVertex q[4] = {{x0, y0, z, 1, color, 0, 0},
                                   {x1, y0, z, 1, color, 1, 0},
                                   {x0, y1, z, 1, color, 0, 1},
                                   {x1, y1, z, 1, color, 1, 1}};
        m_device->SetVertexFormat(kFvfScreenVertex);
        EXPECT_EQ(m_device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, q, sizeof(ScreenVertex)), kOk);
    }

    std::unique_ptr<System> m_system;
    std::unique_ptr<GlWindow> m_window;
    std::unique_ptr<Device> m_device;
};

void ExpectPixel(const Rgb& actual, const Rgb& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

} // namespace

// One lit, textured, fogged, alpha-tested, blended triangle seen by a camera turned to look
// along +x, a culled counter-clockwise triangle, a pre-transformed textured quad on pixel
// centres, and two pre-transformed quads in front of and behind the triangle in the depth buffer.
TEST_F(GlDeviceTest, GoldenLitTexturedFoggedTriangle) {
    Device& d = *m_device;
    const Color clear = 0xFF000040;
    const float fogEnd = 100.0f;

    // Texture 2 x 2: red and green half transparent on the top row; below, a texel the alpha
    // test removes (alpha 2 < 4) and opaque blue.
    const auto texture = MakeTexture(2, 2, {0x80FF0000, 0x8000FF00, 0x02FFFFFF, 0xFF0000FF});
    // Checker 8 x 8 for the screen quad: texels must land exactly on pixels.
    std::vector<uint32_t> checkerPixels(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            checkerPixels[y * 8 + x] = ((x + y) % 2 == 0) ? 0xFFFFFFFF : 0xFF000000;
    const auto checker = MakeTexture(8, 8, checkerPixels);

    ASSERT_EQ(d.BeginScene(), kOk);
    ASSERT_EQ(d.Clear(0, nullptr, kClearTarget | kClearZBuffer, clear, 1.0f, 0), kOk);

    // Camera at (-50, 0, 0) looking at the origin: view x is world -z, view z is world x + 50.
    d.SetTransform(TransformType::View, MatrixLookAtLH({-50, 0, 0}, {0, 0, 0}, {0, 1, 0}));
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 100.0f));
    d.SetTransform(TransformType::World, MatrixTranslation(5, 0, 0));

    // Light travelling along world +x onto the triangle's normal (-1, 0, 0): N.L = 1.
    Light light;
    light.type = LightType::Directional;
    light.direction = Vector3(1, 0, 0);
    light.diffuse = ColorValue{1.0f, 0.5f, 0.25f, 1.0f};
    d.SetLight(0, light);
    d.LightEnable(0, true);
    Material material;
    material.specular = ColorValue{1, 1, 1, 1}; // no specular light: adds nothing
    material.power = 10;
    d.SetMaterial(material);
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetRenderState(RenderState::SpecularEnable, 1);
    d.SetRenderState(RenderState::Ambient, 0);
    d.SetRenderState(RenderState::ColorVertex, 1);
    d.SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
    d.SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
    d.SetRenderState(RenderState::NormalizeNormals, 1);
    // Vertex fog, linear from 0 to 100, white.
    d.SetRenderState(RenderState::FogEnable, 1);
    d.SetRenderState(RenderState::FogColor, 0x00FFFFFF);
    d.SetRenderState(RenderState::FogVertexMode, kFogLinear);
    d.SetRenderState(RenderState::FogTableMode, kFogNone);
    d.SetRenderStateFloat(RenderState::FogStart, 0.0f);
    d.SetRenderStateFloat(RenderState::FogEnd, fogEnd);
    // Alpha test and blending as the scene renderer sets them.
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    d.SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
    d.SetRenderState(RenderState::AlphaRef, 4);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    d.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    // Texture modulated by the lit colour, point sampled, u wrapping, v clamped, moved half a
    // texture to the right by the texture matrix's third row.
    d.SetTexture(0, texture.get());
    d.SetTextureStageState(0, TextureStageState::ColorOp, kTopModulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, kTaTexture);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, kTaDiffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, kTopModulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, kTaTexture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, kTaDiffuse);
    d.SetTextureStageState(0, TextureStageState::MinFilter, kFilterPoint);
    d.SetTextureStageState(0, TextureStageState::MagFilter, kFilterPoint);
    d.SetTextureStageState(0, TextureStageState::AddressU, kAddressWrap);
    d.SetTextureStageState(0, TextureStageState::AddressV, kAddressClamp);
    Matrix textureMove = MatrixIdentity();
    textureMove._31 = 0.5f;
    d.SetTransform(TransformType::Texture0, textureMove);
    d.SetTextureStageState(0, TextureStageState::TextureTransformFlags, kTtffCount2);

    // In view space the triangle is (-40, 40), (40, 40), (-40, -40) at depth 50: clockwise on
    // screen, so drawn with the default culling. World x = -5 (+5 from the world matrix).
    const uint32_t white = 0xFFFFFFFF;
    const LitVertex tri[3] = {{-5, 40, 40, -1, 0, 0, white, 0, 0},
                              {-5, 40, -40, -1, 0, 0, white, 2, 0},
                              {-5, -40, 40, -1, 0, 0, white, 0, 2}};
    // Counter-clockwise on screen: removed.
    const LitVertex ccw[3] = {{-5, -10, -10, -1, 0, 0, white, 0.25f, 0},
                              {-5, -40, -10, -1, 0, 0, white, 0.25f, 0},
                              {-5, -40, -40, -1, 0, 0, white, 0.25f, 0}};
    d.SetVertexFormat(kFvfLitVertex);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(LitVertex)), kOk);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, ccw, sizeof(LitVertex)), kOk);

    // Screen quads: no fog, blending or alpha test; linear filtering; no texture transform.
    d.SetRenderState(RenderState::FogEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetRenderState(RenderState::AlphaTestEnable, 0);
    d.SetTextureStageState(0, TextureStageState::TextureTransformFlags, kTtffDisable);
    d.SetTextureStageState(0, TextureStageState::MinFilter, kFilterLinear);
    d.SetTextureStageState(0, TextureStageState::MagFilter, kFilterLinear);
    d.SetTextureStageState(0, TextureStageState::AddressV, kAddressClamp);
    d.SetTextureStageState(0, TextureStageState::AddressU, kAddressClamp);
    // The checker on pixels 48..55 x 0..7: with pixel centres on integers, -0.5..7.5 covers 0..7.
    d.SetRenderState(RenderState::ZEnable, kZFalse);
    d.SetTexture(0, checker.get());
    DrawScreenQuad(47.5f, -0.5f, 55.5f, 7.5f, 0.0f, white);
    // Depth 0..1: the triangle lies at 98/99 = 0.9899 in the depth buffer.
    d.SetRenderState(RenderState::ZEnable, kZTrue);
    d.SetTexture(0, nullptr);                           // untextured: the vertex colour alone
    DrawScreenQuad(8, 30, 12, 34, 0.985f, 0xFFFF00FF);  // in front
    DrawScreenQuad(14, 30, 18, 34, 0.992f, 0xFF00FFFF); // behind
    ASSERT_EQ(d.EndScene(), kOk);

    const std::vector<uint8_t> rgb = ReadBack();

    // Expected colours, worked out as the pipeline does: texel x lit colour (1, 0.5, 0.25), fog
    // factor (100 - 50) / 100 = 0.5 towards white, then blended by the texel's alpha over the
    // clear colour (0, 0, 64).
    const float lit[3] = {1.0f, 0.5f, 0.25f};
    const float fog = (fogEnd - 50.0f) / fogEnd;
    auto shade = [&](uint32_t texel) {
        const float tex[3] = {((texel >> 16) & 0xFF) / 255.0f, ((texel >> 8) & 0xFF) / 255.0f,
                              (texel & 0xFF) / 255.0f};
        const float a = (texel >> 24) / 255.0f;
        const float dst[3] = {0.0f, 0.0f, 64.0f / 255.0f};
        int out[3];
        for (int i = 0; i < 3; ++i) {
            const float c = fog * tex[i] * lit[i] + (1.0f - fog) * 1.0f;
            out[i] = static_cast<int>(std::lround((c * a + dst[i] * (1.0f - a)) * 255.0f));
        }
        return Rgb{out[0], out[1], out[2]};
    };
    const Rgb background{0, 0, 64};
    // Screen x = 6.4 + 25.6 u and y = 6.4 + 25.6 v on the triangle; u moves by +0.5 and wraps.
    ExpectPixel(At(rgb, 12, 12), shade(0x8000FF00), "u 0.22 -> 0.72: green texel");
    ExpectPixel(At(rgb, 25, 12), shade(0x80FF0000), "u 0.73 -> 1.23 wraps to 0.23: red texel");
    ExpectPixel(At(rgb, 38, 12), shade(0x8000FF00), "u 1.23 -> 1.73 wraps: green again");
    ExpectPixel(At(rgb, 12, 25), shade(0xFF0000FF), "second row: opaque blue");
    ExpectPixel(At(rgb, 25, 25), background, "alpha 2 is below the reference 4");
    ExpectPixel(At(rgb, 60, 30), background, "outside the triangle");
    ExpectPixel(At(rgb, 42, 54), background, "the counter-clockwise triangle is culled");
    // Checker quad: exact texels, row 8 and column 47 untouched.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const int v = (x + y) % 2 == 0 ? 255 : 0;
            ExpectPixel(At(rgb, 48 + x, y), Rgb{v, v, v}, "checker texel on its pixel");
        }
    ExpectPixel(At(rgb, 50, 8), shade(0x80FF0000), "below the quad: the triangle");
    ExpectPixel(At(rgb, 47, 3), background, "left of the quad: background");
    // Depth.
    ExpectPixel(At(rgb, 10, 32), Rgb{255, 0, 255}, "quad at depth 0.985 is in front");
    ExpectPixel(At(rgb, 16, 32), shade(0xFF0000FF), "quad at depth 0.992 is hidden");

    // Whole image against the golden one.
    const std::string source = EnvOr("YF_SOURCE_DIR", ".");
    const std::string golden = source + "/tests/gfx/golden/lit_triangle.png";
    const std::filesystem::path outDir = std::filesystem::path(EnvOr("YF_BINARY_DIR", ".")) / "tests" / "gfx";
    std::filesystem::create_directories(outDir);
    const std::string actual = (outDir / "lit_triangle_actual.png").string();
    ASSERT_TRUE(gfxtest::WritePngRgb(actual, kSize, kSize, rgb));
    std::printf("rendered image: %s\n", actual.c_str());
    if (EnvOr("YF_UPDATE_GOLDEN", "0") == "1") {
        ASSERT_TRUE(gfxtest::WritePngRgb(golden, kSize, kSize, rgb));
        std::printf("golden image rewritten: %s\n", golden.c_str());
    }
    uint32_t gw = 0, gh = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(gfxtest::ReadPngRgb(golden, gw, gh, expected))
        << "no golden image at " << golden << " (YF_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(gw, kSize);
    ASSERT_EQ(gh, kSize);
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        const int diff = std::abs(static_cast<int>(rgb[i]) - static_cast<int>(expected[i]));
        if (diff > worst) {
            worst = diff;
            worstAt = i / 3;
        }
    }
    EXPECT_LE(worst, 3) << "pixel (" << worstAt % kSize << ", " << worstAt / kSize << ") differs by " << worst
                        << "; compare " << actual << " with " << golden;
    EXPECT_EQ(d.Present(), kOk);
}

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
