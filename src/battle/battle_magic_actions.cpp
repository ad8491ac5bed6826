// Magic and items: the player's magic and item commands and the computer's "magic": the spell's
// shape decides how its targets are chosen (a unit, a cell and its area, everything around the
// caster, or none), then the log line, the cast, the magic animation, deaths, banners and the
// end test. Techniques share the cast and its animation (battle_special_actions.cpp).
#include <algorithm>
#include <cstdio>

#include "battle/battle_action_steps.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "game/data/magic_table.h"
#include "game/rules/battle_field.h"
#include "game/rules/battle_map_grid.h"
#include "gui/sprites/font.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;
namespace act = yf::battle_action;

namespace {

constexpr int32_t kMessages = 100;
constexpr int32_t kSpellSlots = 10;

std::string Word(const act::ShapeInfo& shape) {
    return Sjis(shape.logWord ? shape.logWord : "？");
}

// The computer's casting banner; it closes itself after a second.
void ShowCastingBanner(YFQmBattleState& state, int32_t unit, const std::string& castingName) {
    char name[64] = {};
    state.BattleField()->GetUnitName(unit, name);
    char text[500];
    std::snprintf(text, sizeof(text), Sjis("%sが%sを唱えました").c_str(), name, castingName.c_str());
    YFMessageBox* box = YFMessageBox::Open(YFMessageBox::At(150.0f, 280.0f, 500.0f, 40.0f, 56, 12), {text},
                                           YFMessageBox::kKindNoButton);
    if (!box)
        return;
    YFTextMetrics metrics;
    metrics.m_nFontId = GetWindowManager().m_nDefaultFontId;
    metrics.SetCharSize(16.0f);
    box->AddSpacedTextPart(state.GetUnitLabel(unit), 16.0f, 12.0f, metrics, 0.5f, 0xFFFFFFFF, 0.0f);
    box->SetAutoClose(1.0f);
}

} // namespace

// Plays one animation in the magic sub-state and waits for it. The switch carries just the actor
// and the target, so effect number, damage, death flag and kind go through screen fields and must
// be set before it. A "quit" result means the wait was broken off, and the caller must then leave
// the screen alone.
std::string YFQmBattleState::PlayMagicAnimation(YFQmBattleScreenState* screen, int32_t actor, int32_t target,
                                                int32_t effect, int32_t damage, bool targetDead,
                                                bool special) {
    act::Freeze(screen);
    screen->m_nEffectNumber = effect;
    screen->m_nEffectDamage = damage;
    screen->m_bEffectTargetDead = targetDead ? 1 : 0;
    screen->m_bEffectIsSpecial = special ? 1 : 0;
    screen->SwitchSubState(kSubStateMagicAnim, actor, target, 0);
    return WaitForCommand(screen, kMessages) ? "" : "quit";
}

// The common end of the player's and the computer's spells. The rules apply the cast first and the
// screen shows it afterwards, so the targets must be final before this is called. An empty target
// list still casts, but without banner or animation; an empty casting name leaves out just the
// banner.
std::string YFQmBattleState::CastAndFinish(YFQmBattleScreenState* screen, int32_t unit, int32_t number,
                                           const std::vector<int32_t>& targets, int32_t cellX, int32_t cellY,
                                           bool special, const std::string& castingName) {
    YFQmBattleField* field = BattleField();
    // Emptied before the cast, so that messages left from earlier do not mix with this one's.
    ClearMessageStock();
    if (special)
        field->UseSpecial(unit, number);
    else
        field->CastSpell(unit, number);
    DrainBattleEvents();
    std::vector<int32_t> marked = targets;
    marked.push_back(unit);
    screen->MarkUnits(marked);
    if (!WaitCameraSettle(screen))
        return "quit";
    if (!targets.empty()) {
        screen->m_effectTargets = targets;
        screen->m_nEffectCellX = cellX;
        screen->m_nEffectCellY = cellY;
        if (!castingName.empty())
            ShowCastingBanner(*this, unit, castingName);
        // A quit during the animation has closed the window: nothing after it may touch the
        // screen or the figures.
        if (PlayMagicAnimation(screen, unit, targets.front(), number, 1, false, special) == "quit")
            return "quit";
    }
    return FinishAction(screen, targets, "");
}

