/*
 * Turns map marks and player input into results an action can branch on. The shape tables say how
 * targets are picked; the choice functions switch the screen to a selection sub-state, block in
 * WaitForCommand, then read the posted command and its arguments from the screen. Their result is
 * a word: empty to go on, "cancel" to give the choice up, "quit" when the wait failed. The map
 * grid must already be marked when ShowArea and CollectFlagged read it.
 */
#include "battle/battle_action_steps.h"

#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "game/rules/battle_map_grid.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/text_log_window.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "runtime/run_log.h"

using yf::platform::Sjis;

namespace yf::battle_action {

namespace {
constexpr int32_t kMessages = 100;
} // namespace

// Shape 1 with area 2 becomes 101, so a cell is chosen instead of a unit; with area 0 it stays 1.
// Shape 3 stays 3 whatever its area.
int32_t EffectiveSpellShape(int32_t shape, int32_t area) {
    if (area > 0 && (shape == 0 || shape == 1))
        return shape + 100;
    return shape;
}

// Expects a shape that went through EffectiveSpellShape. Given the raw shape 0 of a spell with an
// area, it would ask for a single unit instead of a cell.
ShapeInfo SpellShape(int32_t shape) {
    switch (shape) {
    case 0:
        return {Selection::kUnit, 1, "１敵"};
    case 1:
        return {Selection::kUnit, 1, "１味方"};
    case 6:
        return {Selection::kUnit, 1, "範囲味方１"};
    case 100:
        return {Selection::kCell, 1, "範囲敵"};
    case 101:
        return {Selection::kCell, 1, "範囲味方"};
    case 2:
        return {Selection::kCell, 1, "一直線"};
    case 3:
        return {Selection::kAround, 2, "周辺"};
    case 4:
    case 5:
        return {Selection::kAtOnce, -1, nullptr};
    default:
        return {};
    }
}

// The result is a key for SpecialShape, not a selection: technique 16 gives class 1, which selects
// a unit with confirmation mode 3, while technique 2 gives class 100, which selects a cell.
int32_t SpecialShapeClass(int32_t technique) {
    switch (technique) {
    case 1:
    case 10:
    case 12:
    case 25:
        return 0;
    case 16:
        return 1;
    case 4:
    case 11:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 29:
        return 2;
    case 2:
    case 5:
    case 27:
    case 28:
        return 100;
    case 3:
    case 6:
    case 7:
    case 13:
    case 14:
    case 26:
        return 3;
    case 18:
        return 4;
    case 9:
    case 17:
        return 5;
    case 8:
        return 7;
    case 15:
        return 8;
    default:
        return -1;
    }
}

// Not interchangeable with SpellShape: class 4 here is chosen around the user with mode 4, while
// spell shape 4 takes effect at once without confirmation.
ShapeInfo SpecialShape(int32_t shapeClass) {
    switch (shapeClass) {
    case 0:
        return {Selection::kUnit, 3, "１敵"};
    case 1:
        return {Selection::kUnit, 3, "１味方"};
    case 6:
        return {Selection::kUnit, 3, "範囲味方１"};
    case 2:
        return {Selection::kCell, 0, "一直線"};
    case 100:
        return {Selection::kCell, 0, "範囲敵"};
    case 101:
        return {Selection::kCell, 0, "範囲味方"};
    case 3:
        return {Selection::kAround, 4, "自分周辺"};
    case 4:
        return {Selection::kAround, 4, "全味方"};
    case 5:
        return {Selection::kAround, 4, "全敵"};
    case 7:
        return {Selection::kAround, 5, nullptr};
    case 8:
        return {Selection::kAround, 4, "全敵味方"};
    default:
        return {};
    }
}

void Freeze(YFQmBattleScreenState* screen) {
    screen->SetWindowMenusEnabled(false);
    screen->CloseCompactStatus();
}

void ShowArea(YFQmBattleScreenState* screen) {
    // Cleared before the grid test, so marks of an earlier choice vanish even when there is no
    // grid.
    screen->m_areaMarks.fill(0);
    const YFQmBattleMapGrid* grid = YFQmBattleState::Instance().MapGrid();
    if (!grid)
        return;
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 32; ++y)
            if (grid->GetRangeMark(x, y) > 0)
                screen->SetAreaMark(x, y, 1);
}

