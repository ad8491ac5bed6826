// One group's turn: the next commander whose charge is full acts with its group, the player's
// groups through the commands the battle screen posts, the computer's through the choices of
// the battle rules; the events of every action become messages and banners; the end test decides
// whether the battle goes on.
#include <algorithm>

#include "battle/battle_message_stock.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/stat_window.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "game/rules/battle_map_grid.h"
#include "gui/windows/window_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

namespace {

// Message count handed to the waits of this file; each WaitForCommand and WaitSeconds here gets
// the same number.
constexpr int32_t kMessages = 100;
// Size of the step array handed to GetMovePath. Element 0 holds the step count, which leaves room
// for 19 steps.
constexpr int32_t kPathSize = 20;

// Words that end the turn from inside an action. "attacked", "cancel" and "" are not among them,
// so the turn goes on after those.
bool IsEnd(const std::string& word) {
    return word == "quit" || word == "win" || word == "lose";
}

// The action word of a computer choice: the enemy's, or that of an ally acting by itself.
std::string ActionWord(int32_t code, bool allyByItself) {
    // Any other code becomes "defence" for an ally acting by itself, which marks the unit as
    // acted. With allyByItself false it becomes "", and the callers then mark the unit as done
    // themselves.
    switch (code) {
    case 12:
        return "move";
    case 13:
        return "attack";
    case 14:
        return "magic";
    case 15:
        return "defence";
    case 16:
        return "special";
    default:
        return allyByItself ? "defence" : "";
    }
}

// Switches and waits for the sub-state's command; a key the screen has no sub-state for posts
// nothing, so it is not waited on. False on quit.
bool SwitchAndWait(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t key, int32_t a, int32_t b,
                   int32_t c) {
    screen->SwitchSubState(key, a, b, c);
    if (!screen->GetSubState(key))
        return true;
    return state.WaitForCommand(screen, kMessages);
}

} // namespace

// Without a battle field there is nothing to test, so the answer is "" and the battle goes on.
std::string YFQmBattleState::EndTestWord() const {
    const YFQmBattleField* field = BattleField();
    bool victory = false;
    if (!field || !field->CheckBattleEnd(&victory))
        return "";
    return victory ? "win" : "lose";
}

// A commander without a group counts as acted, so a command loop waiting on it ends. Otherwise the
// leader must have acted, and so must the first member if there is one: with leader 3 and members
// {7, -1}, the answer stays false until both 3 and 7 have acted.
bool YFQmBattleState::IsGroupActed(int32_t commander) const {
    const YFQmBattleField* field = BattleField();
    const YFQmUnitGroup* group = FindUnitGroup(commander);
    if (!group || !field)
        return true;
    if (!field->HasActed(group->m_leader))
        return false;
    return !(group->m_members[0] >= 0 && !field->HasActed(group->m_members[0]));
}

// Deaths come first, then the banners, and the end test last, so that the player sees the outcome
// of an action before the battle is declared over. Pass drain as false when the caller has already
// drained the events.
std::string YFQmBattleState::SettleEvents(YFQmBattleScreenState* screen, bool drain) {
    if (drain)
        DrainBattleEvents();
    if (m_messages) {
        std::vector<YFQmBattleMessage> deaths;
        m_messages->Query(YFQmBattleMessageStock::kMaskDeath, &deaths, false);
        if (!deaths.empty()) {
            if (!WaitCameraSettle(screen))
                return "quit";
            for (const YFQmBattleMessage& death : deaths) {
                // A quit during the animation ends the turn here rather than at the next wait.
                if (PlayDeathAnimation(screen, death.m_unit) == "quit")
                    return "quit";
                // Comes after the animation, because it takes the figure down and ends the entry's
                // alive state.
                OnUnitDied(death.m_unit);
            }
        }
    }
    // The tests short-circuit: a quit during one kind of banner skips the kinds after it.
    if (!ShowStatusChangeMessages(screen) || !ShowItemGainMessages(screen) || !ShowLevelUpMessages(screen))
        return "quit";
    // Emptied once everything is shown, so that the next settling does not play the same deaths
    // again.
    ClearMessageStock();
    RefreshAllConditionIcons();
    return EndTestWord();
}

// Menus go off for the banner and stay off afterwards; RunPlayerCommands turns them on again once
// the player may give a command.
std::string YFQmBattleState::ShowPhaseBanner(YFQmBattleScreenState* screen) {
    screen->SetWindowMenusEnabled(false);
    screen->CloseCompactStatus();
    return SwitchAndWait(*this, screen, kSubStatePhase, -1, -1, -1) ? "" : "quit";
}

