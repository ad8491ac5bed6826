#pragma once
// A script state with the battle functions over the program's battle state, made afresh for
// each test: the game data created once, the stage, the party, the soldier stock, the inventory
// and the unit slots reset; a game folder with parameter files; boxes recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/script/battle_script_functions.h"
#include "battle_fixture.h"
#include "game_folder.h"
#include "platform/dialog/message_box.h"
#include "runtime/lua_adapter.h"
#include "script_probes.h"

namespace battletest {

namespace lua = yf::lua;

class BattleScript : public ::testing::Test {
protected:
    void SetUp() override {
        yf::platform::SetMessageBoxSink(&m_boxes);
        YFQmBattleState& state = State();
        state.CreateBattleObjects(); // once for the program; later calls change nothing
        state.EndBattle();
        state.ParamsStock().Clear();
        state.SoldierStock()->Clear();
        state.BattleField()->FillTestUnits();
        state.BattleField()->ClearInventory();
        state.BattleField()->SetVictoryCondition(0);
        state.SetVictoryConditionText("");
        state.SetStageCodes(kWeatherFine, kTimeMorning, kTerrainSteep);
        ASSERT_EQ(state.InitBattleStage(), 1);
        L = lua::Open(200);
        ASSERT_NE(L, nullptr);
        lua::OpenBaseLib(L);
        RegisterScriptBattleFunctions(L);
    }
    void TearDown() override {
        lua::Close(L);
        yf::platform::SetMessageBoxSink(nullptr);
    }

    static YFQmBattleState& State() { return YFQmBattleState::Instance(); }
    static YFQmBattleField& Field() { return *State().BattleField(); }

    // A single-record file in data\btl_param.
    void ParamFile(const std::string& name, const YFQmUnitParam& record) {
        m_folder.Write("data/btl_param/" + name, RecordFile(record));
    }

    // Runs a statement; the script must go on.
    void Run(const std::string& code) {
        EXPECT_EQ(lua::DoString(L, code.c_str()), lua::kOk) << code << ": " << lua::LastError(L);
        lua_settop(L, 0);
    }
    // Runs a statement that must raise a script error; its message.
    std::string RunFailing(const std::string& code) {
        EXPECT_NE(lua::DoString(L, code.c_str()), lua::kOk) << code;
        const std::string error = lua::LastError(L);
        lua_settop(L, 0);
        return error;
    }
    // The results of an expression list as "type value" words joined by blanks.
    std::string Eval(const std::string& expressions) {
        lua_settop(L, 0);
        const std::string code = "return " + expressions;
        EXPECT_EQ(lua::DoString(L, code.c_str()), lua::kOk) << expressions << ": " << lua::LastError(L);
        std::string result;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (i > 1)
                result += " ";
            result += lua_typename(L, lua_type(L, i));
            if (lua_isstring(L, i)) {
                lua_pushvalue(L, i);
                result += std::string(" ") + lua_tostring(L, -1);
                lua_pop(L, 1);
            }
        }
        lua_settop(L, 0);
        return result;
    }
    // The texts of the boxes shown since the last call.
    std::vector<std::string> Boxes() { return yf::test::BoxTexts(m_boxes, true); }

    yf::test::GameFolder m_folder;
    yf::platform::RecordingMessageBoxSink m_boxes;
    lua_State* L = nullptr;
};

using Texts = std::vector<std::string>;

} // namespace battletest
