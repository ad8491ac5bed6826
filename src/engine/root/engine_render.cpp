// One frame's drawing in its fixed order of passes, and the frame pacing that ends it.
#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/model/height_map.h"
#include "engine/model/render_object.h"
#include "engine/render/scene_renderer.h"
#include "engine/root/engine.h"
#include "engine/scene/background.h"
#include "engine/scene/scene_node.h"
#include "io/text_format.h"
#include "platform/gfx/device.h"
#include "platform/window/clock.h"
#include "runtime/d3d_app_interface.h"
#include "runtime/time_source.h"
#include "world/characters/character_object.h"
#include "world/effects/effect_object.h"
#include "world/map/landscape.h"
#include "world/movie/movie_player.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr float kNearPlaneMinimum = 15.0f;
constexpr float kFarPlane = 2000.0f;

// Objects that lie on the ground by their own geometry: the map, its grid and the shadows.
bool KeepsItsHeight(const std::string& name) {
    if (name == "grid" || name == "shadow")
        return true;
    for (const char* head : {"map", "MAP", "qmm", "QMM"})
        if (name.compare(0, 3, head) == 0)
            return true;
    return false;
}

} // namespace

// The projection of this frame from the current camera: the near plane lies 10 units in front of
// the equal-scale distance, never nearer than 15.
void YF3DEngine::SetUpProjection(float aspect) {
    const YFCamera* camera = GetCurrentCamera();
    // Without any camera the engine's own field of view keeps the projection finite.
    const float fovy = camera ? camera->m_fFieldOfView : m_fFieldOfView;
    const float d = camera ? camera->m_fEqualScaleDistance - 10.0f : 0.0f;
    const float zn = d > kNearPlaneMinimum ? d : kNearPlaneMinimum;
    m_matProjection = yf::math::MatrixPerspectiveFovLH(fovy, aspect, zn, kFarPlane);
    m_pDevice->SetTransform(yf::gfx::TransformType::Projection, m_matProjection);
}

void YF3DEngine::AdvanceFrameCounter(float t) {
    if (t - m_fCounterBaseTime < 0.0f)
        m_fCounterBaseTime = t;
    if (!m_bModelAnimation)
        return;
    if (m_bAnimSpeedAdjust)
        m_nFrameCounter = static_cast<int32_t>((t - m_fCounterBaseTime) * 30.0f);
    else
        ++m_nFrameCounter;
}

void YF3DEngine::SubmitPlacedObjects() {
    for (int32_t i = 0; i < m_placedObjects.GetCount(); ++i) {
        YFRenderObject* object = m_placedObjects.GetAt(i);
        if (!object)
            continue;
        yf::math::Matrix m = object->m_worldMatrix.m_matrix;
        int32_t frame = 0;
        if (m_bAnimSync) {
            frame = m_nFrameCounter % 100;
        } else {
            int32_t n = 0;
            for (const auto& model : object->m_models)
                n = std::max(n, model->GetFrameCount("base"));
            frame = n > 0 ? m_nFrameCounter % n : 0;
        }
        if (m_pHeightMap && !KeepsItsHeight(object->m_name))
            m._42 = m_pHeightMap->HighestGroundAround(m._41, m._43);
        m_pSceneRenderer->SubmitObject(object, "base", m, frame);
    }
}

// A character hung under another node is drawn through that node.
void YF3DEngine::SubmitCharacters(double t) {
    for (int32_t i = 0; i < m_characters.GetCount(); ++i) {
        YFCharacterObject* character = m_characters.GetAt(i);
        if (!character || character->Update(t, true) <= 0)
            continue;
        YFSceneNode* node = character->GetMainNode();
        if (node && !node->GetParent())
            m_pSceneRenderer->SubmitNode(node, yf::math::MatrixIdentity(), true);
    }
}

void YF3DEngine::CallEffects(int32_t (YFEffectObject::*hook)()) {
    for (int32_t i = 0; i < m_effects.GetCount(); ++i)
        if (YFEffectObject* effect = m_effects.GetAt(i))
            (effect->*hook)();
}