// Checks that the battle and its screen are in place, finds the commander whose turn it is, and
// then lets either the computer or the player act for the group. "" means the caller can go on
// with the next turn.
std::string YFQmBattleState::RunOneTurn() {
    if (!m_running) {
        yf::platform::ShowMessageBox(Sjis("YFQmBattleState : 戦闘が初期化されていません！！"));
        return "error";
    }
    if (m_battleScreenStateId == 0) {
        yf::platform::ShowMessageBox(Sjis("YFQmBattleState : BattleWindowが初期化されていません！！"));
        return "error";
    }
    YFWindowManager& windows = GetWindowManager();
    YFQmBattleScreenState* screen = FindBattleScreenState();
    // The remembered screen must also be the current state window and carry the recorded id;
    // otherwise the turn would drive a screen that is not the one in front.
    if (!screen || windows.m_pStateWindow != screen || screen->m_nId != m_battleScreenStateId) {
        yf::platform::ShowMessageBox(Sjis("YFQmBattleState : 戦闘が初期化されていません！！"));
        return "error";
    }
    YFQmBattleField* field = BattleField();
    if (YF3DEngine* engine = Get3DEngine())
        engine->EnableGrid(false);
    // Drops what an earlier turn left in the stock before the search for a commander, whose events
    // are settled just below.
    ClearMessageStock();
    int32_t commander = field->NextActingCommander();
    if (std::string word = SettleEvents(screen, true); !word.empty())
        return word;
    for (int i = 0; i < 2; ++i)
        if (ShowPhaseBanner(screen) == "quit")
            return "quit";
    // Repeats the search until a commander is ready. The phase banner runs as soon as one is
    // found, or on every sixth pass without one: if the commander turns up on pass 8, banners run
    // on passes 6 and 8. The loop is skipped when the first search already found one.
    for (int32_t passes = 0; commander == -1;) {
        ClearMessageStock();
        commander = field->NextActingCommander();
        // Drained here, ahead of the window refresh, which is why SettleEvents is told not to
        // drain again.
        DrainBattleEvents();
        screen->RefreshStatusWindows(true);
        if (std::string word = SettleEvents(screen, false); !word.empty())
            return word;
        if (++passes > 5 || commander != -1) {
            passes = 0;
            screen->UpdatePhaseWindow(commander);
            if (ShowPhaseBanner(screen) == "quit")
                return "quit";
        }
    }
    // Needed for the case where the first search succeeded and the loop, with its own update, did
    // not run.
    screen->UpdatePhaseWindow(commander);
    if (std::string word = EndTestWord(); !word.empty())
        return word;
    if (field->IsGroupDone(commander))
        return "";

    // A unit that a computer action left without acting (a move followed by nothing) counts as
    // done, so that the same unit is not picked again and again.
    const auto runComputer = [&](int32_t unit, const std::string& action) -> std::string {
        // Results such as "attacked" are swallowed and replaced by the end test's word, so callers
        // can treat any non-empty result as the end of the turn.
        std::string word = RunComputerAction(screen, unit, action);
        if (IsEnd(word))
            return word;
        if (!field->HasActed(unit))
            field->MarkMovedAndActed(unit);
        return EndTestWord();
    };

    if (!field->IsAlly(commander)) {
        for (int32_t unit; (unit = field->PickNextActingUnit()) != -1;) {
            const std::string action = ActionWord(field->ChooseComputerAction(unit), false);
            if (!action.empty()) {
                if (std::string word = runComputer(unit, action); !word.empty())
                    return word;
            } else if (!field->HasActed(unit)) {
                // No action was chosen, so the unit is marked as done; otherwise it would still
                // count as not having acted at the next pick.
                field->MarkMovedAndActed(unit);
            }
            if (field->IsGroupDone(commander))
                return "";
        }
        return EndTestWord();
    }

    // Stays set while the group acts and returns to -1 when the turn ends with ""; a turn ending
    // in another word leaves it set.
    m_actingAllyCommander = commander;
    // Units of the group that the player does not control act first. If that finishes the group,
    // the player gets no commands and the turn is not counted in m_playerTurnsTaken.
    for (int32_t unit; (unit = field->FindUncontrolledUnit()) != -1;)
        if (std::string word = runComputer(unit, ActionWord(field->ChooseComputerAction(unit), true));
            !word.empty())
            return word;
    if (field->IsGroupDone(commander)) {
        m_actingAllyCommander = -1;
        return "";
    }
    // Set before the refresh here and reset before the refresh below, so that the status windows
    // are redrawn with the current value.
    screen->m_nActingCommander = commander;
    screen->RefreshStatusWindows(true);
    if (YFQmStatWindow* stat = screen->GetStatWindow(commander)) {
        stat->BringToFront();
        stat->ShowChild();
    }
    ++m_playerTurnsTaken;
    const std::string result = RunPlayerCommands(screen, commander);
    // Leaves at once, without hiding the child window or resetting the acting commander.
    if (result == "quit" || result == "title")
        return result;
    if (YFQmStatWindow* stat = screen->GetStatWindow(commander))
        stat->HideChild();
    screen->m_nActingCommander = -1;
    screen->RefreshStatusWindows(true);
    if (result == "win" || result == "lose")
        return result;
    // Commands 5 and 10 finish the group without an action's own end test, so it is made here.
    if (std::string word = EndTestWord(); !word.empty())
        return word;
    m_actingAllyCommander = -1;
    return "";
}

