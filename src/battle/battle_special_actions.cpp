// Special techniques: the player's special command and the computer's "special". The technique's
// number gives its shape class (one unit, a cell and its area, or everything around the user);
// the cast and its animation are those of the spells, played as a technique.
#include <cstdio>

#include "battle/battle_action_steps.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "game/data/special_table.h"
#include "game/rules/battle_field.h"
#include "game/rules/battle_map_grid.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;
namespace act = yf::battle_action;

namespace {

// Length of the arrays handed to ListSpecials. The call passes no separate length, so the array
// must hold as many entries as it can write.
constexpr int32_t kListSize = 32;

std::string Word(const act::ShapeInfo& shape) {
    return Sjis(shape.logWord ? shape.logWord : "？");
}

// The targets of a technique whose shape class is known; "" to go on, else the action's result.
// The computer passes its chosen cell and has no confirmations but the "no target" notice.
struct SpecialChoice {
    // Left empty with an "" result, it tells RunTechnique to stop without a cast.
    std::vector<int32_t> targets;
    // The cell the effect area is marked from; it goes on to CastAndFinish together with the
    // targets.
    int32_t cellX = 0, cellY = 0;
};

} // namespace

namespace {

using namespace yf::battle_action;

// Each selection kind fills the targets and the cell in its own way. The single-unit case logs and
// returns by itself, while the cell and around cases share the empty check and the log line at the
// end. A non-empty result is handed straight up to the caller. On each way that leads to a cast,
// the aim range has been cleared and the effect area marked instead.
std::string ChooseSpecialTargets(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t unit,
                                 const YFQmSpecialInfo& technique, int32_t shapeClass, bool computer,
                                 int32_t chosenX, int32_t chosenY, SpecialChoice* out) {
    YFQmBattleField* field = state.BattleField();
    YFQmBattleMapGrid* grid = state.MapGrid();
    const int32_t number = technique.m_number;
    const ShapeInfo shape = SpecialShape(shapeClass);
    // Result when the target's cell can't be read: the player's action is cancelled, while the
    // computer's ends with no targets.
    const std::string acted = computer ? "" : "cancel";
    char line[300];
    switch (shape.selection) {
    case Selection::kUnit: {
        int32_t target = -1;
        if (computer) {
            target = grid->GetUnitAt(chosenX, chosenY);
            // Unit numbers run from 0 to 39, so an empty or bad cell is caught here. The
            // computer's unit is marked as acted and nothing is cast.
            if (target < 0 || target > 39) {
                char text[200];
                std::snprintf(text, sizeof(text),
                              Sjis("特殊技対象に異常なユニットが選ばれました。no=%d (%d,%d)").c_str(), target,
                              chosenX, chosenY);
                BadUnitBox(text);
                field->MarkActed(unit);
                return "";
            }
        } else {
            // Unlike the other cases, no range is marked here first; RunTechnique has marked the
            // aim range beforehand if the technique's flag is set.
            ShowArea(screen);
            if (std::string w =
                    ConfirmUnit(state, screen, CollectFlagged(), unit, shape.confirmMode, &target);
                !w.empty())
                return w;
            if (target < 0 || target > 39) {
                BadUnitBox(Sjis("異常なユニットが選ばれました。"));
                return "cancel";
            }
        }
        if (state.GetUnitCell(target, &out->cellX, &out->cellY) != 1)
            return acted;
        // Exactly one target, even if the area marked below covers more units.
        out->targets = {target};
        std::snprintf(line, sizeof(line), Sjis("特殊技 %s　%d→%d %s ").c_str(), Word(shape).c_str(), unit,
                      target, technique.m_name);
        WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        field->MarkSpecialArea(unit, number, out->cellX, out->cellY);
        return "";
    }
    case Selection::kCell: {
        grid->ClearRangeMarks();
        // Marks are used twice: first the aim range, within which the cell is chosen, then the
        // effect area around that cell, from which the targets are collected.
        field->MarkSpecialAimRange(unit, number);
        ShowArea(screen);
        if (computer) {
            out->cellX = chosenX;
            out->cellY = chosenY;
            // The computer's cell is checked against the 32 by 32 map before it is used for
            // marking. A cell such as (32, 0) uses up the unit's action without a cast.
            if (chosenX < 0 || chosenX > 31 || chosenY < 0 || chosenY > 31) {
                field->MarkActed(unit);
                return "";
            }
        } else if (std::string w = ChooseCell(state, screen, unit, number, 0, &out->cellX, &out->cellY);
                   !w.empty()) {
            return w;
        }
        grid->ClearRangeMarks();
        field->MarkSpecialArea(unit, number, out->cellX, out->cellY);
        out->targets = CollectFlagged(); // scan order, unlike the spells
        break;
    }
    case Selection::kAround: {
        // Nothing is aimed here: the centre comes from the user's own params 26 and 27, and the
        // chosen cell of the computer is ignored.
        out->cellX = field->GetParam(unit, 26);
        out->cellY = field->GetParam(unit, 27);
        grid->ClearRangeMarks();
        field->MarkSpecialArea(unit, number, out->cellX, out->cellY);
        ShowArea(screen);
        out->targets = CollectFlagged();
        if (!out->targets.empty() && !computer) {
            // The unit picked in the confirmation doesn't matter, as the whole list is hit; only a
            // non-empty answer stops the action. An empty list skips the question and goes to the
            // "no target" notice below.
            int32_t ignored = -1;
            if (std::string w = ConfirmUnit(state, screen, out->targets, unit, shape.confirmMode, &ignored);
                !w.empty())
                return w;
        }
        break;
    }
    default:
        return "";
    }
    if (out->targets.empty()) {
        const std::string w = NoTarget(state, screen, unit);
        // "quit" is passed on for both sides. Otherwise the player gets the notice's own result,
        // while the computer's unit is marked as acted, so its action is spent.
        if (w == "quit" || !computer)
            return w;
        field->MarkActed(unit);
        return "";
    }
    std::snprintf(line, sizeof(line), Sjis("特殊技　%s　%d→%s　%s").c_str(), Word(shape).c_str(), unit,
                  NumberList(out->targets).c_str(), technique.m_name);
    WriteActionLog(screen, line);
    grid->ClearRangeMarks();
    field->MarkSpecialArea(unit, number, out->cellX, out->cellY);
    return "";
}

// Runs the technique once its targets are chosen; "" from the choice without targets means the
// action ended there.
std::string RunTechnique(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t unit,
                         const YFQmSpecialInfo& technique, bool computer, int32_t x, int32_t y) {
    YFQmBattleField* field = state.BattleField();
    YFQmBattleMapGrid* grid = state.MapGrid();
    if (technique.m_flag) {
        grid->ClearRangeMarks();
        field->MarkSpecialAimRange(unit, technique.m_number);
    }
    const int32_t shapeClass = act::SpecialShapeClass(technique.m_number);
    // A number without a shape class cancels the action, while a class that selects nothing ends
    // it with "".
    if (shapeClass < 0)
        return "cancel";
    if (act::SpecialShape(shapeClass).selection == act::Selection::kNone)
        return "";
    SpecialChoice choice;
    // Covers both ways of stopping: w holds the reason, or is "" when the choice ended the action
    // without targets.
    if (std::string w =
            ChooseSpecialTargets(state, screen, unit, technique, shapeClass, computer, x, y, &choice);
        !w.empty() || choice.targets.empty())
        return w;
    // The technique's name is passed only for the computer; the player's cast gets an empty
    // string.
    return state.CastAndFinish(screen, unit, technique.m_number, choice.targets, choice.cellX, choice.cellY,
                               true, computer ? std::string(technique.m_name) : std::string());
}

} // namespace

