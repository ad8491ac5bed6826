#include "engine/engine.h"

#include "app/d3d_app_interface.h"
#include "app/input_device.h"
#include "app/time_source.h"
#include "app/timer.h"
#include "engine/device_setup.h"
#include "engine/render_object_reference_manager.h"
#include "engine/texture_manager.h"
#include "platform/gfx/device.h"
#include "platform/window/clock.h"

namespace {

std::unique_ptr<YF3DEngine> g_pEngine;
YFD3DAppInterface* g_pAppInterface = nullptr;

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

} // namespace

// ---- Clocks ----

YF3DEngineBase::YF3DEngineBase() : m_frameTimer(10) {
    BeginTimerPeriod();
    m_motionClock.Start();
    m_gameClock.Start();
    m_dwFrameStartTime = yf::TimeGetTime();
}

YF3DEngineBase::~YF3DEngineBase() {
    EndTimerPeriod();
}

double YF3DEngineBase::GetMotionTime() const {
    return m_motionClock.m_dElapsed;
}

double YF3DEngineBase::GetGameTime() const {
    return m_gameClock.m_dElapsed;
}

uint32_t YF3DEngineBase::GetFrameStartTime() const {
    return m_dwFrameStartTime;
}

void YF3DEngineBase::MarkFrameStart() {
    m_dwFrameStartTime = yf::TimeGetTime();
}

void YF3DEngineBase::UpdateClocks() {
    const bool speedUp = m_bSpeedUpEnabled && GetInputDevice().IsKeyDown(9);
    m_frameTimer.AddSample();
    const double average = m_frameTimer.GetAverage();
    if (m_fTimeJump > 0.0f) {
        m_motionClock.m_dElapsed += m_fTimeJump;
        m_gameClock.m_dElapsed += m_fTimeJump;
        m_fTimeJump = 0.0f;
        return;
    }
    m_motionClock.m_dElapsed += (speedUp ? 2.0 * average : average) * m_fMotionTimeScale;
    m_gameClock.m_dElapsed += average * m_fGameTimeScale;
}

// The pause bookkeeping only: the clocks' values move through UpdateClocks alone.
void YF3DEngineBase::PauseMotionClock() {
    m_motionClock.Pause();
}
void YF3DEngineBase::PauseGameClock() {
    m_gameClock.Pause();
}
void YF3DEngineBase::ResumeMotionClock() {
    m_motionClock.Resume();
}
void YF3DEngineBase::ResumeGameClock() {
    m_gameClock.Resume();
}

// ---- Engine root ----

YF3DEngine::YF3DEngine() = default;

YF3DEngine::~YF3DEngine() = default;

bool YF3DEngine::IsAppActive() const {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    return framework && framework->IsAppForeground();
}

int32_t YF3DEngine::LoadGameData() {
    return yf::LoadGameData(m_gameData) > 0 ? 1 : -1;
}

int32_t YF3DEngine::OneTimeSceneInit() {
    LoadGameData(); // the scene goes on with whatever the game data holds
    m_b3DReady = true;
    m_fog.m_bVertexFog = 1;
    return 0;
}

int32_t YF3DEngine::InitDeviceObjects() {
    // The reference manager passes the device on to the texture manager; loaded objects make
    // their device resources again.
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    references.SetDevice(m_pDevice);
    YFNamedObjectList<YFRenderObject>& objects = references.GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        objects.GetAt(i)->Restore();
    m_bDeviceObjectsReady = true;
    return 0;
}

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
    static const LightSetup kLights[] = {
        {20.0f, 10.0f, -10.0f, 1.0f, 0.8f, 0.7f, 200.0f, 0.6f},
        {0.0f, 10.0f, 10.0f, 1.0f, 0.8f, 0.5f, 200.0f, 0.4f},
        {-15.0f, 15.0f, -10.0f, 0.8f, 0.7f, 1.0f, 1000.0f, 0.5f},
    };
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
    InitMaterial(material, 1.0f, 1.0f, 1.0f, 1.0f);
    d.SetMaterial(material);
    return 0;
}

int32_t YF3DEngine::InvalidateDeviceObjects() {
    return 0;
}

int32_t YF3DEngine::DeleteDeviceObjects() {
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    YFNamedObjectList<YFRenderObject>& objects = references.GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        objects.GetAt(i)->Release();
    if (YFTextureManager* textures = references.GetTextureManager())
        textures->ReleaseAllDeviceTextures();
    // The device goes next: nothing may keep it.
    references.SetDevice(nullptr);
    m_bDeviceObjectsReady = false;
    return 0;
}