// Loops over the commands the unit operation sub-state posts until the group has acted, the player
// ends the group's turn, or a word ends the battle or the program. Returns "" when the group is
// finished.
std::string YFQmBattleState::RunPlayerCommands(YFQmBattleScreenState* screen, int32_t commander) {
    YFQmBattleField* field = BattleField();
    screen->FocusUnit(commander);
    if (!WaitSeconds(screen, screen->GetRemainingTransitionTime(), kMessages))
        return "quit";
    if (!field->HasActed(commander))
        screen->ShowIndicator(commander);
    for (;;) {
        screen->SwitchSubState(kSubStateUnitOperation, commander, -1, -1);
        screen->SetWindowMenusEnabled(true);
        if (!WaitForCommand(screen, kMessages))
            return "quit";
        // Copied before anything else runs: sub-states opened by an action post their own commands
        // into the same fields, as the cell selection in RunPlayerMove does.
        const int32_t code = screen->m_nCommandCode;
        const int32_t unit = screen->m_commandArgs[0];
        const int32_t second = screen->m_commandArgs[1];
        std::string action;
        bool acted = false;
        switch (code) {
        case 1:
            // A move, finished or cancelled, does not end the unit's turn; the loop returns to the
            // unit operation.
            if (unit >= 0 && RunPlayerMove(screen, unit) == "quit")
                return "quit";
            continue;
        case 2:
        case 3:
            action = RunPlayerAttack(screen, unit, code == 3);
            acted = true;
            break;
        case 4: {
            if (unit < 0)
                continue;
            const YFQmUnitGroup* group = FindUnitGroup(commander);
            // Switches between leader and first member. With leader 4 and members {9, -1}, a
            // command from 4 focuses 9 and one from 9 focuses 4; a leader without that member
            // keeps the focus.
            const int32_t next =
                unit == commander && group && group->m_members[0] >= 0 ? group->m_members[0] : commander;
            screen->FocusUnit(next);
            if (!WaitSeconds(screen, screen->GetRemainingTransitionTime(), kMessages))
                return "quit";
            screen->ShowIndicator(next);
            continue;
        }
        case 5:
            // Ends the action of this one unit; the turn goes on while another unit of the group
            // can still act.
            if (unit >= 0)
                field->MarkActed(unit);
            if (IsGroupActed(commander))
                return "";
            continue;
        case 6:
        case 7:
        case 8:
            // The second argument is the technique, spell or item number, depending on the code; a
            // negative one means no choice, and the command is dropped.
            if (unit < 0 || second < 0)
                continue;
            action = code == 6   ? RunPlayerSpecial(screen, unit, second)
                     : code == 7 ? RunPlayerMagic(screen, unit, second)
                                 : RunPlayerItem(screen, unit, second);
            acted = true;
            break;
        case 9:
            if (unit >= 0 && ShowCommanderStatus(screen, unit, commander) == "quit")
                return "quit";
            continue;
        case 10:
            if (unit >= 0) {
                // Ends the turn for the unit and for the members it leads, whatever they had left
                // to do. A unit that leads no group is marked alone.
                field->MarkMovedAndActed(unit);
                if (const YFQmUnitGroup* group = FindUnitGroup(unit))
                    for (int32_t member : group->m_members)
                        if (member >= 0)
                            field->MarkMovedAndActed(member);
            }
            return "";
        case 15:
            return "title";
        default:
            continue;
        }
        if (!acted)
            continue;
        if (IsEnd(action))
            return action;
        screen->FocusUnit(-1);
        // After a cancelled action that left its unit unacted this is false, and the player is
        // asked for a command again.
        if (IsGroupActed(commander))
            return "";
    }
}

