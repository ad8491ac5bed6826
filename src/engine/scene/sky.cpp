/*
 * Keeps one texture slot for the sky and one for the flare, and draws the sky as a screen-space
 * grid textured by yaw and elevation. The setters empty a slot before loading into it, and 0 means
 * no texture. The deviceObjectsReady flag decides whether a filled slot also holds a device user,
 * so it has to agree with the AddDeviceRefs and ReleaseDeviceRefs calls made around a device
 * change. DrawSky turns grid points into angles, the angles into texture coordinates, and sends
 * them as one indexed triangle list.
 */
#include "engine/scene/sky.h"

#include <array>
#include <cmath>

#include "engine/render/texture_manager.h"
#include "platform/gfx/device.h"
#include "platform/math/projection.h"

namespace gfx = yf::gfx;
namespace math = yf::math;

namespace yf {

// Yaw is 0 along +z and grows towards +x, within -pi to pi: (1, 0, 0) gives about 1.571. Elevation
// compares y with the horizontal length, so it stays within -pi/2 to pi/2 and the vector need not
// be normalized.
void DirectionToAngles(const math::Vector3& point, float* yaw, float* pitch) {
    *yaw = std::atan2(point.x, point.z);
    *pitch = std::atan2(point.y, std::sqrt(point.x * point.x + point.z * point.z));
}

} // namespace yf

YFBGSky::YFBGSky() : m_flareElements(DefaultLensFlareElements()) {}

void YFBGSky::ReleaseSlot(YFTextureManager* textures, bool deviceObjectsReady, int32_t& slot) {
    if (slot == 0)
        return;
    // The slot added a device user while device objects existed; give it back with the
    // reference, or a texture shared with a model would keep a user nobody releases and not be
    // made again after the next device change.
    if (deviceObjectsReady)
        textures->ReleaseDeviceRef(slot);
    textures->ReleaseTexture(slot);
    // An empty slot makes a second release do nothing.
    slot = 0;
}

int32_t YFBGSky::SetSky(YFTextureManager* textures, bool deviceObjectsReady, const std::string& folder,
                        const std::string& file, float firstAngle, float secondAngle, float repeatCount) {
    if (!textures)
        return -1;
    // The old texture goes before the new one is loaded, so a failed load leaves the slot at 0
    // while the angles, repeat count and visible flag keep their old values.
    ReleaseSlot(textures, deviceObjectsReady, m_nSkyTexture);
    m_nSkyTexture = textures->LoadTexture(file, folder, 0);
    if (m_nSkyTexture == 0)
        return -1;
    // Without device objects no user is added here; AddDeviceRefs adds it once they are made.
    if (deviceObjectsReady)
        textures->AddDeviceRef(m_nSkyTexture);
    // 45 degrees becomes 45 * 6.28318 / 360 = 0.7853975, the default upper angle. The two angles
    // must differ, because DrawSky divides by their difference.
    m_fUpperAngle = secondAngle * kTwoPi / 360.0f;
    m_fLowerAngle = firstAngle * kTwoPi / 360.0f;
    m_fRepeatCount = repeatCount;
    m_bVisible = true;
    return 1;
}

void YFBGSky::HideSky(YFTextureManager* textures, bool deviceObjectsReady) {
    if (!textures)
        return;
    ReleaseSlot(textures, deviceObjectsReady, m_nSkyTexture);
}

int32_t YFBGSky::SetLensFlare(YFTextureManager* textures, bool deviceObjectsReady, const std::string& folder,
                              const std::string& file) {
    if (!textures)
        return -1;
    ReleaseSlot(textures, deviceObjectsReady, m_nFlareTexture);
    m_nFlareTexture = textures->LoadTexture(file, folder, 0);
    if (m_nFlareTexture == 0)
        return -1;
    if (deviceObjectsReady)
        textures->AddDeviceRef(m_nFlareTexture);
    m_bVisible = true;
    return 1;
}

void YFBGSky::HideLensFlare(YFTextureManager* textures, bool deviceObjectsReady) {
    if (!textures)
        return;
    ReleaseSlot(textures, deviceObjectsReady, m_nFlareTexture);
}

// Meant to run once each time device objects are made, since a slot filled while they exist got
// its user in its setter.
void YFBGSky::AddDeviceRefs(YFTextureManager* textures) const {
    if (!textures)
        return;
    if (m_nSkyTexture)
        textures->AddDeviceRef(m_nSkyTexture);
    if (m_nFlareTexture)
        textures->AddDeviceRef(m_nFlareTexture);
}

// The ids stay in the slots, so AddDeviceRefs can later give the same textures their users back.
void YFBGSky::ReleaseDeviceRefs(YFTextureManager* textures) const {
    if (!textures)
        return;
    if (m_nSkyTexture)
        textures->ReleaseDeviceRef(m_nSkyTexture);
    if (m_nFlareTexture)
        textures->ReleaseDeviceRef(m_nFlareTexture);
}