std::vector<int32_t> CollectFlagged() {
    std::vector<int32_t> units;
    const YFQmBattleMapGrid* grid = YFQmBattleState::Instance().MapGrid();
    if (!grid)
        return units;
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 32; ++y) {
            const int32_t unit = grid->GetUnitAt(x, y);
            // The range test stands before GetUnitFlag, so a negative number or one above 35 is
            // never used to look up a flag.
            if (unit < 0 || unit > 35 || grid->GetUnitFlag(unit) == 0)
                continue;
            // The same unit may turn up on several cells; only its first place in the scan counts,
            // which keeps the order stable for the candidate list.
            bool seen = false;
            for (int32_t u : units)
                seen = seen || u == unit;
            if (!seen)
                units.push_back(unit);
        }
    return units;
}

std::string ConfirmUnit(YFQmBattleState& state, YFQmBattleScreenState* screen,
                        const std::vector<int32_t>& candidates, int32_t actor, int32_t mode,
                        int32_t* chosen) {
    // The candidates travel through the screen, not through the switch arguments, so they must be
    // in place before the switch.
    screen->m_candidates = candidates;
    screen->SwitchSubState(kSubStateTargetConfirm, actor, mode, -1);
    if (!state.WaitForCommand(screen, kMessages))
        return "quit";
    // Only command 13 carries a chosen unit. Any other command cancels and leaves the caller's
    // value untouched.
    if (screen->m_nCommandCode != 13)
        return "cancel";
    *chosen = screen->m_commandArgs[0];
    return "";
}

std::string NoTarget(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t actor) {
    // Emptied so that units from an earlier choice are not offered. Whatever command ends the
    // wait, the result is never the empty word.
    screen->m_candidates.clear();
    screen->SwitchSubState(kSubStateTargetConfirm, actor, 7, -1);
    return state.WaitForCommand(screen, kMessages) ? "cancel" : "quit";
}

std::string ChooseCell(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t actor, int32_t id,
                       int32_t mode, int32_t* x, int32_t* y) {
    screen->SwitchSubState(kSubStateTargetSelect, actor, id, mode);
    if (!state.WaitForCommand(screen, kMessages))
        return "quit";
    *x = screen->m_commandArgs[0];
    *y = screen->m_commandArgs[1];
    // The outputs are already written here, so after "cancel" they may hold a cell off the 32 by
    // 32 map; use them only when the result is empty.
    if (screen->m_nCommandCode != 11 || *x < 0 || *x > 31 || *y < 0 || *y > 31)
        return "cancel";
    return "";
}

std::string Notice(YFQmBattleState& state, YFQmBattleScreenState* screen, const char* utf8Text) {
    const YFMessageBox* box = YFMessageBox::Open(YFMessageBox::At(200.0f, 280.0f, 400.0f, 40.0f, 56, 12),
                                                 {Sjis(utf8Text)}, YFMessageBox::kKindNoButton);
    // The id is kept instead of the pointer because the window may be gone after the wait; it is
    // looked up again before closing.
    const int32_t id = box ? box->m_nId : 0;
    if (yf::IsRunLogOpen())
        yf::WriteRunLog(std::string("battle notice ") + utf8Text);
    if (!state.WaitSeconds(screen, 1.0f, kMessages))
        return "quit";
    if (YFGuiWindow* window = id != 0 ? GetWindowManager().FindWindow(id) : nullptr)
        window->Close();
    return "cancel";
}

void BadUnitBox(const std::string& sjisText) {
    YFMessageBox::Open(YFMessageBox::Centred(400.0f, 300.0f), {sjisText}, YFMessageBox::kKindOk);
    if (yf::IsRunLogOpen())
        yf::WriteRunLog("battle box " + yf::platform::SjisToUtf8(sjisText));
}

void WriteActionLog(YFQmBattleScreenState* screen, const std::string& sjisLine) {
    // The line goes in as an argument of "%s", so a percent sign in it is not read as a format.
    // Without a screen or log window only the run log gets it.
    if (screen && screen->m_nLogWindowId != 0)
        LogWindowPrintf(screen->m_nLogWindowId, "%s", sjisLine.c_str());
    if (yf::IsRunLogOpen())
        yf::WriteRunLog("battle log " + yf::platform::SjisToUtf8(sjisLine));
}

// The last number is followed by a space too: units 3 and 12 give "3 12 ", and an empty list gives
// an empty text.
std::string NumberList(const std::vector<int32_t>& units) {
    std::string text;
    for (int32_t unit : units)
        text += std::to_string(unit) + " ";
    return text;
}

} // namespace yf::battle_action
