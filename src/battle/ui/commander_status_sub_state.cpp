/*
 * Swaps the battle view for one commander's status screen and back again. Begin opens the status
 * window first, then puts up the background picture and hides landscape, sky, characters and the
 * battle screen itself; End reverses this through the same engine and owner. When the window
 * reports its return, OnNotify just shows the screen again and posts command 0, leaving the
 * teardown to End.
 */
#include "battle/ui/commander_status_sub_state.h"

#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/screen_windows.h"
#include "engine/root/engine.h"
#include "gui/windows/window_manager.h"
#include "world/map/landscape.h"

namespace {

void ShowBattleCharacters(bool shown) {
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->ShowCharacters(shown);
}

} // namespace

void YFQmCommanderStatusSubState::Begin(int32_t /*previousKey*/) {
    YFQmBattleScreenState* screen = m_pOwner;
    YF3DEngine* engine = Get3DEngine();
    if (engine)
        engine->EnableGrid(false);
    // Battle flag 1: only the commander whose group has the turn may change anything.
    m_nStatusWindowId =
        OpenCommanderStatusWindow(screen->m_nId, screen->m_switchArgs[0], 1, screen->m_switchArgs[1]);
    // Landscape, sky and characters are still visible here, so without a window it is enough to
    // post command 0 and leave.
    if (m_nStatusWindowId == 0) {
        screen->PostCommand(0, -1, -1, -1);
        return;
    }
    if (engine)
        engine->SetBGFixedPicture("status_bg.pic", "deco");
    if (!engine || !engine->m_pLandscape) {
        screen->PostCommand(0, -1, -1, -1);
        return;
    }
    engine->m_pLandscape->SetVisible(false);
    engine->SetSkyVisible(false);
    ShowBattleCharacters(false);
    screen->m_nFlags &= ~WF_SHOWN;
    PlaceStatusCamera(false);
}

void YFQmCommanderStatusSubState::End(int32_t /*nextKey*/) {
    YF3DEngine* engine = Get3DEngine();
    if (engine)
        engine->SetCurrentCamera("camera_battle");
    if (!m_pOwner)
        return;
    // The status window may already be gone by now, so it is looked up before it is destroyed; id
    // 0 means Begin got none.
    if (m_nStatusWindowId != 0 && GetWindowManager().FindWindow(m_nStatusWindowId))
        GetWindowManager().DestroyWindow(m_nStatusWindowId);
    m_nStatusWindowId = 0;
    ShowBattleCharacters(true);
    // Left by another way than the return button, the screen would otherwise stay hidden.
    m_pOwner->m_nFlags |= WF_SHOWN;
    if (!engine)
        return;
    engine->HideBGFixedPicture();
    if (engine->m_pLandscape) {
        engine->m_pLandscape->SetVisible(true);
        engine->SetSkyVisible(true);
    } else {
        m_pOwner->PostCommand(0, -1, -1, -1);
    }
}

bool YFQmCommanderStatusSubState::OnNotify(const YFWindowEvent& event) {
    if (event.code == kEventStatusReturned) {
        m_pOwner->m_nFlags |= WF_SHOWN;
        m_pOwner->PostCommand(0, -1, -1, -1);
    }
    return false;
}
