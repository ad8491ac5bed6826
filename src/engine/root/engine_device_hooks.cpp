// The engine's device hooks: what every holder of device resources does when the device comes,
// is reset and goes.
#include "engine/camera/camera.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/device_setup.h"
#include "engine/render/texture_manager.h"
#include "engine/root/engine.h"
#include "engine/scene/background.h"
#include "engine/scene/sky.h"
#include "gui/sprites/font.h"
#include "gui/windows/window_manager.h"
#include "platform/gfx/device.h"
#include "runtime/d3d_app_interface.h"
#include "world/characters/character_object.h"
#include "world/effects/effect_object.h"
#include "world/map/landscape.h"
#include "world/movie/movie_player.h"

namespace {

// The sprite layer and every font in it draw on the device (null: the device goes).
void SetSpriteDevice(YFSpriteManager& sprites, yf::gfx::Device* device) {
    sprites.SetDevice(device);
    for (int32_t i = 0; i < sprites.GetFontCount(); ++i)
        if (YFFont* font = sprites.GetFontAt(i))
            font->SetDevice(device);
}

} // namespace

// Hands the device to its holders and has them restore their resources. m_pDevice must be set
// before the call, since nothing here assigns it.
int32_t YF3DEngine::InitDeviceObjects() {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    if (m_pFixedBackground && framework) {
        // Without a back buffer description the fixed background gets neither device nor size, and
        // is not restored.
        if (const yf::gfx::SurfaceDesc* desc = framework->GetBackBufferDesc()) {
            m_pFixedBackground->SetDevice(m_pDevice);
            m_pFixedBackground->SetSize(static_cast<int32_t>(desc->width),
                                        static_cast<int32_t>(desc->height));
            m_pFixedBackground->SetFormat(static_cast<int32_t>(desc->format));
            // Device, size and format are set first, so the restore finds all three in place.
            m_pFixedBackground->RestoreDeviceObjects();
        }
    }
    // The reference manager passes the device on to the texture manager.
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    // This precedes the restoring of objects and the sky's references, so the texture manager
    // already has the device when they need it.
    references.SetDevice(m_pDevice);
    SetSpriteDevice(m_sprites, m_pDevice);
    for (int32_t i = 0; i < m_placedObjects.GetCount(); ++i)
        if (YFRenderObject* object = m_placedObjects.GetAt(i))
            object->Restore();
    YFNamedObjectList<YFRenderObject>& objects = references.GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        objects.GetAt(i)->Restore();
    // Pairs with ReleaseDeviceRefs in DeleteDeviceObjects.
    if (m_pSky)
        m_pSky->AddDeviceRefs(references.GetTextureManager());
    m_sprites.RestoreDeviceObjects();
    if (m_pMoviePlayer)
        m_pMoviePlayer->RestoreDeviceObjects(m_pDevice);
    // Set last: until here the sky setters pass false, and from here on true.
    m_bDeviceObjectsReady = true;
    return 0;
}

// Sets up the fixed lighting state: fog, three point lights and a white material. ApplyFogStates
// tests for the device itself, so it can run ahead of the test here.
int32_t YF3DEngine::RestoreDeviceObjects() {
    using yf::gfx::RenderState;
    ApplyFogStates();
    if (!m_pDevice)
        return 0;
    yf::gfx::Device& d = *m_pDevice;
    d.SetRenderState(RenderState::DitherEnable, 1);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetTextureStageState(0, yf::gfx::TextureStageState::TextureTransformFlags, 0);

    struct LightSetup {
        float x, y, z, r, g, b, range, attenuation0;
    };
    // Each row holds position, diffuse colour, range and constant attenuation. The last divides
    // the light's strength, so a smaller value is brighter: taken alone, 0.4 gives a factor of 2.5
    // and 0.5 a factor of 2.
    static const LightSetup kLights[] = {
        {20.0f, 10.0f, -10.0f, 1.0f, 0.8f, 0.7f, 200.0f, 0.6f},
        {0.0f, 10.0f, 10.0f, 1.0f, 0.8f, 0.5f, 200.0f, 0.4f},
        {-15.0f, 15.0f, -10.0f, 0.8f, 0.7f, 1.0f, 1000.0f, 0.5f},
    };
    // The bound must match the rows of kLights; i is also the light's slot on the device.
    for (uint32_t i = 0; i < 3; ++i) {
        const LightSetup& s = kLights[i];
        yf::gfx::Light light;
        InitLight(light, yf::gfx::LightType::Point, s.x, s.y, s.z);
        light.diffuse.r = s.r;
        light.diffuse.g = s.g;
        light.diffuse.b = s.b;
        light.range = s.range;
        light.attenuation0 = s.attenuation0;
        d.SetLight(i, light);
        d.LightEnable(i, true);
    }
    d.SetRenderState(RenderState::Lighting, 1);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::DitherEnable, 1);
    d.SetRenderState(RenderState::SpecularEnable, 1);
    yf::gfx::Material material;
    // With all components at 1 the material leaves the lights' colours unscaled.
    InitMaterial(material, 1.0f, 1.0f, 1.0f, 1.0f);
    d.SetMaterial(material);
    return 0;
}

// Releases nothing; the holders let go of their resources in DeleteDeviceObjects.
int32_t YF3DEngine::InvalidateDeviceObjects() {
    return 0;
}

