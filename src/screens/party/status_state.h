#pragma once
#include <cstdint>

#include <lua.hpp>

#include "gui/windows/state_window.h"

// "status_state": the world map's status screen, a state window that opens the status window of
// a commander and finishes with the empty result when the player returns from it.
class YFQmStatusState : public YFStateWindow {
public:
    YFQmStatusState() = default;
    ~YFQmStatusState() override = default;

    void Update(float) override {}
    // The status window's return: the scene back, then finished.
    bool OnNotify(const YFWindowEvent& event) override;

    // Shown, named, sized; the groups rebuilt and the units fresh for battle; then the window.
    void Init(int32_t unit);
    // The status window over the status scene. A window that cannot be opened finishes the
    // state at once, so that its wait never hangs.
    void OpenStatusWindow(int32_t unit);
    void RestoreScene();

    int32_t m_nStatusWindow = 0;
};

// yfQmDoStatusScreen(commander): the status screen of the world map; the state's result, "quit"
// or "error".
int ScriptDoStatusScreen(lua_State* L);
