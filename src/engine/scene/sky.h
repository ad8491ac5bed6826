#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/lens_flare.h"
#include "platform/math/matrix.h"

class YFCamera;
class YFTextureManager;
namespace yf::gfx {
class Device;
}

namespace yf {

// A pre-transformed vertex in screen pixels (format 0x144, 28 bytes).
struct SkyVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    uint32_t color = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(SkyVertex) == 28, "the screen vertex is 28 bytes");

// Yaw (about the vertical axis, atan2(x, z)) and elevation of a direction.
void DirectionToAngles(const math::Vector3& point, float* yaw, float* pitch);

} // namespace yf

// The sky behind the scene (a panoramic texture mapped by the viewing direction of each screen
// point, so it turns with the camera) and the lens flare in front of it (a glow at the screen
// position of a fixed sun direction and rings along the line through the screen centre). The
// engine owns one and forwards its sky and flare operations here, with the texture manager,
// whether its device objects exist, and for drawing the frame's matrices and the screen size.
// Main thread only.
class YFBGSky {
public:
    static constexpr float kTwoPi = 6.28318f;

    YFBGSky();

    // ---- Sky ----
    // Angles in degrees: `firstAngle` is the elevation at the texture's bottom (v = 0),
    // `secondAngle` at its top. 1; -1 without a texture manager (nothing changes) or when the
    // texture cannot be loaded (the sky is then gone).
    int32_t SetSky(YFTextureManager* textures, bool deviceObjectsReady, const std::string& folder,
                   const std::string& file, float firstAngle, float secondAngle, float repeatCount);
    // Gives the sky texture back; the visible flag stays.
    void HideSky(YFTextureManager* textures, bool deviceObjectsReady);
    // Gates the sky only, not the flare.
    void SetSkyVisible(bool visible) { m_bVisible = visible; }

    // ---- Lens flare ----
    // 1, or -1 as for SetSky. Makes the sky visible again.
    int32_t SetLensFlare(YFTextureManager* textures, bool deviceObjectsReady, const std::string& folder,
                         const std::string& file);
    // Radians, taken as they are.
    void SetLensFlareAngles(float yaw, float pitch) {
        m_fFlareYaw = yaw;
        m_fFlarePitch = pitch;
    }
    void HideLensFlare(YFTextureManager* textures, bool deviceObjectsReady);

    // ---- Device life ----
    // One device user more (device objects made) or less (about to go) of each texture set.
    void AddDeviceRefs(YFTextureManager* textures) const;
    void ReleaseDeviceRefs(YFTextureManager* textures) const;

    // ---- Drawing ----
    // Draws the sky when a texture is set and the sky is visible: a 7 x 4 grid over the screen
    // (w x h pixels), each point textured by the direction it looks along. Fog must be off.
    void DrawSky(yf::gfx::Device* device, const YFTextureManager* textures,
                 const yf::math::Matrix& projection, const yf::math::Matrix& view, int32_t w,
                 int32_t h) const;
    // Draws the flare when its texture is set and the sun lies in front of the camera; without
    // a camera there is no direction to test and nothing is drawn. Leaves its states set.
    void DrawLensFlare(yf::gfx::Device* device, const YFTextureManager* textures, const YFCamera* camera,
                       const yf::math::Matrix& projection, const yf::math::Matrix& view, int32_t w,
                       int32_t h) const;

    bool m_bVisible = true;
    int32_t m_nSkyTexture = 0;          // texture-manager id; 0: no sky
    float m_fUpperAngle = 0.7853975f;   // elevation at v = 1
    float m_fLowerAngle = -0.39269876f; // elevation at v = 0
    float m_fRepeatCount = 8.0f;        // repeats around the full circle
    int32_t m_nFlareTexture = 0;        // 0: no flare
    float m_fFlareYaw = -0.7853975f;
    float m_fFlarePitch = 0.2617992f;
    std::vector<YFLensFlareElement> m_flareElements;

    // Colour from the vertices, modulated by the texture on stage 0 with linear filtering: the
    // states the sky and the flare share.
    static void SetTexturedColorStates(yf::gfx::Device& device);

private:
    // Gives a texture slot back (its device user first, when it had one) and empties it.
    static void ReleaseSlot(YFTextureManager* textures, bool deviceObjectsReady, int32_t& slot);
};
