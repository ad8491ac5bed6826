/*
 * Draws the sun's glow and a row of flare elements as screen-space squares, added onto the picture
 * already there. DrawLensFlare turns the sun's yaw and pitch into a direction, gives up when that
 * points behind the camera, and projects it to a screen position. The offset of that position from
 * the screen centre then sets both the glow's size and the place of each element. PutQuad and
 * PutQuadIndices build the squares in local arrays, and the rectangle functions choose their part
 * of the one flare texture.
 */
#include "engine/scene/lens_flare.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/render/texture_manager.h"
#include "engine/scene/sky.h"
#include "platform/gfx/device.h"
#include "platform/math/projection.h"

namespace gfx = yf::gfx;
namespace math = yf::math;

std::vector<YFLensFlareElement> DefaultLensFlareElements() {
    // Each row holds kind, factor, size in pixels and ARGB colour. The alpha byte sets how
    // strongly an element is added: 0x20 gives about an eighth of its colour, 0xA0 about five
    // eighths.
    return {
        {1, 0.1f, 30.0f, 0x70A0FF60u},   {2, 0.13f, 15.0f, 0xA0FFFFFFu}, {1, 0.2f, 45.0f, 0x40F0C0FFu},
        {1, 0.25f, 100.0f, 0x20A080FFu}, {1, 0.3f, 30.0f, 0x70A0FF80u},  {2, 0.37f, 30.0f, 0x80C0C0FFu},
        {1, 0.45f, 60.0f, 0x30A0C0FFu},  {2, 0.7f, 20.0f, 0x90F080FFu},  {1, 0.8f, 50.0f, 0x40F0F0FFu},
        {1, 1.1f, 39.0f, 0x50F080A0u},   {1, 1.15f, 60.0f, 0x30F080FFu}, {2, 1.5f, 18.0f, 0xA0F0C0FFu},
        {1, 1.6f, 30.0f, 0x608080FFu},   {1, 1.65f, 20.0f, 0x80F080FFu}, {1, 2.8f, 24.0f, 0x80F080FFu},
        {2, 3.0f, 45.0f, 0x80F080FFu},   {3, 6.0f, 300.0f, 0x30FFFFFFu}, {2, 8.0f, 100.0f, 0x80F080FFu},
        {3, 9.0f, 500.0f, 0x20FFFFFFu},
    };
}

YFFlareTexRect FlareGlowRect() {
    return {0.0f, 0.0f, 0.5f, 1.0f};
}

YFFlareTexRect FlareElementRect(int32_t kind) {
    switch (kind) {
    case 1:
        return {0.5f, 0.5f, 0.75f, 1.0f};
    case 2:
        return {0.75f, 0.5f, 1.0f, 1.0f};
    case 3:
        return {0.5f, 0.0f, 0.75f, 0.5f};
    default:
        return {};
    }
}

namespace {

// Sizes the fixed vertex and index arrays in DrawLensFlare; elements past this count are not
// drawn.
constexpr int32_t kMaxElements = 20;

// Four corners of a square around (cx, cy): left top, left bottom, right top, right bottom.
void PutQuad(yf::SkyVertex* v, float cx, float cy, float half, float z, uint32_t color,
             const YFFlareTexRect& t) {
    const float xs[4] = {cx - half, cx - half, cx + half, cx + half};
    const float ys[4] = {cy - half, cy + half, cy - half, cy + half};
    const float us[4] = {t.u0, t.u0, t.u1, t.u1};
    const float vs[4] = {t.v0, t.v1, t.v0, t.v1};
    for (int i = 0; i < 4; ++i)
        v[i] = yf::SkyVertex{xs[i], ys[i], z, 1.0f, color, us[i], vs[i]};
}

void PutQuadIndices(uint16_t* out, int32_t k) {
    // Square k owns vertices 4k to 4k+3. Its two triangles share the edge from left bottom to
    // right top: k = 1 gives 4, 5, 6 and 6, 5, 7.
    const auto b = static_cast<uint16_t>(4 * k);
    const uint16_t quad[6] = {b,
                              static_cast<uint16_t>(b + 1),
                              static_cast<uint16_t>(b + 2),
                              static_cast<uint16_t>(b + 2),
                              static_cast<uint16_t>(b + 1),
                              static_cast<uint16_t>(b + 3)};
    std::copy(quad, quad + 6, out);
}

} // namespace