// Undoes InitDeviceObjects in two stages: the holders first release their resources, then the
// device pointer is taken from the sprites, fonts and reference manager.
int32_t YF3DEngine::DeleteDeviceObjects() {
    if (m_pMoviePlayer)
        m_pMoviePlayer->InvalidateDeviceObjects();
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    for (int32_t i = 0; i < m_placedObjects.GetCount(); ++i)
        if (YFRenderObject* object = m_placedObjects.GetAt(i))
            object->Release();
    YFNamedObjectList<YFRenderObject>& objects = references.GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        objects.GetAt(i)->Release();
    m_sprites.InvalidateDeviceObjects();
    if (YFTextureManager* textures = references.GetTextureManager()) {
        // The sky gives back its references before the manager releases all device textures. Its
        // texture ids stay set until FinalCleanup.
        if (m_pSky)
            m_pSky->ReleaseDeviceRefs(textures);
        textures->ReleaseAllDeviceTextures();
    }
    if (m_pFixedBackground) {
        m_pFixedBackground->InvalidateDeviceObjects();
        // The device goes next: nothing may keep it.
        m_pFixedBackground->SetDevice(nullptr);
    }
    SetSpriteDevice(m_sprites, nullptr);
    references.SetDevice(nullptr);
    m_bDeviceObjectsReady = false;
    return 0;
}

// Empties the scene for good, from the windows down to the textures. The sky, fixed background and
// movie player objects themselves stay.
int32_t YF3DEngine::FinalCleanup() {
    // The message manager and the decoration root go with the windows.
    GetWindowManager().DestroyAllWindows();
    // Both pointed at windows just destroyed. FrameMove tests m_pMessageManager, so null keeps it
    // from calling into freed memory.
    m_pMessageManager = nullptr;
    m_pDecoRoot = nullptr;
    m_pLandscape.reset();
    m_characters.DeleteAll();
    m_effects.DeleteAll();
    m_cameras.DeleteAll();
    m_nCurrentCamera = 0;
    m_placedObjects.DeleteAll();
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    // The render objects are unloaded before the textures they may use are destroyed.
    references.UnloadAll();
    if (YFTextureManager* textures = references.GetTextureManager())
        textures->DestroyAll();
    // The texture ids of the sky are gone with the textures.
    if (m_pSky) {
        m_pSky->m_nSkyTexture = 0;
        m_pSky->m_nFlareTexture = 0;
    }
    return 0;
}

// Passes the new back buffer size on to the windows, the fixed background and the movie. Without
// present parameters the old size stays and the result is still 0.
int32_t YF3DEngine::OnScreenSizeChanged() {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    const yf::gfx::PresentParameters* params = framework ? framework->GetPresentParameters() : nullptr;
    if (!params)
        return 0;
    const auto w = static_cast<int32_t>(params->backBufferWidth);
    const auto h = static_cast<int32_t>(params->backBufferHeight);
    // GetScreenSize reads this value back, so the sky and lens flare follow the new size from
    // their next draw.
    GetWindowManager().SetScreenSize(w, h);
    if (m_pFixedBackground)
        m_pFixedBackground->Resize(w, h);
    if (m_pMoviePlayer)
        m_pMoviePlayer->SetScreenSize(w, h);
    return 0;
}

// Render calls this every frame after switching fog off for the sky, so a change to m_fog shows in
// the next frame drawn.
void YF3DEngine::ApplyFogStates() {
    using yf::gfx::RenderState;
    if (!m_pDevice)
        return;
    yf::gfx::Device& d = *m_pDevice;
    const YFCamera* camera = GetCurrentCamera();
    // Shifts both linear distances by the same amount, which keeps the depth of the fog band. With
    // the default 10 and 300, a camera distance of 100 gives 110 and 400.
    const float extra = camera ? camera->m_fEqualScaleDistance : 0.0f;
    d.SetRenderState(RenderState::FogEnable, m_fog.m_bEnabled ? 1 : 0);
    // Disabled fog leaves the remaining fog states as they were; they are written again once it is
    // enabled.
    if (!m_fog.m_bEnabled)
        return;
    d.SetRenderState(RenderState::FogColor, m_fog.m_dwColor);
    d.SetRenderStateFloat(RenderState::FogStart, extra + m_fog.m_fStart);
    d.SetRenderStateFloat(RenderState::FogEnd, extra + m_fog.m_fEnd);
    // Start and end matter to linear fog and density to the exponential modes; all three are
    // written whatever the mode.
    d.SetRenderStateFloat(RenderState::FogDensity, m_fog.m_fDensity);
    // Only one of the two fog kinds gets the mode and the other is set to none, so a switch
    // between them leaves no earlier mode active. Range fog applies to vertex fog alone, so the
    // table branch does not write it.
    if (m_fog.m_bVertexFog) {
        d.SetRenderState(RenderState::FogVertexMode, static_cast<uint32_t>(m_fog.m_nMode));
        d.SetRenderState(RenderState::RangeFogEnable, m_fog.m_bRangeFog ? 1 : 0);
        d.SetRenderState(RenderState::FogTableMode, yf::gfx::kFogNone);
    } else {
        d.SetRenderState(RenderState::FogTableMode, static_cast<uint32_t>(m_fog.m_nMode));
        d.SetRenderState(RenderState::FogVertexMode, yf::gfx::kFogNone);
    }
}
