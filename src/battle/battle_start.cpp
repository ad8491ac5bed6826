// The start and end of a battle around its turns, and finding the battle's state window.
#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/phase_window.h"
#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

// The current state window when it carries the state name.
YFStateWindow* CurrentStateNamed(const char* name) {
    auto* state = dynamic_cast<YFStateWindow*>(GetWindowManager().m_pStateWindow);
    return state && state->GetStateName() == name ? state : nullptr;
}

} // namespace

// The caches are trusted only while the window manager still holds the window under its id: a
// state window replaced by another screen would otherwise leave them pointing at a deleted one.
YFQmBattleScreenState* YFQmBattleState::FindBattleScreenState() {
    YFWindowManager& windows = GetWindowManager();
    if (m_pBattleScreenState && windows.FindWindow(m_nBattleScreenCacheId) != m_pBattleScreenState)
        m_pBattleScreenState = nullptr;
    if (!m_pBattleScreenState) {
        m_pBattleScreenState = dynamic_cast<YFQmBattleScreenState*>(CurrentStateNamed("battle_state"));
        m_nBattleScreenCacheId = m_pBattleScreenState ? m_pBattleScreenState->m_nId : 0;
    }
    return m_pBattleScreenState;
}

int32_t YFQmBattleState::BeginBattleState(const std::string& paramSetName, const std::string& mapName) {
    m_actingAllyCommander = -1;
    YFQmBattleField* field = BattleField();
    if (!IsCreated() || !field)
        return -1;
    YFWindowManager& windows = GetWindowManager();
    if (m_running || m_battleScreenStateId != 0) {
        yf::platform::ShowMessageBox(
            Sjis("YFQmBattleState::BeginBattleState() : 戦闘の初期化がダブっています！"));
        if (!m_running) {
            windows.SetStateWindow(nullptr);
            // The dropped screen is gone with the next dispatch; nothing may keep pointing at it.
            m_battleScreenStateId = 0;
            m_pBattleScreenState = nullptr;
        }
        return -1;
    }
    SetVictoryConditionText(Sjis("敵の全滅"));
    if (!paramSetName.empty())
        LoadBattleParams(paramSetName);
    if (!mapName.empty())
        LoadBattleMap(mapName);
    field->PlaceAllUnits();
    field->PlaceUnitsOnField();
    BuildTerrainMap();
    field->ResetUnitsForBattle();

    auto made = std::make_unique<YFQmBattleScreenState>();
    YFQmBattleScreenState* screen = windows.SetStateWindow(made);
    if (!screen)
        return -1; // the window manager refused it
    m_pBattleScreenState = screen;
    m_nBattleScreenCacheId = screen->m_nId;
    screen->CreateHudWindows();
    m_battleScreenStateId = screen->m_nId;

    CopyTerrainToLandscape();
    YF3DEngine* engine = Get3DEngine();
    if (engine) {
        engine->CreateGrid();
        engine->EnableGrid(true);
        if (YFCamera* camera = engine->GetCamera("camera_battle")) {
            camera->m_vPosition = yf::math::Vector3(-30.0f, 160.0f, -150.0f);
            camera->m_vTarget = yf::math::Vector3(-30.0f, 60.0f, 0.0f);
        }
        engine->SetCurrentCamera("camera_battle");
    }
    if (m_characters)
        m_characters->CreateCharacters();
    if (RebuildUnitGroups() <= 0)
        return -1;

    if (YFQmBattlePhaseWindow* phase = screen->GetPhaseWindow()) {
        for (const YFQmUnitGroup& group : m_allyGroups)
            if (group.m_leader >= 0)
                phase->AddEntry(group.m_leader, false);
        for (const YFQmUnitGroup& group : m_enemyGroups)
            if (group.m_leader >= 0)
                phase->AddEntry(group.m_leader, true);
    }
    const auto setUpUnits = [&](const YFQmUnitGroup& group) {
        for (int32_t unit : {group.m_leader, group.m_members[0], group.m_members[1]}) {
            const YFQmBattleUnitInfo* info = unit >= 0 ? GetUnitInfo(unit) : nullptr;
            if (!info)
                continue;
            if (info->m_onField && info->m_alive && m_characters) {
                const int32_t half = (info->m_footprint - 1) / 2;
                m_characters->SetUpCharacter(unit, info->m_cellX + half, info->m_cellY + half, true);
            }
            screen->CreateIndicatorWindow(unit);
        }
    };
    for (size_t i = 0; i < m_allyGroups.size(); ++i) {
        const YFQmUnitGroup& group = m_allyGroups[i];
        const auto n = static_cast<float>(i);
        const float x = i < 6 ? 0.0f : 648.0f;
        const float y = i < 6 ? 120.0f + 80.0f * n : 8.0f + 80.0f * (n - 6.0f);
        screen->CreateStatWindow(group.m_leader, group.m_members[0], group.m_members[1], x, y);
        setUpUnits(group);
    }
    for (const YFQmUnitGroup& group : m_enemyGroups)
        setUpUnits(group);
    screen->UpdateRadar();
    m_running = true;
    return 1;
}

int32_t YFQmBattleState::EndBattle() {
    m_running = false;
    // The stage's situation ends with its battle, however it ended: the world map's status page
    // shows the party as a save of it loads, which holds no stage.
    if (YFQmBattleField* field = BattleField())
        field->ClearStageSituation();
    YF3DEngine* engine = Get3DEngine();
    if (engine)
        engine->EnableGrid(false);
    if (YFQmBattleScreenState* screen = FindBattleScreenState())
        screen->SwitchSubState(kSubStateNone, -1, -1, -1);
    GetWindowManager().SetStateWindow(nullptr);
    m_battleScreenStateId = 0;
    m_pBattleScreenState = nullptr;
    if (engine)
        engine->SetCurrentCamera("default");
    if (m_characters)
        m_characters->RemoveAll(true);
    return 1;
}
