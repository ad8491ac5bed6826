#include <gtest/gtest.h>

#include "gl_fixture.h"

// The OpenGL device sends a state only when it changed; a state set to 0xFFFFFFFF, a value the
// engine uses (white ambient, white texture factor), must still reach OpenGL.
using namespace gfxtest;

TEST_F(GlDeviceTest, AllOnesStatesAreSentLikeAnyOther) {
    Device& d = *m_device;
    d.SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 200.0f));
    // Lit without any light: the colour is the global ambient times the vertex colour.
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetRenderState(RenderState::Ambient, 0xFFFFFFFF);
    d.SetRenderState(RenderState::ColorVertex, 1);
    d.SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
    d.SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
    const uint32_t grey = 0xFF808080;
    const LitVertex quad[4] = {{-40, 40, 50, 0, 0, -1, grey, 0, 0},
                               {40, 40, 50, 0, 0, -1, grey, 0, 0},
                               {-40, -40, 50, 0, 0, -1, grey, 0, 0},
                               {40, -40, 50, 0, 0, -1, grey, 0, 0}};
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    d.SetVertexFormat(kFvfLitVertex);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)), kOk);
    d.EndScene();
    ExpectPixel(At(ReadBack(), 32, 32), Rgb{128, 128, 128}, "white ambient keeps the vertex colour");

    // Unlit, the stage takes the texture factor alone.
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::TextureFactor, 0xFFFFFFFF);
    d.SetTextureStageState(0, TextureStageState::ColorOp, kTopSelectArg1);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, kTaTFactor);
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)), kOk);
    d.EndScene();
    ExpectPixel(At(ReadBack(), 32, 32), Rgb{255, 255, 255}, "white texture factor");
}
