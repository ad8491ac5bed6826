// The battle's course: stage start, arrangement, begin, one turn, end; the battle screen's
// windows and the award wait.
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/script/battle_script_common.h"
#include "battle/ui/award_window.h"
#include "battle/ui/stat_window.h"
#include "game/data/game_enums.h"
#include "gui/windows/state_window.h"
#include "gui/windows/window_manager.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/lua_adapter.h"
#include "runtime/run_log.h"

namespace yf::battle_script {
namespace {

// The kinds list of a function without arguments: the 0 ends the list, so it stands alone here.
constexpr int kNoArgs[] = {0};

// The current state window when it is the battle screen, else null.
YFGuiWindow* BattleScreenWindow() {
    // Both tests are needed: the cast gives null for no window or one that is not a state window,
    // and the name then picks the battle screen among the state windows. The cast result is const,
    // so the manager's own pointer is returned.
    YFWindowManager& windows = GetWindowManager();
    const auto* state = dynamic_cast<const YFStateWindow*>(windows.m_pStateWindow);
    return state && state->GetStateName() == "battle_state" ? windows.m_pStateWindow : nullptr;
}

int ShowBattleWindows(lua_State* L, bool shown, const char* alias) {
    if (!ArgsFit(L, kNoArgs, alias))
        return 0;
    if (!BattleScreenWindow()) {
        Fail(alias, "null battle window");
        return 0;
    }
    YFWindowManager& windows = GetWindowManager();
    windows.ShowWindow(windows.m_nStateWindowId, shown);
    return 0;
}

// The course of the battle under way, for the run log's line at its end.
struct BattleCourse {
    int turns = 0;       // every group's turn, the computer's too
    int playerTurns = 0; // the turns in which the player commanded a group
    std::string lastResult;
};
// Shared by three script calls: Begin clears it once a battle has started, OneTurn counts into it,
// and End reads it for the log. End does not clear it, so the reset in Begin is what keeps one
// battle's turns out of the next one's line.
BattleCourse g_course;

} // namespace

void RefreshBattleScreenWindows() {
    if (YFQmBattleScreenState* screen = State().FindBattleScreenState())
        screen->RefreshStatusWindows(true);
}

// Refreshes one unit's window only; without a battle screen, or when the unit has no stat window,
// nothing happens.
void RefreshStatWindowOf(int32_t unit) {
    if (YFQmBattleScreenState* screen = State().FindBattleScreenState())
        if (YFQmStatWindow* stat = screen->GetStatWindow(unit))
            stat->Refresh();
}

int InitStage(lua_State* L) {
    constexpr const char* kAlias = "btl_init_stage";
    static const int kinds[] = {S, S, S, S, 0};
    if (!ArgsFit(L, kinds, kAlias))
        return 0;
    YFQmBattleState& state = State();
    // The stage must be set up before its flags and codes are written below. A result of 0 counts
    // as failure too.
    if (state.InitBattleStage() <= 0) {
        Fail(kAlias, "init battle stage error");
        return 0;
    }
    const std::string soldiers = Text(L, 1);
    if (soldiers == "use_soldiers") {
        // Only the soldiers bit is changed, here and in the branch below; the stage's other flags
        // keep their values.
        state.SetStageFlags(state.GetStageFlags() | YFQmBattleData::kStageUseSoldiers);
    } else if (soldiers == "no_soldiers") {
        state.SetStageFlags(state.GetStageFlags() & ~YFQmBattleData::kStageUseSoldiers);
    } else {
        Fail(kAlias, Reason("bad soldier type<%s>", soldiers));
        return 0;
    }
    const std::string weatherWord = Text(L, 2), timeWord = Text(L, 3), terrainWord = Text(L, 4);
    // A word lookup answers a negative number for an unknown word, so code 0 is a valid one. The
    // three codes are stored together at the end, after each word has been recognised; the
    // soldiers flag is already stored by then.
    const int32_t weather = WeatherFromWord(weatherWord);
    if (weather < 0) {
        Fail(kAlias, Reason("bad weather type<%s>", weatherWord));
        return 0;
    }
    const int32_t time = TimeOfDayFromWord(timeWord);
    if (time < 0) {
        Fail(kAlias, Reason("bad time type<%s>", timeWord));
        return 0;
    }
    const int32_t terrain = TerrainFromWord(terrainWord);
    if (terrain < 0) {
        Fail(kAlias, Reason("bad terrain type<%s>", terrainWord));
        return 0;
    }
    state.SetStageCodes(weather, time, terrain);
    return 0;
}

// Leaves one string on the Lua stack on every path: the result of the arrangement, or "error" when
// the arguments or the word are refused.
int Arrange(lua_State* L) {
    constexpr const char* kAlias = "qm_arrange";
    static const int kinds[] = {S, 0};
    if (ArgsFit(L, kinds, kAlias)) {
        const std::string word = Text(L, 1);
        if (word == "start" || word == "return") {
            const std::string result = State().RunArrange(word);
            yf::WriteRunLog("screen yfBattleArrange " + result);
            lua_pushlstring(L, result.data(), result.size());
            return 1;
        }
        Fail(kAlias, Reason("param is not 'start' nor 'return' (%s) ", word));
    }
    lua_pushstring(L, "error");
    return 1;
}

// Takes none, one or two arguments, the parameter set and then the map, and checks them by hand
// because a kinds list fixes their number. A missing argument becomes an empty string. Lua's
// string test accepts numbers as well.
int Begin(lua_State* L) {
    const int count = lua_gettop(L);
    if (count == 1 && !lua_isstring(L, 1))
        yf::lua::Error(L, "battlebegin: bad argument type");
    if (count == 2) {
        if (!lua_isstring(L, 1))
            yf::lua::Error(L, "battlebegin: bad argument type(1)");
        if (!lua_isstring(L, 2))
            yf::lua::Error(L, "battlebegin: bad argument type(2)");
    }
    if (count >= 3)
        yf::lua::Error(L, "battlebegin: bad argument number");
    const std::string paramSet = count >= 1 ? Text(L, 1) : std::string();
    const std::string map = count >= 2 ? Text(L, 2) : std::string();
    if (State().BeginBattleState(paramSet, map) <= 0) {
        Fail("qm_battle_begin", "begin battle failed.");
        return 0;
    }
    // Reset only after the battle has begun: a failed begin returns above and leaves the earlier
    // counts as they were.
    g_course = BattleCourse{};
    yf::WriteRunLog("battle begin " + map);
    return 0;
}

int OneTurn(lua_State* L) {
    if (!BattleScreenWindow()) {
        Fail("qm_battle_one_turn", "not battle state");
        lua_pushstring(L, "error");
        return 1;
    }
    // The counter is read before and after the turn, and a difference marks a turn the player
    // commanded. That adds one to playerTurns however far the counter moved, so playerTurns cannot
    // exceed turns.
    const uint64_t playerTurnsBefore = State().PlayerTurnsTaken();
    const std::string result = State().RunOneTurn();
    ++g_course.turns;
    if (State().PlayerTurnsTaken() != playerTurnsBefore)
        ++g_course.playerTurns;
    g_course.lastResult = result;
    // Tested first so that the line is not put together when no log is open.
    if (yf::IsRunLogOpen())
        yf::WriteRunLog("battle turn \"" + result + "\"");
    lua_pushlstring(L, result.data(), result.size());
    return 1;
}

int End(lua_State*) {
    if (!BattleScreenWindow()) {
        Fail("qm_battle_end", "not battle state");
        return 0;
    }
    State().EndBattle();
    // How the battle ended, for the run log: the turns it took, each group's turn counted (the
    // computer's too), of which the player commanded so many, and the last turn's word, or none
    // when the turns ran out.
    yf::WriteRunLog(
        "battle end after " + std::to_string(g_course.turns) + " group turns (" +
        std::to_string(g_course.playerTurns) + " commanded by the player): " +
        (g_course.lastResult.empty() ? std::string("undecided") : "\"" + g_course.lastResult + "\""));
    return 0;
}

int ShowWindows(lua_State* L) {
    return ShowBattleWindows(L, true, "btl_show_windows");
}

int HideWindows(lua_State* L) {
    return ShowBattleWindows(L, false, "btl_hide_windows");
}

// Blocks the script while it draws frames and pumps messages itself, until the award window is
// done. One number is returned on every path: 0 for refused arguments or an unknown rank, else the
// last result of the message pump.
int AwardWait(lua_State* L) {
    constexpr const char* kAlias = "battle_award_wait";
    static const int kinds[] = {S, N, S, S, S, 0};
    if (!ArgsFit(L, kinds, kAlias)) {
        lua_pushnumber(L, 0);
        return 1;
    }
    const std::string word = Text(L, 1);
    const int32_t rank = AwardRankFromWord(word);
    if (rank < 0) {
        Fail(kAlias, Reason("bad rank<%s>", word));
        lua_pushnumber(L, 0);
        return 1;
    }
    OpenAwardWindow(rank, Int(L, 2), {Text(L, 3), Text(L, 4), Text(L, 5)});
    YFAppServices* app = GetAppServices();
    app->RenderOneFrame();
    int pumped = app->PumpMessages(100);
    // Only a pump result of 0 keeps the wait going. Any other value ends it at once and is handed
    // to the script, which can so tell an interrupted wait from a finished one.
    while (pumped == 0) {
        yf::platform::SleepMilliseconds(0);
        // Asked before the window is looked up, so a finished award leaves the loop without
        // reaching the error below.
        if (IsAwardWindowDone())
            break;
        // A window that could not be opened would never report done: the wait ends instead.
        if (!FindAwardWindow()) {
            Fail(kAlias, "award window not opened");
            break;
        }
        app->RenderOneFrame();
        pumped = app->PumpMessages(100);
    }
    yf::WriteRunLog("screen yfBattleAwardWait " + std::to_string(pumped));
    lua_pushnumber(L, pumped);
    return 1;
}

} // namespace yf::battle_script