// Checks the spell, lets the player pick targets according to its shape, and passes them to
// CastAndFinish. A non-empty word from a selection step is handed up unchanged, and at that point
// nothing has been cast or logged.
std::string YFQmBattleState::RunPlayerMagic(YFQmBattleScreenState* screen, int32_t unit, int32_t spellIndex) {
    act::Freeze(screen);
    YFQmBattleField* field = BattleField();
    YFQmBattleMapGrid* grid = MapGrid();
    if (!field || !grid)
        return "";
    const int mp = field->GetParam(unit, 3);
    YFQmMagicInfo spells[kSpellSlots + 1] = {};
    const int count = field->GetUnitSpells(spells, unit);
    if (spellIndex < 0 || spellIndex >= count)
        return "";
    const YFQmMagicInfo& spell = spells[spellIndex];
    // Having exactly the cost is enough. The test comes before any marking, so a refusal leaves
    // the map's marks alone.
    if (mp < spell.m_cost)
        return act::Notice(*this, screen, "ＭＰが足りません");
    const int32_t number = spell.m_number;
    grid->ClearRangeMarks();
    field->MarkSpellAimRange(unit, number);
    const act::ShapeInfo shape = act::SpellShape(act::EffectiveSpellShape(spell.m_shape, spell.m_area));
    std::vector<int32_t> targets;
    int32_t cellX = 0, cellY = 0;
    char line[300];
    switch (shape.selection) {
    case act::Selection::kUnit: {
        act::ShowArea(screen);
        int32_t target = -1;
        // The candidates come from the aim range marked above, so those marks must still stand
        // here.
        if (std::string w =
                act::ConfirmUnit(*this, screen, act::CollectFlagged(), unit, shape.confirmMode, &target);
            !w.empty())
            return w;
        if (target < 0 || target > 39) {
            act::BadUnitBox(Sjis("異常なユニットが選ばれました。"));
            return "cancel";
        }
        // The target's cell is needed for the area marking and for the effect; a unit without one
        // ends the command before the cast.
        if (GetUnitCell(target, &cellX, &cellY) != 1)
            return "cancel";
        targets.push_back(target);
        std::snprintf(line, sizeof(line), Sjis("魔法 %s　%d→%d %s ").c_str(), Word(shape).c_str(), unit,
                      target, spell.m_name);
        act::WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        // CastSpell gets only the caster and the spell number, so this call is the one that tells
        // the rules the chosen cell. Keep it the last marking before the cast.
        field->MarkSpellArea(unit, number, cellX, cellY);
        break;
    }
    case act::Selection::kCell: {
        grid->ClearRangeMarks();
        field->MarkSpellAimRange(unit, number);
        act::ShowArea(screen);
        if (std::string w = act::ChooseCell(*this, screen, unit, number, 1, &cellX, &cellY); !w.empty())
            return w;
        grid->ClearRangeMarks();
        // The aim range gives way to the area around the chosen cell, so the units collected next
        // are those the spell reaches, not those within aiming distance.
        field->MarkSpellArea(unit, number, cellX, cellY);
        targets = act::CollectFlagged();
        // Ascending order also decides whom the animation is aimed at, since CastAndFinish passes
        // the first entry: units 12, 3 and 7 become 3, 7, 12 and it gets 3.
        std::sort(targets.begin(), targets.end());
        if (targets.empty())
            return act::NoTarget(*this, screen, unit);
        std::snprintf(line, sizeof(line), Sjis("魔法　%s　%d→%s　%s").c_str(), Word(shape).c_str(), unit,
                      act::NumberList(targets).c_str(), spell.m_name);
        act::WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        field->MarkSpellArea(unit, number, cellX, cellY);
        break;
    }
    case act::Selection::kAround: {
        // Parameters 26 and 27 supply the effect's cell; the player chooses none for this shape.
        cellX = field->GetParam(unit, 26);
        cellY = field->GetParam(unit, 27);
        act::ShowArea(screen);
        const std::vector<int32_t> candidates = act::CollectFlagged();
        if (candidates.empty())
            return act::NoTarget(*this, screen, unit);
        // The player's pick serves as a yes or no: whichever unit is confirmed, all candidates
        // become targets.
        int32_t ignored = -1;
        if (std::string w = act::ConfirmUnit(*this, screen, candidates, unit, shape.confirmMode, &ignored);
            !w.empty())
            return w;
        targets = candidates;
        std::snprintf(line, sizeof(line), Sjis("魔法　%s　%d→%s　%s").c_str(), Word(shape).c_str(), unit,
                      act::NumberList(targets).c_str(), spell.m_name);
        act::WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        // The cell arguments are plain zeros, as no cell was chosen; cellX and cellY still carry
        // the effect's cell to CastAndFinish.
        field->MarkSpellArea(unit, number, 0, 0);
        break;
    }
    case act::Selection::kAtOnce:
        // Nothing to choose: the target list stays empty, so CastAndFinish casts without an
        // animation.
        break;
    case act::Selection::kNone:
        return "";
    }
    return CastAndFinish(screen, unit, number, targets, cellX, cellY, false, std::string());
}