std::string YFQmBattleState::MoveAlongPath(YFQmBattleScreenState* screen, int32_t unit, int32_t x,
                                           int32_t y) {
    YFQmBattleField* field = BattleField();
    if (YFQmBattleMapGrid* grid = MapGrid())
        grid->ClearRangeMarks();
    field->ComputeMoveRange(unit);
    field->MarkMoveRange(unit);
    int steps[kPathSize] = {};
    field->GetMovePath(unit, x, y, steps);
    // Clamped to 19 so that the reads below stay inside the array.
    const int32_t count = std::clamp(steps[0], 0, kPathSize - 1);
    std::vector<int32_t> path;
    // The steps are taken from the last element down to element 1, so the screen gets them in
    // reverse order: {3, 6, 6, 8} becomes 8, 6, 6. A value other than 2, 4, 6 or 8 ends the path.
    for (int32_t i = count; i >= 1; --i) {
        const int32_t step = steps[i];
        if (step != 2 && step != 4 && step != 6 && step != 8)
            break;
        path.push_back(step);
    }
    // No path to another cell is no move: the unit would otherwise jump there.
    if (path.empty() && (x != field->GetParam(unit, 26) || y != field->GetParam(unit, 27)))
        return "";
    // Handed over through the screen before the switch, so that it is in place when the move
    // sub-state begins.
    screen->m_movePath = path;
    if (!SwitchAndWait(*this, screen, kSubStateMoveAction, unit, field->GetMoveClass(unit), -1))
        return "quit";
    // The unit info entry and the battle field each keep the position, so both are changed
    // together, and after the animation: a quit during it leaves the unit on its old cell.
    SetUnitCell(unit, x, y);
    field->MoveUnit(unit, x, y);
    screen->UpdateRadar();
    return "moved";
}

std::string YFQmBattleState::RunPlayerMove(YFQmBattleScreenState* screen, int32_t unit) {
    YFQmBattleField* field = BattleField();
    screen->SetWindowMenusEnabled(false);
    screen->CloseCompactStatus();
    if (YFQmBattleMapGrid* grid = MapGrid())
        grid->ClearRangeMarks();
    field->ComputeMoveRange(unit);
    field->MarkMoveRange(unit);
    if (!SwitchAndWait(*this, screen, kSubStatePositionSelect, unit, -1, -1))
        return "quit";
    // Command 11 confirms a cell, held in the first two arguments; any other command abandons the
    // move.
    if (screen->m_nCommandCode != 11)
        return "canncel";
    const std::string moved = MoveAlongPath(screen, unit, screen->m_commandArgs[0], screen->m_commandArgs[1]);
    if (moved != "moved")
        return moved.empty() ? "canncel" : moved;
    // Moving does not use up the action, so a unit that can still act gets its indicator back.
    if (!field->HasActed(unit))
        screen->ShowIndicator(unit);
    return "moved";
}

// Carries out one choice for a unit. It may return "" with the unit still not acted; RunOneTurn
// then marks it as done.
std::string YFQmBattleState::RunComputerAction(YFQmBattleScreenState* screen, int32_t unit,
                                               const std::string& action) {
    YFQmBattleField* field = BattleField();
    if (field->HasActed(unit))
        return "";
    screen->FocusUnit(unit);
    if (!WaitSeconds(screen, screen->GetRemainingTransitionTime(), kMessages))
        return "quit";
    std::string word = action;
    if (word == "move") {
        int x = 0, y = 0;
        if (!field->HasMoved(unit) && field->ChooseComputerMoveTarget(unit, &x, &y))
            if (MoveAlongPath(screen, unit, x, y) == "quit")
                return "quit";
        // The rules are asked again from the new position, also when no move took place. A second
        // "move" ends the action, so a unit moves at most once per call.
        word = ActionWord(field->ChooseComputerAction(unit), false);
        if (word == "move")
            return "";
    }
    if (word == "attack")
        return RunComputerAttack(screen, unit);
    if (word == "defence") {
        field->MarkActed(unit);
        return "";
    }
    if (word == "magic")
        return RunComputerMagic(screen, unit);
    if (word == "special")
        return RunComputerSpecial(screen, unit);
    return "";
}

std::string YFQmBattleState::ShowCommanderStatus(YFQmBattleScreenState* screen, int32_t unit,
                                                 int32_t commander) {
    return SwitchAndWait(*this, screen, kSubStateCommanderStatus, unit, commander, -1) ? "" : "quit";
}
