#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "golden_image.h"

// A scene drawn through the device interface alone, checked against values worked out by hand
// and against a golden image (YF_UPDATE_GOLDEN=1 rewrites it).
using namespace gfxtest;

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
    yf::test::ExpectMatchesGolden("platform/gfx", "lit_triangle", kSize, kSize, rgb);
    EXPECT_EQ(d.Present(), kOk);
}