// Modulate multiplies the vertex colour by the texture, so the sky's white vertices (0xFFFFFFFF)
// leave its colours unchanged.
void YFBGSky::SetTexturedColorStates(gfx::Device& device) {
    using gfx::RenderState;
    using gfx::TextureStageState;
    device.SetRenderState(RenderState::ColorVertex, 1);
    device.SetRenderState(RenderState::DiffuseMaterialSource, gfx::kMaterialSourceColor1);
    device.SetRenderState(RenderState::AmbientMaterialSource, gfx::kMaterialSourceColor1);
    device.SetTextureStageState(0, TextureStageState::ColorArg1, gfx::kTaDiffuse);
    device.SetTextureStageState(0, TextureStageState::ColorArg2, gfx::kTaTexture);
    device.SetTextureStageState(0, TextureStageState::ColorOp, gfx::kTopModulate);
    device.SetTextureStageState(0, TextureStageState::AlphaOp, gfx::kTopModulate);
    device.SetTextureStageState(0, TextureStageState::AlphaArg1, gfx::kTaTexture);
    device.SetTextureStageState(0, TextureStageState::AlphaArg2, gfx::kTaDiffuse);
    device.SetTextureStageState(0, TextureStageState::MinFilter, gfx::kFilterLinear);
    device.SetTextureStageState(0, TextureStageState::MagFilter, gfx::kFilterLinear);
}

void YFBGSky::DrawSky(gfx::Device* device, const YFTextureManager* textures, const math::Matrix& projection,
                      const math::Matrix& view, int32_t w, int32_t h) const {
    if (!device || !textures || m_nSkyTexture == 0 || !m_bVisible)
        return;
    // 7 x 4 points make 6 x 3 cells. All vertices have rhw 1, so texture coordinates run linearly
    // between points; fewer points would follow the curved mapping less closely.
    constexpr int kRows = 4, kColumns = 7;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    math::Viewport viewport;
    viewport.width = static_cast<uint32_t>(w > 0 ? w : 0);
    viewport.height = static_cast<uint32_t>(h > 0 ? h : 0);
    const math::Matrix world = math::MatrixIdentity();

    std::array<std::array<float, kColumns>, kRows> yaw{}, pitch{};
    std::array<yf::SkyVertex, kRows * kColumns> vertices{};
    bool seam = false;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // On a 1200 x 900 screen the columns lie 200 pixels apart and the rows 300, so the
            // last ones land exactly on the right and bottom edges. Depth 1 puts the point on the
            // far plane.
            const math::Vector3 screen(static_cast<float>(c) * (fw * (1.0f / 6.0f)),
                                       static_cast<float>(r) * (fh * (1.0f / 3.0f)), 1.0f);
            // The point itself, not its offset from the eye: the sky is infinitely far.
            const math::Vector3 p = math::Unproject(screen, viewport, projection, view, world);
            yf::DirectionToAngles(p, &yaw[r][c], &pitch[r][c]);
            yf::SkyVertex& v = vertices[static_cast<size_t>(r * kColumns + c)];
            v.x = screen.x;
            v.y = screen.y;
            v.z = 1.0f;
        }
        // A row whose yaw ends lower than it starts has crossed the jump, for example from 3.0 to
        // -3.0. One such row marks the whole grid, so neighbouring rows stay continuous; -3.0 then
        // becomes 3.28318.
        if (yaw[r][kColumns - 1] < yaw[r][0])
            seam = true;
    }
    // The view spans the direction where the yaw jumps from +pi to -pi: lift the negative side
    // so the texture coordinates run on without a seam.
    if (seam)
        for (auto& row : yaw)
            for (float& y : row)
                if (y < 0.0f)
                    y += kTwoPi;
    // The yaw covered by one repeat: 6.28318 / 8 = 0.785 by default, so yaw 1.571 gives u = 2.
    // Lifting a yaw by a full turn adds the repeat count to u, which wrapping hides when the count
    // is whole.
    const float uScale = kTwoPi / m_fRepeatCount;
    const float vRange = m_fUpperAngle - m_fLowerAngle;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            yf::SkyVertex& v = vertices[static_cast<size_t>(r * kColumns + c)];
            v.u = yaw[r][c] / uScale;
            // With the default angles the horizon gets v = 0.3927 / 1.1781, about 0.333.
            v.v = (pitch[r][c] - m_fLowerAngle) / vRange;
        }

    std::array<uint16_t, 36 * 3> indices{};
    size_t n = 0;
    for (int r = 0; r < kRows - 1; ++r)
        for (int c = 0; c < kColumns - 1; ++c) {
            // The cell's top left point; a + 7 is the point below it, so the 7 and 8 depend on
            // kColumns. Cell 0 gives 0, 7, 1 and 1, 7, 8. The 18 cells fill all 108 indices, the
            // 36 triangles of the draw call.
            const auto a = static_cast<uint16_t>(r * kColumns + c);
            for (uint16_t i :
                 {a, static_cast<uint16_t>(a + 7), static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                  static_cast<uint16_t>(a + 7), static_cast<uint16_t>(a + 8)})
                indices[n++] = i;
        }

    using gfx::RenderState;
    using gfx::TextureStageState;
    device->SetVertexFormat(gfx::kFvfScreenVertex);
    // Without depth writes the sky cannot hide geometry drawn after it. The states set from here
    // on are not restored.
    device->SetRenderState(RenderState::ZWriteEnable, 0);
    device->SetRenderState(RenderState::AlphaTestEnable, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    SetTexturedColorStates(*device);
    device->SetTextureStageState(0, TextureStageState::AddressU, gfx::kAddressWrap);
    // Elevations outside the two angles repeat the texture's edge row instead of starting the
    // picture again.
    device->SetTextureStageState(0, TextureStageState::AddressV, gfx::kAddressClamp);
    device->SetTexture(0, textures->GetD3DTexture(m_nSkyTexture));
    device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, kRows * kColumns, 36, indices.data(),
                                   gfx::Format::Index16, vertices.data(), sizeof(yf::SkyVertex));
}
