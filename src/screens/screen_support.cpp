/*
 * Wraps the sound controller, window manager and battle state singletons in short calls for the
 * screens. It keeps no state of its own.
 */
#include "screens/screen_support.h"

#include "audio/sound_controller.h"
#include "battle/battle_state.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"
#include "screens/world_map_state.h"

namespace yf::screens {

void PlayScreenSE(const std::string& file, float volume, float z) {
    YFSoundController::Instance().PlaySE(0.0f, "se", file, volume, 0.0f, 0.0f, z, true);
}

YFTextMetrics ScreenTextMetrics(const char* fontName, float size) {
    const YFWindowManager& manager = YFWindowManager::Instance();
    YFTextMetrics metrics;
    // An id of 0 stands for no font, whether the sprite manager is absent or the name is unknown,
    // and leads to the default font below.
    metrics.m_nFontId = manager.m_pSprites ? manager.m_pSprites->FindFont(fontName) : 0;
    if (metrics.m_nFontId == 0)
        metrics.m_nFontId = manager.m_nDefaultFontId;
    metrics.SetCharSize(size);
    return metrics;
}

// Returns a reference, so loading a save changes the live battle state itself.
YFQmBattleData& ScreenGameData() {
    return YFQmBattleState::Instance();
}

void EndWorldMapState() {
    if (auto* worldMap = dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow))
        worldMap->Teardown();
}

int32_t OpenUnderRoot(std::unique_ptr<YFGuiWindow> window, const char* name,
                      const std::function<void()>& build) {
    YFWindowManager& manager = YFWindowManager::Instance();
    const int32_t id = manager.RegisterWindow(window, name);
    if (id == 0)
        return 0;
    // Building comes before the window is attached, so `build` must not rely on a parent window.
    build();
    YFGuiWindow* root = manager.GetRootWindow();
    if (!root) {
        manager.DestroyWindow(id);
        return 0;
    }
    root->AddChild(id, 0.0f, 0.0f);
    return id;
}

} // namespace yf::screens