std::string YFQmBattleState::RunPlayerSpecial(YFQmBattleScreenState* screen, int32_t unit, int32_t index) {
    act::Freeze(screen);
    YFQmBattleField* field = BattleField();
    if (!field || !MapGrid())
        return "";
    const int mp = field->GetParam(unit, 3);
    YFQmSpecialInfo list[kListSize] = {};
    const int count = field->ListSpecials(list, unit);
    // The index counts within the unit's own list as ListSpecials returns it, so the list is built
    // again here and an index outside it does nothing.
    if (index < 0 || index >= count)
        return "";
    // A cost equal to the MP is enough: with 5 MP a cost of 5 goes through and a cost of 6 brings
    // the notice. RunTechnique does no such check itself.
    if (mp < list[index].m_cost)
        return act::Notice(*this, screen, "ＭＰが足りません");
    return RunTechnique(*this, screen, unit, list[index], false, 0, 0);
}

std::string YFQmBattleState::RunComputerSpecial(YFQmBattleScreenState* screen, int32_t unit) {
    act::Freeze(screen);
    YFQmBattleField* field = BattleField();
    if (!field || !MapGrid())
        return "";
    YFQmSpecialInfo list[kListSize] = {};
    if (field->ListSpecials(list, unit) <= 0)
        return "";
    // The computer uses the first technique listed; ChooseComputerSpecial supplies only the cell,
    // and if it finds none the action ends here.
    const YFQmSpecialInfo& technique = list[0];
    int32_t x = 0, y = 0;
    if (!field->ChooseComputerSpecial(unit, &x, &y))
        return "";
    return RunTechnique(*this, screen, unit, technique, true, x, y);
}