// Shown with the framework's frames per second while the statistics display is on.
void YF3DEngine::UpdateFrameRateText() {
    if (m_nFpsTextSprite == 0)
        return;
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    if (framework && framework->IsStatsVisible()) {
        std::string text;
        FormatText(text, 100, "%5.1f fps", static_cast<double>(framework->GetFPS()));
        m_sprites.SetSpriteVisible(m_nFpsTextSprite, true);
        m_sprites.SetSpriteText(m_nFpsTextSprite, text);
    } else {
        m_sprites.SetSpriteVisible(m_nFpsTextSprite, false);
    }
}

void YF3DEngine::QueueSceneNode(YFSceneNode* node, const yf::math::Matrix& matrix) {
    if (m_pSceneRenderer)
        m_pSceneRenderer->SubmitNode(node, matrix, true);
}

int32_t YF3DEngine::Render() {
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    if (!m_pSceneRenderer || !m_pDevice || !framework)
        return kFail;
    const yf::gfx::PresentParameters* params = framework->GetPresentParameters();
    const yf::gfx::SurfaceDesc* desc = framework->GetBackBufferDesc();
    if (!params || !desc)
        return kFail;
    m_pHeightMap = m_pLandscape ? GetLandscapeHeightMap() : nullptr;
    yf::gfx::Device& d = *m_pDevice;
    if (yf::gfx::Failed(d.BeginScene()))
        return kFail;
    const float interval = m_frameTimer.GetAverage();

    d.Clear(0, nullptr, yf::gfx::kClearTarget | yf::gfx::kClearZBuffer, m_fog.m_dwColor, 1.0f, 0);
    if (m_bDebugClear)
        d.Clear(0, nullptr, yf::gfx::kClearTarget, 0x0000FFFFu, 1.0f, 0);
    if (m_pFixedBackground)
        m_pFixedBackground->Draw();

    // Projection and camera.
    const auto t = static_cast<float>(GetMotionTime());
    YFCamera* camera = GetCurrentCamera();
    if (camera)
        camera->Update(GetMotionTime());
    const float aspect =
        desc->height > 0 ? static_cast<float>(desc->width) / static_cast<float>(desc->height) : 1.0f;
    SetUpProjection(aspect);
    const yf::math::Matrix view = d.GetTransform(yf::gfx::TransformType::View);

    AdvanceFrameCounter(t);
    m_pSceneRenderer->BeginFrame(view, camera ? camera->m_vEye : yf::math::Vector3());
    m_matView = view;

    // The sky lies behind everything and takes no fog.
    d.SetRenderState(yf::gfx::RenderState::FogEnable, 0);
    DrawSky();
    ApplyFogStates();

    CallEffects(&YFEffectObject::Update);
    SubmitPlacedObjects();
    const double t2 = GetMotionTime();
    ResetSceneNodes();
    SubmitCharacters(t2);
    // The map queues its nodes.
    if (m_pLandscape)
        m_pLandscape->Update();
    // Effects queue their nodes once the characters are posed.
    CallEffects(&YFEffectObject::Apply);

    m_pSceneRenderer->SortQueues();
    CallEffects(&YFEffectObject::PreDraw1);
    CallEffects(&YFEffectObject::PreDraw2);
    m_pSceneRenderer->DrawQueues(GetMotionTime());
    CallEffects(&YFEffectObject::PostDraw1);
    CallEffects(&YFEffectObject::PostDraw2);
    DrawLensFlare();
    UpdateFrameRateText();

    // The 2D layer is drawn over the scene without depth conflicts; the movie over everything.
    d.Clear(0, nullptr, yf::gfx::kClearZBuffer, 0, 1.0f, 0);
    m_sprites.Render(static_cast<int32_t>(params->backBufferWidth),
                     static_cast<int32_t>(params->backBufferHeight));
    if (m_pMoviePlayer)
        m_pMoviePlayer->Draw();
    d.EndScene();
    Pace(interval);
    return 0;
}

void YF3DEngine::NoteFramePresented() {
    if (m_pMoviePlayer)
        m_pMoviePlayer->OnFramePresented();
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
