// The engine's forwards to what lies behind, under and in front of the scene: the sky with its
// lens flare, the fixed background picture, and the map with its grid.
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "engine/scene/background.h"
#include "engine/scene/sky.h"
#include "gui/windows/window_manager.h"
#include "world/map/landscape.h"

namespace {

// Passes engine calls on to the sky, the fixed background and the landscape, and skips a part that
// does not exist. Sky calls that set or hide pictures also hand over the shared texture manager
// and m_bDeviceObjectsReady, which tells the sky whether the device resources are up. Render calls
// the two draw methods once it has set m_matProjection and m_matView for the frame: the sky before
// the scene queues with fog off, the lens flare after them.
YFTextureManager* Textures() {
    return YFRenderObjectReferenceManager::Instance().GetTextureManager();
}

} // namespace

int32_t YF3DEngine::SetBGSky(const std::string& folder, const std::string& file, float firstAngle,
                             float secondAngle, float repeatCount) {
    if (!m_pSky)
        return -1;
    return m_pSky->SetSky(Textures(), m_bDeviceObjectsReady, folder, file, firstAngle, secondAngle,
                          repeatCount);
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
    m_pSky->DrawSky(m_pDevice, Textures(), m_matProjection, m_matView, w, h);
}

void YF3DEngine::DrawLensFlare() {
    if (!m_pSky)
        return;
    int32_t w = 0, h = 0;
    GetScreenSize(w, h);
    // The camera may be null here, for instance after the current one was deleted.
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
    const YFWindowManager& windows = GetWindowManager();
    w = windows.m_nScreenWidth;
    h = windows.m_nScreenHeight;
}

int32_t YF3DEngine::LoadMap(const std::string& name) {
    // m_pHeightMap is not touched here; FrameMove and Render fetch it again every frame.
    return m_pLandscape ? m_pLandscape->LoadFromFile(name) : -1;
}

void YF3DEngine::EnableGrid(bool visible) {
    // The grid's visibility is set through a free function, so the landscape serves only as the
    // condition.
    if (m_pLandscape)
        SetGridObjectVisible(visible);
}

void YF3DEngine::CreateGrid() {
    if (m_pLandscape)
        m_pLandscape->BuildGrid();
}
