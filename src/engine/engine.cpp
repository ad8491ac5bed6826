#include "engine/engine.h"

#include "app/d3d_app_interface.h"
#include "app/input_device.h"
#include "app/time_source.h"
#include "app/timer.h"
#include "engine/background.h"
#include "engine/camera.h"
#include "engine/render_object.h"
#include "engine/scene_renderer.h"
#include "engine/sky.h"

namespace {

std::unique_ptr<YF3DEngine> g_pEngine;
YFD3DAppInterface* g_pAppInterface = nullptr;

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

YF3DEngine::YF3DEngine()
    : m_pFixedBackground(std::make_unique<YFFixedBackground>()), m_cameraAdvancer(&m_cameras),
      m_pSceneRenderer(std::make_unique<YFSceneRenderer>()), m_pSky(std::make_unique<YFBGSky>()) {
    // The camera items of a due time find every camera advanced to it; the characters follow.
    m_timeline.AddListener(&m_cameraAdvancer);
}

// The scene renderer, sky and fixed background go first; the registries then delete their
// objects before the timeline, whose items point at cameras and characters.
YF3DEngine::~YF3DEngine() {
    m_pSceneRenderer.reset();
    m_pSky.reset();
    m_pFixedBackground.reset();
}

bool YF3DEngine::IsAppActive() const {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    return framework && framework->IsAppForeground();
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
