// Functions for the program's own end-to-end tests (registered only with --test-probes): a
// snapshot of the battle state; the deployment, withdrawal, regrouping and map display that the
// deployment windows and the world map reach through clicks, called directly so that a scenario
// sets a battle up without them; and the player's answers and unit placements that drive a running
// battle. No script function of the game reaches any of them.
#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/script/battle_script_common.h"
#include "battle/script/battle_script_functions.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "world/map/landscape.h"
#include <cstdio>
#include <deque>
#include <memory>

namespace yf::battle_script {
namespace {

void SetNumber(lua_State* L, const char* key, lua_Number value) {
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_settable(L, -3);
}

void SetString(lua_State* L, const char* key, const std::string& value) {
    lua_pushstring(L, key);
    lua_pushlstring(L, value.data(), value.size());
    lua_settable(L, -3);
}

// Starts a table under the key of the table on top; SetNumber and friends then fill it.
void BeginField(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_newtable(L);
}

void BeginIndex(lua_State* L, lua_Number index) {
    lua_pushnumber(L, index);
    lua_newtable(L);
}

void EndField(lua_State* L) {
    lua_settable(L, -3);
}

void PushCounts(lua_State* L, const char* key, const int32_t (&counts)[4]) {
    BeginField(L, key);
    for (int k = 0; k < 4; ++k) {
        lua_pushnumber(L, k);
        lua_pushnumber(L, counts[k]);
        lua_settable(L, -3);
    }
    EndField(L);
}

std::string JoinKinds(const std::vector<YFArchiveInt>& kinds) {
    std::string text;
    for (const YFArchiveInt& kind : kinds)
        text += (text.empty() ? "" : ",") + std::to_string(kind.m_value);
    return text;
}

void PushGroups(lua_State* L, const char* key, int32_t count,
                const YFQmUnitGroup* (YFQmBattleState::*at)(int32_t) const) {
    BeginField(L, key);
    SetNumber(L, "size", count);
    for (int32_t i = 0; i < count; ++i) {
        const YFQmUnitGroup* group = (State().*at)(i);
        BeginIndex(L, i);
        SetNumber(L, "leader", group->m_leader);
        SetNumber(L, "member1", group->m_members[0]);
        SetNumber(L, "member2", group->m_members[1]);
        SetNumber(L, "number", group->m_groupNumber);
        SetNumber(L, "enemy", group->m_enemy);
        EndField(L);
    }
    EndField(L);
}

// yfTestBattleState(): stage, unit info entries 0..39, groups, soldier stock, commanders,
// inventory, the kinds of the terrain-kind map and of the 3D map's cells, the running flag, the
// current camera, the battle figures and the cell the battle camera looks at.
int TestState(lua_State* L) {
    YFQmBattleState& state = State();
    lua_newtable(L);
    SetNumber(L, "stageFlags", state.GetStageFlags());
    SetNumber(L, "weather", state.GetWeather());
    SetNumber(L, "time", state.GetTimeOfDay());
    SetNumber(L, "terrain", state.GetTerrain());
    SetString(L, "victoryText", state.GetVictoryConditionText());
    if (const YFQmBattleField* field = state.BattleField()) {
        SetNumber(L, "fieldWeather", field->GetWeatherWord());
        SetNumber(L, "fieldTime", field->GetTimeWord());
        SetNumber(L, "fieldTerrain", field->GetTerrainWord());
        SetNumber(L, "victoryType", field->GetVictoryCondition());
    }
    BeginField(L, "units");
    for (int32_t n = 0; n < YFQmBattleData::kUnitInfoCount; ++n) {
        YFQmBattleUnitInfo info;
        state.CopyUnitInfo(n, &info);
        BeginIndex(L, n);
        SetString(L, "name", info.m_name);
        SetNumber(L, "typeId", info.m_unitTypeId);
        SetNumber(L, "sourceKind", info.m_sourceKind);
        SetString(L, "sourceName", info.m_sourceName);
        SetNumber(L, "unit", info.m_unitNumber);
        SetNumber(L, "group", info.m_groupNumber);
        SetNumber(L, "x", info.m_cellX);
        SetNumber(L, "y", info.m_cellY);
        SetNumber(L, "onField", info.m_onField);
        SetNumber(L, "alive", info.m_alive);
        SetNumber(L, "ally", info.m_ally);
        SetNumber(L, "leader", info.m_leader);
        SetNumber(L, "footprint", info.m_footprint);
        EndField(L);
    }
    EndField(L);
    PushGroups(L, "allyGroups", state.GetAllyGroupCount(), &YFQmBattleState::GetAllyGroup);
    PushGroups(L, "enemyGroups", state.GetEnemyGroupCount(), &YFQmBattleState::GetEnemyGroup);
    BeginField(L, "soldiers");
    if (const YFQmSoldierStock* stock = state.SoldierStock())
        for (int32_t i = 0; i < stock->GetKindCount(); ++i)
            SetNumber(L, stock->GetIdAt(i).c_str(), stock->GetCount(stock->GetIdAt(i)));
    EndField(L);
    BeginField(L, "commanders");
    for (int32_t i = 0; i < state.ParamsStock().GetCount(); ++i) {
        const YFQmParamsStockEntry* entry = state.ParamsStock().GetAt(i);
        lua_pushstring(L, state.ParamsStock().GetNameAt(i).c_str());
        lua_newtable(L);
        SetString(L, "soldier", entry->GetSoldier(0));
        SetString(L, "class", entry->m_className);
        SetString(L, "face", entry->m_faceTexture);
        SetString(L, "profile", entry->m_profileTexture);
        SetString(L, "weapons", JoinKinds(entry->m_weaponKinds));
        SetString(L, "armors", JoinKinds(entry->m_armorKinds));
        SetNumber(L, "commander", entry->m_record.m_commander);
        EndField(L);
    }
    EndField(L);
    BeginField(L, "inventory");
    for (int32_t category = 0; category <= kInventoryConsumables; ++category) {
        BeginIndex(L, category);
        for (int32_t index = 0; index < GetInventoryCounterCount(category); ++index) {
            int32_t count = 0;
            if (GetInventoryCount(state, category, index, &count) == 1 && count != 0) {
                lua_pushnumber(L, index);
                lua_pushnumber(L, count);
                lua_settable(L, -3);
            }
        }
        EndField(L);
    }
    EndField(L);
    // How many cells of each kind 0..3 the terrain-kind map and the 3D map's cells hold.
    const YF3DEngine* engine = Get3DEngine();
    int32_t kinds[4] = {}, cells[4] = {};
    for (size_t i = 0; i < state.GetTerrainMap().size(); ++i) {
        ++kinds[state.GetTerrainMap()[i] & 3];
        if (engine && engine->m_pLandscape)
            ++cells[engine->m_pLandscape->m_cellStates[i] & 3];
    }
    PushCounts(L, "terrainKinds", kinds);
    PushCounts(L, "landscapeKinds", cells);
    // The battle's course: running flag, current camera, battle figures in the engine.
    SetNumber(L, "running", state.IsRunning() ? 1 : 0);
    std::string camera;
    int32_t figures = 0;
    if (engine) {
        for (const char* name : {"default", "camera_battle", "camera_etc", "camera_arrange"})
            if (engine->GetCurrentCamera() && engine->GetCamera(name) == engine->GetCurrentCamera())
                camera = name;
        for (int32_t n = 0; n < 40; ++n)
            figures += engine->m_characters.FindByName("battle_char:" + std::to_string(n)) ? 1 : 0;
    }
    SetString(L, "camera", camera);
    SetNumber(L, "figures", figures);
    // The cell the battle camera looks at (-1, -1 without a battle screen or off the grid).
    int32_t lookX = -1, lookY = -1;
    if (YFQmBattleScreenState* screen = state.FindBattleScreenState())
        if (!(engine && engine->m_pLandscape && YFLandscape::GetCellAt(screen->GetTarget(), &lookX, &lookY)))
            lookX = lookY = -1;
    SetNumber(L, "lookX", lookX);
    SetNumber(L, "lookY", lookY);
    return 1;
}

int TestRebuildGroups(lua_State* L) {
    lua_pushnumber(L, State().RebuildUnitGroups());
    return 1;
}

int TestDeploySoldier(lua_State* L) {
    lua_pushnumber(L, State().DeploySoldier(Int(L, 1), Text(L, 2)));
    return 1;
}

int TestWithdrawSoldier(lua_State* L) {
    lua_pushnumber(L, State().WithdrawSoldier(Int(L, 1)));
    return 1;
}

int TestShowMap(lua_State* L) {
    lua_pushnumber(L, State().LoadAndShowBattleMap(Text(L, 1)));
    return 1;
}

// yfTestBattleRequestTitle(): the next time the player is to operate a unit, the battle screen
// receives the return to the title, as the system menu sends it once the player confirmed.
int TestRequestTitle(lua_State*) {
    YFQmBattleScreenState::SwitchObserver() = [](YFQmBattleScreenState& screen, int32_t key) {
        if (key != kSubStateUnitOperation)
            return;
        screen.PostEvent(screen.m_nId, kEventTitle, 0, 0, 0, 0);
        YFQmBattleScreenState::SwitchObserver() = nullptr;
    };
    return 0;
}

// yfTestBattlePlaceUnit(unit, x, y): stands a unit of the running battle on the cell, in the
// rules, its display record and its figure, so that a scenario sets up a fight without walking
// every unit there. 1, or -1 without battle field or for a unit outside 0..35.
int TestPlaceUnit(lua_State* L) {
    YFQmBattleField* field = State().BattleField();
    const int32_t unit = Int(L, 1), x = Int(L, 2), y = Int(L, 3);
    if (!field || unit < 0 || unit > 35 || x < 0 || x > 31 || y < 0 || y > 31) {
        lua_pushnumber(L, -1);
        return 1;
    }
    field->MoveUnit(unit, x, y);
    State().SetUnitCell(unit, x, y);
    if (YFQmBattleCharacterSet* characters = State().Characters())
        characters->PlaceOnCell(unit, x, y);
    lua_pushnumber(L, 1);
    return 1;
}

// yfTestBattlePlay("key code a b c; ..."): the player's answers, in order: each answers the next
// switch to its sub-state key by posting its command, as the screen's menus and clicks post it.
// Switches to other keys are left to the screen. An empty text stops the answers.
int TestPlay(lua_State* L) {
    struct Answer {
        int32_t key, code, a, b, c;
    };
    auto answers = std::make_shared<std::deque<Answer>>();
    std::string text = Text(L, 1);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        Answer answer{};
        if (std::sscanf(text.substr(start, end - start).c_str(), "%d %d %d %d %d", &answer.key, &answer.code,
                        &answer.a, &answer.b, &answer.c) == 5)
            answers->push_back(answer);
        start = end + 1;
    }
    if (answers->empty()) {
        YFQmBattleScreenState::SwitchObserver() = nullptr;
        return 0;
    }
    YFQmBattleScreenState::SwitchObserver() = [answers](YFQmBattleScreenState& screen, int32_t key) {
        if (answers->empty() || answers->front().key != key)
            return;
        const Answer answer = answers->front();
        answers->pop_front();
        screen.PostCommand(answer.code, answer.a, answer.b, answer.c);
        if (answers->empty())
            YFQmBattleScreenState::SwitchObserver() = nullptr;
    };
    return 0;
}

} // namespace
} // namespace yf::battle_script

void RegisterScriptBattleTestFunctions(lua_State* L) {
    using namespace yf::battle_script;
    lua_register(L, "yfTestBattleState", TestState);
    lua_register(L, "yfTestBattleRebuildGroups", TestRebuildGroups);
    lua_register(L, "yfTestBattleDeploySoldier", TestDeploySoldier);
    lua_register(L, "yfTestBattleWithdrawSoldier", TestWithdrawSoldier);
    lua_register(L, "yfTestBattleShowMap", TestShowMap);
    lua_register(L, "yfTestBattleRequestTitle", TestRequestTitle);
    lua_register(L, "yfTestBattlePlay", TestPlay);
    lua_register(L, "yfTestBattlePlaceUnit", TestPlaceUnit);
}