void YFBGSky::DrawLensFlare(gfx::Device* device, const YFTextureManager* textures, const YFCamera* camera,
                            const math::Matrix& projection, const math::Matrix& view, int32_t w,
                            int32_t h) const {
    if (!device || !textures || m_nFlareTexture == 0)
        return;

    using gfx::RenderState;
    using gfx::TextureStageState;
    // The states set from here on are not put back, not even when the sun turns out to be behind
    // the camera, so they still hold for whatever is drawn next.
    device->SetVertexFormat(gfx::kFvfScreenVertex);
    device->SetRenderState(RenderState::ZEnable, gfx::kZFalse);
    device->SetRenderState(RenderState::FogEnable, 0);
    SetTexturedColorStates(*device);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    // Source times its alpha plus the full destination: the flare can only brighten what is behind
    // it, and overlapping squares add up.
    device->SetRenderState(RenderState::SrcBlend, gfx::kBlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, gfx::kBlendOne);
    device->SetRenderState(RenderState::AlphaTestEnable, 1);
    device->SetRenderState(RenderState::AlphaFunc, gfx::kCmpGreaterEqual);
    // Together with the greater-or-equal test this drops pixels whose alpha is below 4 of 255,
    // which would add next to nothing.
    device->SetRenderState(RenderState::AlphaRef, 4);
    device->SetTextureStageState(0, TextureStageState::AddressU, gfx::kAddressClamp);
    device->SetTextureStageState(0, TextureStageState::AddressV, gfx::kAddressClamp);

    // A vector of length 1: yaw 0 and pitch 0 give (0, 0, 1), a yaw of 90 degrees gives (1, 0, 0),
    // and a positive pitch up to 90 degrees raises y.
    const math::Vector3 sun(std::sin(m_fFlareYaw) * std::cos(m_fFlarePitch), std::sin(m_fFlarePitch),
                            std::cos(m_fFlareYaw) * std::cos(m_fFlarePitch));
    // Without a camera there is no viewing direction to tell whether the sun is in front.
    if (!camera || math::Dot(camera->m_vDirection, sun) < 0.0f)
        return;

    math::Viewport viewport;
    viewport.width = static_cast<uint32_t>(w > 0 ? w : 0);
    viewport.height = static_cast<uint32_t>(h > 0 ? h : 0);
    // The direction becomes a point very far out, so that the camera's own position hardly shifts
    // the sun on the screen.
    const math::Vector3 s =
        math::Project(sun * 100000.0f, viewport, projection, view, math::MatrixIdentity());
    // The halves are whole numbers: a width of 801 puts the centre at 400.
    const float offX = s.x - static_cast<float>(w / 2);
    const float offY = s.y - static_cast<float>(h / 2);

    // The glow's side in pixels shrinks with the distance from the centre: 450 at the centre, 300
    // at 300 pixels away, 225 at 600 pixels away.
    const float glow = 450.0f / (std::sqrt(offX * offX + offY * offY) * (1.0f / 600.0f) + 1.0f);
    std::array<yf::SkyVertex, 4> glowVertices{};
    std::array<uint16_t, 6> glowIndices{};
    PutQuad(glowVertices.data(), s.x, s.y, glow * 0.5f, 0.01f, 0xFFFFFFFFu, FlareGlowRect());
    PutQuadIndices(glowIndices.data(), 0);
    device->SetTexture(0, textures->GetD3DTexture(m_nFlareTexture));
    device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, glowIndices.data(),
                                   gfx::Format::Index16, glowVertices.data(), sizeof(yf::SkyVertex));

    // The cap keeps the loop inside the fixed arrays. The glow is already drawn by now, so an
    // empty list still shows the sun.
    const int32_t n = std::min(static_cast<int32_t>(m_flareElements.size()), kMaxElements);
    if (n == 0)
        return;
    std::array<yf::SkyVertex, 4 * kMaxElements> vertices{};
    std::array<uint16_t, 6 * kMaxElements> indices{};
    for (int32_t k = 0; k < n; ++k) {
        const YFLensFlareElement& e = m_flareElements[static_cast<size_t>(k)];
        // With w = 800 and the sun at x = 700, offX is 300: factor 0.2 lands at 640, factor 1 at
        // the centre 400, and factor 1.5 at 250 on the far side.
        PutQuad(&vertices[static_cast<size_t>(4 * k)], s.x - offX * e.m_fFactor, s.y - offY * e.m_fFactor,
                e.m_fSize * 0.5f, 0.0f, e.m_dwColor, FlareElementRect(e.m_nKind));
        PutQuadIndices(&indices[static_cast<size_t>(6 * k)], k);
    }
    // One call draws all n squares with 4n vertices and 2n triangles; the texture set for the glow
    // is still bound.
    device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, static_cast<uint32_t>(4 * n),
                                   static_cast<uint32_t>(2 * n), indices.data(), gfx::Format::Index16,
                                   vertices.data(), sizeof(yf::SkyVertex));
}
