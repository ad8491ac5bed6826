// Script functions of the screen block that open a screen and wait for its word: the title, a
// choice, the load list, the volume options and the difficulty; and the resets of a new game.
#include <new>
#include <string>
#include <vector>

#include "audio/movie_volume_preview.h"
#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"
#include "runtime/script_args.h"
#include "screens/choice_state.h"
#include "screens/difficulty_window.h"
#include "screens/option_window.h"
#include "screens/save_list_window.h"
#include "screens/screen_support.h"
#include "screens/screen_waits.h"
#include "screens/script/script_gui_functions.h"
#include "screens/title_state.h"

namespace {

using yf::screens::LoopStep;

constexpr int kNoArgs[] = {0};

int PushWord(lua_State* L, const char* function, const std::string& word) {
    yf::screens::LogScreenResult(function, word);
    lua_pushlstring(L, word.data(), word.size());
    return 1;
}

// Makes the state current, initialises it and waits for its word; "error" when the window manager
// refuses it.
template <typename State, typename Init> std::string RunState(std::unique_ptr<State>& made, Init init) {
    State* state = yf::screens::MakeStateCurrent(made);
    if (!state)
        return yf::screens::kWordError;
    init(*state);
    return yf::screens::RunStateLoop(YFWindowManager::Instance().m_nStateWindowId);
}

} // namespace

namespace yf::gui_script {

// yfGuiQmTitle(): the title menu's word ("newgame", "loadgame", "gallery", "option", "endgame"),
// "quit" or "error".
int GuiQmTitle(lua_State* L) {
    std::unique_ptr<YFQmTitleState> state(new (std::nothrow) YFQmTitleState());
    if (!state) {
        yf::ShowScriptError("qm_title", "null title state win");
        return PushWord(L, "yfGuiQmTitle", yf::screens::kWordError);
    }
    return PushWord(L, "yfGuiQmTitle", RunState(state, [](YFQmTitleState& s) { s.Init(); }));
}

// yfGuiSelection(label, word, ...): the word of the clicked pair, "quit" or "error". Only whole
// pairs are read, and each of their arguments must be a string (or a number); an odd last
// argument is left out, whatever it is. A call without one whole pair would open a screen without
// buttons that no click can end, so it is refused.
int GuiSelection(lua_State* L) {
    const int pairs = lua_gettop(L) / 2;
    for (int i = 1; i <= 2 * pairs; ++i) {
        if (!lua_isstring(L, i)) {
            yf::ShowScriptError("qm_selection", "parameter not string");
            return PushWord(L, "yfGuiSelection", yf::screens::kWordError);
        }
    }
    if (pairs < 1) {
        yf::ShowScriptError("qm_selection", "parameter not string");
        return PushWord(L, "yfGuiSelection", yf::screens::kWordError);
    }
    std::vector<std::string> labels, words;
    for (int i = 0; i < pairs; ++i) {
        labels.push_back(yf::ScriptString(L, 2 * i + 1));
        words.push_back(yf::ScriptString(L, 2 * i + 2));
    }
    std::unique_ptr<YFQmChoiceState> state(new (std::nothrow) YFQmChoiceState());
    if (!state) {
        yf::ShowScriptError("qm_selection", "null selection state win");
        return PushWord(L, "yfGuiSelection", yf::screens::kWordError);
    }
    return PushWord(L, "yfGuiSelection", RunState(state, [&](YFQmChoiceState& s) { s.Init(labels, words); }));
}

// yfGameLoadWait(): the load list from the title: "success", "cancel", "quit" or "error".
int GameLoadWait(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "game_load_wait"))
        return PushWord(L, "yfGameLoadWait", yf::screens::kWordError);
    OpenSaveListWindow(0, YFQmSaveListWindow::kModeLoad);
    const LoopStep end = yf::screens::RunWindowLoop(
        [] { return IsSaveListFinished() ? LoopStep::kFinished : LoopStep::kGoOn; });
    if (end == LoopStep::kQuit)
        return PushWord(L, "yfGameLoadWait", yf::screens::kWordQuit);
    switch (GetSaveListResult()) {
    case YFQmSaveListWindow::kResultCancelled:
        return PushWord(L, "yfGameLoadWait", "cancel");
    case YFQmSaveListWindow::kResultLoaded:
        return PushWord(L, "yfGameLoadWait", "success");
    default:
        return PushWord(L, "yfGameLoadWait", yf::screens::kWordError);
    }
}

// yfGameInitEquipments(): a new game's inventory and secret-stone experience are empty.
int GameInitEquipments(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "init_equip"))
        return 0;
    YFQmBattleField* field = yf::screens::ScreenGameData().BattleField();
    if (!field) {
        yf::ShowScriptError("init_equip", "null battle control");
        return 0;
    }
    field->ClearInventory();
    return 0;
}

// yfGameInitCharParams(): a new game has no commanders kept between battles and no stocked
// soldiers. The world map's points and routes stay: they belong to the program's run.
int GameInitCharParams(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "init_char_params"))
        return 0;
    YFQmBattleData& data = yf::screens::ScreenGameData();
    if (!data.SoldierStock())
        return 0;
    data.SoldierStock()->Clear();
    data.ParamsStock().Clear();
    return 0;
}

// yfOptionModeWait(): the volume options until closed: 0, or -1 on quit; 0 after an error.
int OptionModeWait(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "option_mode_wait")) {
        lua_pushnumber(L, 0);
        return 1;
    }
    OpenOptionWindow(0);
    const LoopStep end = yf::screens::RunWindowLoop([] {
        if (!RunMovieVolumePreview())
            return LoopStep::kQuit;
        return IsOptionWindowFinished() ? LoopStep::kFinished : LoopStep::kGoOn;
    });
    yf::screens::LogScreenResult("yfOptionModeWait", end == LoopStep::kQuit ? "-1" : "0");
    lua_pushnumber(L, end == LoopStep::kQuit ? -1 : 0);
    return 1;
}

// yfGuiChooseDifficultyWait(): "easy", "normal", "hard", "return", "quit" or "error".
int GuiChooseDifficultyWait(lua_State* L) {
    constexpr const char* kName = "gui_choose_difficulty_wait";
    if (!yf::ScriptArgumentsFit(L, kNoArgs, kName))
        return PushWord(L, "yfGuiChooseDifficultyWait", yf::screens::kWordError);
    OpenDifficultyWindow();
    const LoopStep end = yf::screens::RunWindowLoop(
        [] { return IsDifficultyFinished() ? LoopStep::kFinished : LoopStep::kGoOn; });
    if (end == LoopStep::kQuit)
        return PushWord(L, "yfGuiChooseDifficultyWait", yf::screens::kWordQuit);
    const std::string word = GetDifficultyResult();
    if (word.empty()) {
        yf::ShowScriptError(kName, "maybe getting result on not-finished window");
        return PushWord(L, "yfGuiChooseDifficultyWait", yf::screens::kWordError);
    }
    if (word != "easy" && word != "normal" && word != "hard" && word != "return") {
        yf::ShowScriptError(kName, "bad result<" + word + ">");
        return PushWord(L, "yfGuiChooseDifficultyWait", yf::screens::kWordError);
    }
    return PushWord(L, "yfGuiChooseDifficultyWait", word);
}

} // namespace yf::gui_script