// Follows the same path as RunPlayerMagic, with the rules choosing spell and target in place of
// the player. No confirmation is asked, and the casting name passed at the end brings up the
// banner when there are targets.
std::string YFQmBattleState::RunComputerMagic(YFQmBattleScreenState* screen, int32_t unit) {
    act::Freeze(screen);
    YFQmBattleField* field = BattleField();
    YFQmBattleMapGrid* grid = MapGrid();
    if (!field || !grid)
        return "";
    YFQmMagicInfo spells[kSpellSlots + 1] = {};
    const int count = field->GetUnitSpells(spells, unit);
    const int index = field->GetComputerSpellChoice();
    if (index < 0 || index >= count)
        return "";
    const YFQmMagicInfo& spell = spells[index];
    const int32_t number = spell.m_number;
    grid->ClearRangeMarks();
    field->MarkSpellAimRange(unit, number);
    const act::ShapeInfo shape = act::SpellShape(act::EffectiveSpellShape(spell.m_shape, spell.m_area));
    std::vector<int32_t> targets;
    int32_t cellX = 0, cellY = 0;
    char line[300];
    // Gives up the spell but still uses up the unit's action; the paths that return an empty word
    // without it leave the unit unmarked.
    const auto actedEmpty = [&]() {
        field->MarkActed(unit);
        return std::string();
    };
    switch (shape.selection) {
    case act::Selection::kUnit: {
        if (!field->ChooseComputerSpellTarget(unit, number, &cellX, &cellY))
            return "";
        const int32_t target = grid->GetUnitAt(cellX, cellY);
        if (target < 0 || target > 39) {
            char text[200];
            std::snprintf(text, sizeof(text),
                          Sjis("魔法対象に異常なユニットが選ばれました。no=%d (%d,%d)").c_str(), target,
                          cellX, cellY);
            act::BadUnitBox(text);
            return actedEmpty();
        }
        targets.push_back(target);
        std::snprintf(line, sizeof(line), Sjis("魔法 %s　%d→%d %s ").c_str(), Word(shape).c_str(), unit,
                      target, spell.m_name);
        act::WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        field->MarkSpellArea(unit, number, cellX, cellY);
        break;
    }
    case act::Selection::kCell: {
        if (!field->ChooseComputerSpellTarget(unit, number, &cellX, &cellY))
            return "";
        // The chosen cell must lie on the 32 by 32 grid before it is used for marking.
        if (cellX < 0 || cellX > 31 || cellY < 0 || cellY > 31)
            return actedEmpty();
        grid->ClearRangeMarks();
        field->MarkSpellArea(unit, number, cellX, cellY);
        targets = act::CollectFlagged();
        std::sort(targets.begin(), targets.end());
        // A quit during the notice must reach the caller as it is; otherwise the notice is over
        // and the unit counts as acted.
        if (targets.empty())
            return act::NoTarget(*this, screen, unit) == "quit" ? "quit" : actedEmpty();
        std::snprintf(line, sizeof(line), Sjis("魔法　%s　%d→%s　%s").c_str(), Word(shape).c_str(), unit,
                      act::NumberList(targets).c_str(), spell.m_name);
        act::WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        field->MarkSpellArea(unit, number, cellX, cellY);
        break;
    }
    case act::Selection::kAround: {
        int32_t x = 0, y = 0;
        // Only success matters here: x and y are not used, and the targets come from the aim range
        // marked above.
        if (!field->ChooseComputerSpellTarget(unit, number, &x, &y))
            return "";
        cellX = field->GetParam(unit, 26);
        cellY = field->GetParam(unit, 27);
        act::ShowArea(screen);
        targets = act::CollectFlagged();
        if (targets.empty())
            return act::NoTarget(*this, screen, unit) == "quit" ? "quit" : actedEmpty();
        std::snprintf(line, sizeof(line), Sjis("魔法　%s　%d→%s　%s").c_str(), Word(shape).c_str(), unit,
                      act::NumberList(targets).c_str(), spell.m_name);
        act::WriteActionLog(screen, line);
        grid->ClearRangeMarks();
        field->MarkSpellArea(unit, number, 0, 0);
        break;
    }
    case act::Selection::kAtOnce:
        break;
    case act::Selection::kNone:
        return "";
    }
    return CastAndFinish(screen, unit, number, targets, cellX, cellY, false, spell.m_name);
}

