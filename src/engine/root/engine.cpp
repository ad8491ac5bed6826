#include "engine/root/engine.h"

#include <utility>

#include "engine/camera/camera.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture_manager.h"
#include "engine/scene/background.h"
#include "engine/scene/sky.h"
#include "gui/sprites/font.h"
#include "gui/windows/window_manager.h"
#include "runtime/d3d_app_interface.h"
#include "runtime/input_device.h"
#include "runtime/time_source.h"
#include "runtime/timer.h"
#include "world/characters/character_object.h"
#include "world/effects/effect_object.h"
#include "world/map/landscape.h"
#include "world/movie/movie_player.h"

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

void YF3DEngineBase::ExtendTimeJump(float seconds) {
    if (seconds > m_fTimeJump)
        m_fTimeJump = seconds;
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
    m_timeline.AddListener(&m_characters);
    YFTextureManager* textures = YFRenderObjectReferenceManager::Instance().GetTextureManager();
    if (!textures)
        return;
    m_fog = YFFogSettings();
    m_sprites.SetTextureManager(textures);
    CreateFonts();
    m_pLandscape = std::make_unique<YFLandscape>();
    m_pLandscape->SetEffectRegistry(&m_effects);
    m_pMoviePlayer = std::make_unique<YFMoviePlayer>();
}

// The windows go first, then the sprite layer forgets the texture manager; the scene renderer,
// sky, fixed background and movie player follow, and the members go in reverse order: the
// registries delete their objects before the timeline, whose items point at cameras.
YF3DEngine::~YF3DEngine() {
    // The map's effects go while the effect registry still holds them.
    if (m_pLandscape)
        m_pLandscape->RemoveAllEffects();
    YFWindowManager& windows = GetWindowManager();
    windows.DestroyAllWindows();
    if (windows.m_pSprites == &m_sprites)
        windows.m_pSprites = nullptr;
    m_sprites.SetTextureManager(nullptr);
    m_pSceneRenderer.reset();
    m_pSky.reset();
    m_pFixedBackground.reset();
    m_pMoviePlayer.reset();
}

// "16dot" (the default), "12dot" and "14dot"; a font the sprite layer refuses is dropped.
void YF3DEngine::CreateFonts() {
    struct FontSetup {
        const char* name;
        int32_t glyph, cellWidth, cellHeight, textureWidth, textureHeight;
        bool bold;
    };
    // The small fonts' textures hold a screenful of distinct characters (378 and 288 cells): with
    // fewer, a status or battle screen evicts glyphs that texts of the same frame still show.
    static const FontSetup kFonts[] = {
        {"16dot", 16, 17, 18, 256, 256, true},
        {"12dot", 12, 12, 14, 256, 256, false},
        {"14dot", 14, 14, 16, 256, 256, false},
    };
    for (const FontSetup& f : kFonts) {
        auto font = std::make_unique<YFFont>();
        font->Configure(f.glyph, f.glyph, f.cellWidth, f.cellHeight, f.textureWidth, f.textureHeight, false,
                        f.bold);
        const int32_t id = m_sprites.RegisterFont(font.get(), f.name);
        if (id == 0)
            continue;
        font.release(); // the sprite layer owns it now
        if (f.name == kFonts[0].name)
            m_nDefaultFontId = id;
    }
}

bool YF3DEngine::IsAppActive() const {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    return framework && framework->IsAppForeground();
}

// ---- Services ----

YFTimeline& YF3DEngine::GetTimeline() {
    return m_timeline;
}

const yf::math::Matrix& YF3DEngine::GetViewMatrix() const {
    return m_matView;
}

bool YF3DEngine::AreDeviceObjectsReady() const {
    return m_bDeviceObjectsReady;
}

YFHeightMap* YF3DEngine::GetHeightMap() const {
    return m_pHeightMap;
}

float YF3DEngine::GetShadowDirection() const {
    return m_fShadowDirection;
}

YFObjectRegistry<YFEffectObject>& YF3DEngine::GetEffects() {
    return m_effects;
}

YFLandscape* YF3DEngine::GetLandscape() const {
    return m_pLandscape.get();
}

YFMessageManager* YF3DEngine::GetMessageManager() const {
    return m_pMessageManager;
}

YFGuiWindow* YF3DEngine::GetDecoRoot() const {
    return m_pDecoRoot;
}

YFSpriteManager& YF3DEngine::GetSprites() {
    return m_sprites;
}

void YF3DEngine::SetMesSkipEnabled(bool enabled) {
    m_bMesSkipEnabled = enabled;
}

// ---- Accessors ----

namespace {

// The new root becomes current, for the parts below through their service interfaces too,
// before the one it replaces is deleted: while that one goes, everything already answers the new
// root (or null).
void InstallEngine(std::unique_ptr<YF3DEngine> engine) {
    std::unique_ptr<YF3DEngine> replaced = std::exchange(g_pEngine, std::move(engine));
    YF3DEngine* current = g_pEngine.get();
    SetSceneServices(current);
    SetWorldServices(current);
    SetWindowServices(current);
    replaced.reset();
}

} // namespace

YF3DEngine* Get3DEngine() {
    return g_pEngine.get();
}

YF3DEngine* Create3DEngine() {
    InstallEngine(std::make_unique<YF3DEngine>());
    return g_pEngine.get();
}

void Set3DEngine(std::unique_ptr<YF3DEngine> engine) {
    InstallEngine(std::move(engine));
}

void Delete3DEngine() {
    InstallEngine(nullptr);
}

void SetD3DAppInterface(YFD3DAppInterface* framework) {
    g_pAppInterface = framework;
}

YFD3DAppInterface* GetD3DAppInterface() {
    return g_pAppInterface;
}