int32_t YF3DEngine::FinalCleanup() {
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    references.UnloadAll();
    if (YFTextureManager* textures = references.GetTextureManager())
        textures->DestroyAll();
    return 0;
}

int32_t YF3DEngine::OnScreenSizeChanged() {
    return 0;
}

void YF3DEngine::ApplyFogStates() {
    using yf::gfx::RenderState;
    if (!m_pDevice)
        return;
    yf::gfx::Device& d = *m_pDevice;
    const float extra = 0.0f; // the current camera's equal-scale distance
    d.SetRenderState(RenderState::FogEnable, m_fog.m_bEnabled ? 1 : 0);
    if (!m_fog.m_bEnabled)
        return;
    d.SetRenderState(RenderState::FogColor, m_fog.m_dwColor);
    d.SetRenderStateFloat(RenderState::FogStart, extra + m_fog.m_fStart);
    d.SetRenderStateFloat(RenderState::FogEnd, extra + m_fog.m_fEnd);
    d.SetRenderStateFloat(RenderState::FogDensity, m_fog.m_fDensity);
    if (m_fog.m_bVertexFog) {
        d.SetRenderState(RenderState::FogVertexMode, static_cast<uint32_t>(m_fog.m_nMode));
        d.SetRenderState(RenderState::RangeFogEnable, m_fog.m_bRangeFog ? 1 : 0);
        d.SetRenderState(RenderState::FogTableMode, yf::gfx::kFogNone);
    } else {
        d.SetRenderState(RenderState::FogTableMode, static_cast<uint32_t>(m_fog.m_nMode));
        d.SetRenderState(RenderState::FogVertexMode, yf::gfx::kFogNone);
    }
}

int32_t YF3DEngine::FrameMove() {
    const double t = GetMotionTime();
    m_timeline.SetNow(t);
    m_timeline.Advance();

    YFInputDevice& input = GetInputDevice();
    input.PollKeyboard();
    // No window takes input events yet: they are consumed so that the queue stays per frame.
    YFInputEvent event;
    while (input.PopMouseEvent(event)) {
    }
    return 0;
}

int32_t YF3DEngine::Render() {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    if (!m_pDevice || !framework || !framework->GetPresentParameters() || !framework->GetBackBufferDesc())
        return kFail;
    yf::gfx::Device& d = *m_pDevice;
    if (yf::gfx::Failed(d.BeginScene()))
        return kFail;
    const float interval = m_frameTimer.GetAverage();
    d.Clear(0, nullptr, yf::gfx::kClearTarget | yf::gfx::kClearZBuffer, m_fog.m_dwColor, 1.0f, 0);
    if (m_bDebugClear)
        d.Clear(0, nullptr, yf::gfx::kClearTarget, 0x0000FFFFu, 1.0f, 0);
    m_matView = d.GetTransform(yf::gfx::TransformType::View);
    d.SetRenderState(yf::gfx::RenderState::FogEnable, 0);
    ApplyFogStates();
    // The 2D layer is drawn over the scene without depth conflicts.
    d.Clear(0, nullptr, yf::gfx::kClearZBuffer, 0, 1.0f, 0);
    d.EndScene();
    Pace(interval);
    return 0;
}

// Holds back 70 % of the average frame time, at least 5 ms a frame; the sleep belongs to the
// next sample, so the pacing follows the machine's own frame rate.
void YF3DEngine::Pace(float interval) {
    const float elapsed =
        static_cast<float>(static_cast<int32_t>(yf::TimeGetTime() - m_dwFrameStartTime)) * 0.001f;
    const float target = interval * 0.7f;
    if (elapsed < target)
        yf::platform::SleepMilliseconds(static_cast<uint32_t>((target - elapsed) * 1000.0f));
    else
        yf::platform::SleepMilliseconds(5);
    if (m_bSlowWhenInactive && !IsAppActive())
        yf::platform::SleepMilliseconds(10);
}

// ---- Accessors ----

YF3DEngine* Get3DEngine() {
    return g_pEngine.get();
}

YF3DEngine* Create3DEngine() {
    g_pEngine = std::make_unique<YF3DEngine>();
    return g_pEngine.get();
}

void Set3DEngine(std::unique_ptr<YF3DEngine> engine) {
    g_pEngine = std::move(engine);
}

void Delete3DEngine() {
    g_pEngine.reset();
}

void SetD3DAppInterface(YFD3DAppInterface* framework) {
    g_pAppInterface = framework;
}

YFD3DAppInterface* GetD3DAppInterface() {
    return g_pAppInterface;
}
