// The engine's forwards to what lies behind and in front of the scene: the sky with its lens
// flare and the fixed background picture.
#include "app/d3d_app_interface.h"
#include "engine/background.h"
#include "engine/engine.h"
#include "engine/render_object_reference_manager.h"
#include "engine/sky.h"

namespace {

// Fetched again for each call, so no pointer to the manager is kept here.
YFTextureManager* Textures() {
    return YFRenderObjectReferenceManager::Instance().GetTextureManager();
}

} // namespace

int32_t YF3DEngine::SetBGSky(const std::string& folder, const std::string& file, float firstAngle,
                             float secondAngle, float repeatCount) {
    // The engine's destructor resets the sky before its other members go, so a call arriving
    // during teardown finds none and gets -1.
    if (!m_pSky)
        return -1;
    return m_pSky->SetSky(Textures(), m_bDeviceObjectsReady, folder, file, firstAngle, secondAngle, repeatCount);
}

void YF3DEngine::HideBGSky() {
    if (m_pSky)
        m_pSky->HideSky(Textures(), m_bDeviceObjectsReady);
}

void YF3DEngine::SetSkyVisible(bool visible) {
    if (m_pSky)
        m_pSky->SetSkyVisible(visible);
}

int32_t YF3DEngine::SetBGLenzFlare(const std::string& folder, const std::string& file) {
    if (!m_pSky)
        return -1;
    return m_pSky->SetLensFlare(Textures(), m_bDeviceObjectsReady, folder, file);
}

void YF3DEngine::SetLenzFlareAngles(float yaw, float pitch) {
    if (m_pSky)
        m_pSky->SetLensFlareAngles(yaw, pitch);
}

void YF3DEngine::HideBGLenzFlare() {
    if (m_pSky)
        m_pSky->HideLensFlare(Textures(), m_bDeviceObjectsReady);
}

void YF3DEngine::DrawSky() {
    if (!m_pSky)
        return;
    int32_t w = 0, h = 0;
    GetScreenSize(w, h);
    // The matrices are the engine's own members, so they must be up to date before this call;
    // ApplyView on a camera sets only the device's view transform.
    m_pSky->DrawSky(m_pDevice, Textures(), m_matProjection, m_matView, w, h);
}

void YF3DEngine::DrawLensFlare() {
    if (!m_pSky)
        return;
    int32_t w = 0, h = 0;
    GetScreenSize(w, h);
    // The current camera can be null here, for example after it was deleted and before another was
    // made current.
    m_pSky->DrawLensFlare(m_pDevice, Textures(), GetCurrentCamera(), m_matProjection, m_matView, w, h);
}

void YF3DEngine::SetBGFixedPicture(const std::string& name, const std::string& folder) {
    if (m_pFixedBackground)
        m_pFixedBackground->Set(name, folder);
}

void YF3DEngine::HideBGFixedPicture() {
    if (m_pFixedBackground)
        m_pFixedBackground->Hide();
}

void YF3DEngine::GetScreenSize(int32_t& w, int32_t& h) const {
    // The fallback is written first, so the caller gets a usable size even without a framework or
    // present parameters.
    w = 800;
    h = 600;
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    const yf::gfx::PresentParameters* params = framework ? framework->GetPresentParameters() : nullptr;
    // Both sides must be positive or neither is taken: a back buffer of 1024 by 0 gives 800 by
    // 600, not a mix of the two.
    if (params && params->backBufferWidth > 0 && params->backBufferHeight > 0) {
        w = static_cast<int32_t>(params->backBufferWidth);
        h = static_cast<int32_t>(params->backBufferHeight);
    }
}
