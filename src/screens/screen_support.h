#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/sprites/font.h"
#include "gui/windows/state_window.h"
#include "gui/windows/window_manager.h"

class YFGuiWindow;
class YFQmBattleData;
class YFStateWindow;

// Small services the screens share: their sound effects and their text style.
namespace yf::screens {

// A sound effect of the folder "se", played at once at (0, 0, z), head-relative.
void PlayScreenSE(const std::string& file, float volume = 100.0f, float z = 1.0f);

// The text style of a registered font ("16dot", "12dot", "14dot") at a character size; the
// window manager's default font when that name is not registered.
YFTextMetrics ScreenTextMetrics(const char* fontName, float size);

// The game data the screens save, load and reset: the battle state's.
YFQmBattleData& ScreenGameData();

// Makes the state the window manager's current state window and hands it back; null when the
// window manager refuses it (it then stays in `state`). A world map still current is torn down
// first, so that its figures never outlive it (scripts are meant to end it themselves).
void EndWorldMapState();
template <std::derived_from<YFStateWindow> T> T* MakeStateCurrent(std::unique_ptr<T>& state) {
    EndWorldMapState();
    return YFWindowManager::Instance().SetStateWindow(state);
}

// Opens a module window: registers it under the name, builds it (with its id known) and hangs it
// under the root window at (0, 0). Its id; 0 when it could not be registered (the window is
// destroyed unbuilt) or there is no root window (it is destroyed again).
int32_t OpenUnderRoot(std::unique_ptr<YFGuiWindow> window, const char* name,
                      const std::function<void()>& build);

} // namespace yf::screens