// An item needs one target unit and does not go through CastAndFinish. UseItem is given the target
// directly, so no area is marked before it; apart from that the order is the same: clear messages,
// apply, drain events, settle the camera, animate, finish.
std::string YFQmBattleState::RunPlayerItem(YFQmBattleScreenState* screen, int32_t unit, int32_t item) {
    act::Freeze(screen);
    YFQmBattleField* field = BattleField();
    YFQmBattleMapGrid* grid = MapGrid();
    if (!field || !grid)
        return "";
    grid->ClearRangeMarks();
    field->MarkItemTargets(unit);
    act::ShowArea(screen);
    int32_t target = -1;
    if (std::string w = act::ConfirmUnit(*this, screen, act::CollectFlagged(), unit, 6, &target); !w.empty())
        return w;
    if (target < 0 || target > 39) {
        act::BadUnitBox(Sjis("異常なユニットが選ばれました。"));
        return "cancel";
    }
    // The cell itself is not used; the lookup only makes sure the target has one.
    int32_t x = 0, y = 0;
    if (GetUnitCell(target, &x, &y) != 1)
        return "cancel";
    char line[200];
    std::snprintf(line, sizeof(line), Sjis("アイテム %d→%d %s ").c_str(), unit, target, Sjis("？").c_str());
    act::WriteActionLog(screen, line);
    grid->ClearRangeMarks();
    ClearMessageStock();
    field->UseItem(unit, item, target);
    DrainBattleEvents();
    screen->MarkUnits({target, unit});
    if (!WaitCameraSettle(screen))
        return "quit";
    // The item number travels as the last argument of the switch, where magic passes 0 and uses
    // the effect fields.
    screen->SwitchSubState(kSubStateItemAnim, unit, target, item);
    if (!WaitForCommand(screen, kMessages))
        return "quit";
    return FinishAction(screen, {target}, "");
}
