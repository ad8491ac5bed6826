// The scene set-up once the device exists: the root window, the message manager and the
// decoration root, the cameras, the animation game data and the frame-rate text.
#include <memory>

#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "gui/message/message_manager.h"
#include "gui/sprites/font.h"
#include "gui/windows/deco_root_window.h"
#include "gui/windows/window_manager.h"
#include "runtime/d3d_app_interface.h"
#include "world/movie/movie_player.h"

namespace {

const yf::math::Vector3 kSideCameraPosition(-90.0f, 100.0f, -150.0f);
const yf::math::Vector3 kSideCameraTarget(-60.0f, 60.0f, 0.0f);

// Registers the window under the name, shown, as a child of the root at (0, 0). The window is
// deleted when the window manager refuses it; null then.
template <typename W> W* AttachToRoot(std::unique_ptr<W> window, const char* name, YFGuiWindow* root) {
    YFWindowManager& windows = GetWindowManager();
    W* registered = window.get();
    const int32_t id = windows.RegisterWindow(window, name);
    if (id == 0)
        return nullptr;
    registered->SetShown();
    if (root)
        root->AddChild(id, 0.0f, 0.0f);
    return registered;
}

} // namespace

int32_t YF3DEngine::LoadGameData() {
    return yf::LoadGameData(m_gameData) > 0 ? 1 : -1;
}

int32_t YF3DEngine::OneTimeSceneInit() {
    int32_t w = 800, h = 600;
    const YFD3DAppInterface* framework = GetD3DAppInterface();
    if (const yf::gfx::PresentParameters* params = framework ? framework->GetPresentParameters() : nullptr) {
        w = static_cast<int32_t>(params->backBufferWidth);
        h = static_cast<int32_t>(params->backBufferHeight);
    }
    YFWindowManager& windows = GetWindowManager();
    windows.CreateRootWindow(static_cast<float>(w), static_cast<float>(h));
    windows.m_pSprites = &m_sprites;
    windows.m_nDefaultFontId = m_nDefaultFontId;
    if (m_pMoviePlayer)
        m_pMoviePlayer->SetScreenSize(w, h);
    YFGuiWindow* root = windows.GetRootWindow();

    auto messages = std::make_unique<YFMessageManager>();
    messages->LoadFaceConfig(); // the messages go on without faces
    m_pMessageManager = AttachToRoot(std::move(messages), "mesmgr", root);
    m_pDecoRoot = AttachToRoot(std::make_unique<YFDecoRootWindow>(), "decoroot", root);

    // "default" is current from the start; the others wait at the battle's side view.
    CreateCamera("default");
    m_nCurrentCamera = m_cameras.FindIdByName("default");
    for (const char* name : {"camera_battle", "camera_etc", "camera_arrange"}) {
        CreateCamera(name);
        if (YFCamera* camera = GetCamera(name)) {
            camera->m_vPosition = kSideCameraPosition;
            camera->m_vTarget = kSideCameraTarget;
        }
    }
    LoadGameData(); // the scene goes on with whatever the game data holds
    m_characters.SetAnimData(&m_gameData);
    m_b3DReady = true;
    m_fog.m_bVertexFog = 1;
    CreateFrameRateText();
    return 0;
}

// A small green text at the top left, drawn over every window; hidden until the statistics
// display is on.
void YF3DEngine::CreateFrameRateText() {
    YFTextMetrics metrics;
    metrics.m_nFontId = m_nDefaultFontId;
    metrics.SetCharSize(16.0f);
    constexpr double kOverEveryWindow = 100.0;
    m_nFpsTextSprite = m_sprites.CreateTextSprite(m_nDefaultFontId, 16.0f, 8.0f, metrics.m_fCellWidth,
                                                  metrics.m_fCellHeight, metrics.m_fCellWidth * 0.5f, 0.0f,
                                                  0xFF00FF00u, "   0.0 fps", 0, kOverEveryWindow);
    m_sprites.SetSpriteVisible(m_nFpsTextSprite, false);
}
