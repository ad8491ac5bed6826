#pragma once
// The steps the four battle actions share: freezing the windows, the area and the candidates of
// the range marks, the choice of a unit or a cell, notices and the action's log line; and the
// target shapes of spells and techniques.
#include <cstdint>
#include <string>
#include <vector>

class YFQmBattleScreenState;
class YFQmBattleState;

namespace yf::battle_action {

// How the targets of a spell or technique shape are chosen.
enum class Selection { kNone, kUnit, kCell, kAround, kAtOnce };

struct ShapeInfo {
    Selection selection = Selection::kNone;
    int32_t confirmMode = -1;      // target confirmation mode (cell shapes: the cell selection's)
    const char* logWord = nullptr; // UTF-8; null: "？"
};

// A spell's shape with its area: 0 and 1 with an area become 100 and 101.
int32_t EffectiveSpellShape(int32_t shape, int32_t area);
// The selection of an effective spell shape; kNone for a shape without one (the action ends).
ShapeInfo SpellShape(int32_t effectiveShape);
// The shape class of a technique number, -1 for none (19 and numbers outside 1..29: "cancel").
int32_t SpecialShapeClass(int32_t technique);
ShapeInfo SpecialShape(int32_t shapeClass);

void Freeze(YFQmBattleScreenState* screen);
// Every cell with a range mark above 0 gets area mark 1, the rest 0.
void ShowArea(YFQmBattleScreenState* screen);
// The units 0..35 whose grid flag is set, scanning x outer and y inner, each once.
std::vector<int32_t> CollectFlagged();
// The target confirmation (key 9) over the candidates: "" with the chosen unit, "cancel" or "quit".
std::string ConfirmUnit(YFQmBattleState& state, YFQmBattleScreenState* screen,
                        const std::vector<int32_t>& candidates, int32_t actor, int32_t mode, int32_t* chosen);
// The "no target" confirmation: "cancel" or "quit".
std::string NoTarget(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t actor);
// The cell selection (key 5): "" with a cell inside 0..31, "cancel" or "quit".
std::string ChooseCell(YFQmBattleState& state, YFQmBattleScreenState* screen, int32_t actor, int32_t id,
                       int32_t mode, int32_t* x, int32_t* y);
// The 1-second notice at (200, 280) (UTF-8 text): "cancel" or "quit".
std::string Notice(YFQmBattleState& state, YFQmBattleScreenState* screen, const char* utf8Text);
// A centred 400 x 300 box with "ＯＫ", left open (Shift-JIS text).
void BadUnitBox(const std::string& sjisText);
// The action's log line (Shift-JIS) to the screen's log window and the run log.
void WriteActionLog(YFQmBattleScreenState* screen, const std::string& sjisLine);
// "%d " for each unit.
std::string NumberList(const std::vector<int32_t>& units);

} // namespace yf::battle_action
