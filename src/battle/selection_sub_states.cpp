/*
 * Lets the player point at a map cell, either as the destination of a move or as the target of a
 * spell or technique. In both sub-states Begin builds a mask of allowed cells, Update follows the
 * pointer and redraws the overlay, a click on an allowed cell starts a blinking confirmation, and
 * the menu's answer arrives in OnNotify, which posts the cell as command 11. End takes down the
 * windows, marks and overlay. Both share one program-wide mask, overwritten by each pointer
 * search, and use the battle grid's range marks as working space. The marks that describe the
 * choice must therefore be ready before Begin, which copies them.
 */
#include "battle/selection_sub_states.h"

#include <cmath>

#include "battle/banner_sub_states.h"
#include "battle/battle_character_set.h"
#include "battle/battle_picking.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/indicator_window.h"
#include "engine/model/height_map.h"
#include "engine/root/engine.h"
#include "engine/scene/scene_node.h"
#include "game/rules/battle_field.h"
#include "game/rules/battle_map_grid.h"
#include "gui/windows/popup_menu.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

using yf::platform::Sjis;

namespace {

constexpr float kSearchLimit = 30.0f; // pixels
// Column by column: (2, 3) is 2 * 32 + 3 = 67. A cell outside the grid would give a wrong or
// out-of-range index, so coordinates that may leave it go through InGrid first.
constexpr size_t Cell(int32_t x, int32_t y) {
    return static_cast<size_t>(x * 32 + y);
}
bool InGrid(int32_t x, int32_t y) {
    return x >= 0 && x < 32 && y >= 0 && y < 32;
}

YFLandscape* Landscape() {
    YF3DEngine* engine = Get3DEngine();
    return engine ? engine->m_pLandscape.get() : nullptr;
}

void ShowOverlay(const YFQmCellTable& cells) {
    if (YFLandscape* map = Landscape())
        map->SetSelectedCells(cells.data());
}

void HideOverlay() {
    if (YFLandscape* map = Landscape())
        map->ShowSelection(false);
}

void ShowGrid(bool shown) {
    if (YF3DEngine* engine = Get3DEngine())
        engine->EnableGrid(shown);
}

// A negative unit gives null, so marking or unmarking works as a no-op while no unit is set.
YFCharacterObject* Character(int32_t unit) {
    YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters();
    return characters && unit >= 0 ? characters->GetCharacter(unit) : nullptr;
}

// The unit's figure on its centre cell with selection mark 1.
void StandOnCentre(int32_t unit) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleCharacterSet* characters = state.Characters();
    // The middle of the grid stands in if the call below writes no cell, as its result is not
    // checked.
    int32_t cx = 16, cy = 16;
    state.GetUnitCenterCell(unit, &cx, &cy);
    if (!characters || !characters->GetCharacter(unit))
        return;
    characters->PlaceOnCell(unit, cx, cy);
    characters->GetCharacter(unit)->ShowSelectionMark(1);
}

void Unmark(int32_t unit) {
    if (YFCharacterObject* character = Character(unit))
        character->HideSelectionMark();
}

// An id of 0 means no window. Zeroing it makes a second call harmless and lets MenuAlive answer
// false.
void DestroyWindow(int32_t* id) {
    if (*id != 0)
        GetWindowManager().DestroyWindow(*id);
    *id = 0;
}

// The id alone is not enough, since a menu can be gone from the manager while its id is still
// stored here.
bool MenuAlive(int32_t id) {
    return id != 0 && GetWindowManager().FindWindow(id) != nullptr;
}

// Taken at the click and later subtracted from the time given to Update, so both must run on the
// same clock.
float GuiTime() {
    return GetWindowManager().m_fGuiTime;
}

// The cell under the pointer (-1 -1 for none) in the run log, so that played input can be
// written from a run: the pointer swept over the field names the cells it crossed.
void LogHoverCell(int32_t x, int32_t y) {
    if (yf::IsRunLogOpen())
        yf::WriteRunLog("battle hover cell " + std::to_string(x) + " " + std::to_string(y));
}

} // namespace

// --- the mask ---

YFQmSelectableCellMask& YFQmSelectableCellMask::Instance() {
    static YFQmSelectableCellMask mask;
    return mask;
}

int32_t YFQmSelectableCellMask::CellToScreen(int32_t x, int32_t y, float* sx, float* sy) {
    if (!InGrid(x, y))
        return -4;
    YF3DEngine* engine = Get3DEngine();
    const YFLandscape* map = engine ? engine->m_pLandscape.get() : nullptr;
    if (!engine || !engine->m_pHeightMap || !map || !map->GetMapNode())
        return -1;
    // Cells are 15 units wide and the map's origin lies at the corner between cells 15 and 16; the
    // 7.5 moves to the cell's centre. x 0 gives -232.5 and x 31 gives 232.5, while z runs the
    // other way: y 0 gives 232.5 and y 31 gives -232.5.
    const float wx = static_cast<float>(x - 16) * 15.0f + 7.5f;
    const float wz = static_cast<float>(16 - y) * 15.0f - 7.5f;
    // Where the height map has no answer the cell is projected from height 0 rather than refused.
    float wy = 0.0f;
    if (!engine->m_pHeightMap->GetHeight(wx, wz, wy))
        wy = 0.0f;
    yf::math::Vector3 screen;
    ProjectToScreen(yf::math::Vector3(wx, wy, wz), map->GetMapNode()->m_matWorld, &screen);
    *sx = screen.x;
    *sy = screen.y;
    return 1;
}

int32_t YFQmSelectableCellMask::FindNearestCell(float sx, float sy, int32_t* cellX, int32_t* cellY,
                                                float* distance) const {
    // Compared with squared distances, so this start value is also the reach of the search: a cell
    // 60 pixels across and 80 down gives 10000 and is passed over. The root is taken only once,
    // for the winner. On a tie the first cell in x, then y order stays.
    float best = 9999.0f;
    int32_t bx = -1, by = -1;
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 32; ++y) {
            float px = 0.0f, py = 0.0f;
            if (!m_cells[Cell(x, y)] || CellToScreen(x, y, &px, &py) != 1)
                continue;
            const float d2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
            if (d2 < best) {
                best = d2;
                bx = x;
                by = y;
            }
        }
    if (bx < 0)
        return kResultNotFound;
    *cellX = bx;
    *cellY = by;
    *distance = std::sqrt(best);
    return 1;
}

// Three outcomes matter to the callers. Up to 30 pixels away the cell is returned; at 45 pixels
// the result is true with (-1, -1), which clears the hover; beyond the reach of the search it is
// false with x and y untouched, and Update then keeps the last hover.
bool SearchPointerCell(const YFQmCellTable& mask, int32_t* x, int32_t* y) {
    YFQmSelectableCellMask& shared = YFQmSelectableCellMask::Instance();
    shared.CopyFrom(mask);
    const YFInputDevice& input = GetInputDevice();
    float distance = 0.0f;
    int32_t cx = -1, cy = -1;
    if (shared.FindNearestCell(input.m_fPointerX, input.m_fPointerY, &cx, &cy, &distance) != 1)
        return false;
    if (distance > kSearchLimit)
        cx = cy = -1;
    *x = cx;
    *y = cy;
    return true;
}

int32_t OpenVerifyMenu(YFQmBattleScreenState* owner, bool closeOnRightButton) {
    YFWindowManager& windows = GetWindowManager();
    auto ownedMenu = std::make_unique<YFTargetPopupMenu>();
    // Kept because the window's ownership goes to the manager on registration, while the menu
    // still has to be filled in.
    YFTargetPopupMenu* menu = ownedMenu.get();
    const int32_t id = windows.RegisterWindow(ownedMenu, "possel_verify_menu");
    if (id == 0)
        return 0;
    menu->m_strTitle = Sjis("ここでいいですか？");
    menu->m_fTopMargin = 32.0f;
    menu->m_fBottomMargin = 8.0f;
    menu->m_fRowWidth = 180.0f;
    menu->m_bCloseOnRightButton = closeOnRightButton;
    menu->m_nFlags |= WF_KEEP_IN_ROOT;
    // Names the owner as receiver: the choice comes back to its OnNotify as kEventVerifyMenu, with
    // the item's number, 1 or 2, in param4.
    menu->OpenWithTarget(0, 0, owner->m_nId, kEventVerifyMenu);
    menu->AddItem(Sjis("ＯＫ"), 1, 0xFFFFFFFF, 0xFFA0A0A0);
    menu->AddItem(Sjis("キャンセル"), 2, 0xFFFFFFFF, 0xFFA0A0A0);
    menu->Relayout();
    const YFInputDevice& input = GetInputDevice();
    float x = input.m_fPointerX, y = input.m_fPointerY;
    // The menu becomes a child of the screen, so the pointer has to be turned into the screen's
    // own coordinates before placing it.
    owner->ScreenToLocal(&x, &y);
    owner->AddChild(id, x + 16.0f, y);
    LogMenuPlace("possel_verify_menu", *menu);
    return id;
}

// --- position select ---

int32_t YFQmPositionSelectSubState::Offset() const {
    // Steps from a unit's top-left cell to its centre cell: 1 for a footprint of 3, 0 for a
    // footprint of 1 or 2, and 0 when the unit has no info.
    YFQmBattleUnitInfo info;
    return YFQmBattleState::Instance().CopyUnitInfo(m_nUnit, &info) == 1 ? (info.m_footprint - 1) / 2 : 0;
}

void YFQmPositionSelectSubState::ClearHighlights() {
    for (int32_t unit : m_highlighted)
        Unmark(unit);
    m_highlighted.clear();
}

void YFQmPositionSelectSubState::Begin(int32_t) {
    ShowGrid(true);
    m_nHoverX = m_nHoverY = -1;
    m_bConfirming = 0;
    if (!m_pOwner)
        return;
    m_nPromptId = ShowBannerAt(200.0f, 16.0f, 240.0f, 40.0f, "位置を選択してください。");
    m_nUnit = m_pOwner->m_switchArgs[0];
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmBattleUnitInfo* info = state.GetUnitInfo(m_nUnit);
    if (!info)
        return;
    const int32_t e = (info->m_footprint - 1) / 2;
    StandOnCentre(m_nUnit);
    m_range.fill(0);
    m_mask.fill(0);
    // The grid marks top-left cells, but the player points at centres, so each mark is shifted by
    // e: with a footprint of 3, a mark at (4, 6) makes (5, 7) selectable. Starting at e keeps the
    // lookup from going negative. The copy is needed because Hover clears the grid's marks.
    if (const YFQmBattleMapGrid* grid = state.MapGrid())
        for (int32_t x = e; x < 32; ++x)
            for (int32_t y = e; y < 32; ++y)
                m_range[Cell(x, y)] = m_mask[Cell(x, y)] = grid->GetRangeMark(x - e, y - e) > 0 ? 1 : 0;
    ShowOverlay(m_range);
}

// Shows what standing on this centre cell would mean: the footprint is painted over the range, and
// the figures within attack reach from there are marked. With -1 only the plain range remains and
// the old marks go.
void YFQmPositionSelectSubState::Hover(int32_t x, int32_t y) {
    m_nHoverX = x;
    m_nHoverY = y;
    LogHoverCell(x, y);
    m_overlay = m_range;
    YFQmBattleState& state = YFQmBattleState::Instance();
    if (x != -1) {
        YFQmBattleUnitInfo info;
        if (state.CopyUnitInfo(m_nUnit, &info) == 1) {
            const int32_t e = (info.m_footprint - 1) / 2;
            // Cells past the edge are skipped: a footprint of 3 centred on (0, 5) paints only the
            // six cells with x 0 and 1.
            for (int32_t i = 0; i < info.m_footprint; ++i)
                for (int32_t j = 0; j < info.m_footprint; ++j)
                    if (InGrid(x - e + i, y - e + j))
                        m_overlay[Cell(x - e + i, y - e + j)] = 2;
        } else {
            m_overlay[Cell(x, y)] = 2;
        }
    }
    ShowOverlay(m_overlay);
    ClearHighlights();
    YFQmBattleField* field = state.BattleField();
    YFQmBattleMapGrid* grid = state.MapGrid();
    if (x == -1 || !grid || !field)
        return;
    const int32_t e = Offset();
    // The grid's marks are borrowed for this calculation, so they are cleared beforehand to drop
    // older marks and again once the units have been gathered. The field expects the top-left
    // cell, hence the minus e.
    grid->ClearRangeMarks();
    field->MarkAttackRangeFrom(m_nUnit, x - e, y - e);
    std::vector<int32_t> reached;
    for (int32_t cx = 0; cx < 32; ++cx)
        for (int32_t cy = 0; cy < 32; ++cy) {
            // A unit the grid reports on several cells enters the list several times, which only
            // repeats the same mark and unmark calls.
            const int32_t unit = grid->GetUnitAt(cx, cy);
            if (unit >= 0 && unit <= 35 && grid->GetUnitFlag(unit))
                reached.push_back(unit);
        }
    grid->ClearRangeMarks();
    for (int32_t unit : reached)
        if (YFCharacterObject* character = Character(unit))
            character->ShowSelectionMark(4);
    m_highlighted = reached;
}

void YFQmPositionSelectSubState::Update(float time) {
    if (!m_pOwner)
        return;
    if (m_bConfirming) {
        m_overlay.fill(0);
        // The cell is dark for the first half of every 0.25 seconds and lit for the second: 0.2
        // seconds after the click it shows, at 0.3 the remainder is 0.05 and it is hidden.
        if (std::fmod(time - m_fConfirmTime, 0.25f) > 0.125f && InGrid(m_nHoverX, m_nHoverY)) {
            m_overlay[Cell(m_nHoverX, m_nHoverY)] = 2;
            ShowOverlay(m_overlay);
        } else {
            HideOverlay();
        }
        // The menu waits 0.1 seconds after the click, and is opened again if its window disappears
        // while the confirmation is still on.
        if (time > m_fConfirmTime + 0.1f && !MenuAlive(m_nMenuId))
            m_nMenuId = OpenVerifyMenu(m_pOwner, false);
        return;
    }
    int32_t x = -1, y = -1;
    if (SearchPointerCell(m_mask, &x, &y) && (x != m_nHoverX || y != m_nHoverY))
        Hover(x, y);
}

bool YFQmPositionSelectSubState::OnPointer(float, float, int32_t button, int32_t) {
    if (!m_pOwner)
        return false;
    if (!m_bConfirming && button == 0) {
        // The cell is searched afresh at the click instead of trusting the last hover. A failed
        // search becomes (-1, -1), which InGrid refuses, so no confirmation starts.
        int32_t x = -1, y = -1;
        if (!SearchPointerCell(m_mask, &x, &y))
            x = y = -1;
        m_nHoverX = x;
        m_nHoverY = y;
        if (InGrid(x, y)) {
            m_bConfirming = 1;
            m_fConfirmTime = GuiTime();
        }
    } else if (!m_bConfirming && button == 2) {
        m_pOwner->PostCommand(12, -1, -1, -1);
    } else if (m_bConfirming && button == 2) {
        BackToChoosing();
    }
    return false;
}

bool YFQmPositionSelectSubState::OnNotify(const YFWindowEvent& event) {
    if (!m_pOwner || event.code != kEventVerifyMenu)
        return false;
    if (event.param4 == 1) {
        // Back from centre to top-left cell, the reverse of the shift in Begin: centre (5, 7) with
        // a footprint of 3 is posted as (4, 6).
        const int32_t e = Offset();
        m_pOwner->PostCommand(11, m_nHoverX - e, m_nHoverY - e, -1);
    } else if (event.param4 == 2) {
        // Cancelling in the menu gives up the whole move with 12; only a right click during the
        // confirmation returns to choosing.
        m_bConfirming = 0;
        DestroyWindow(&m_nMenuId);
        m_pOwner->PostCommand(12, -1, -1, -1);
    }
    return false;
}

void YFQmPositionSelectSubState::End(int32_t) {
    ShowGrid(false);
    // Without an owner Begin opened and marked nothing, so only the grid has to be switched off.
    if (!m_pOwner)
        return;
    DestroyWindow(&m_nPromptId);
    DestroyWindow(&m_nMenuId);
    Unmark(m_nUnit);
    ClearHighlights();
    HideOverlay();
}

// Back from the confirmation: the menu goes, and the next update rebuilds the overlay that the
// blinking may have left hidden.
void YFQmPositionSelectSubState::BackToChoosing() {
    m_bConfirming = 0;
    DestroyWindow(&m_nMenuId);
    // The search can answer -1 but not -2, so its next answer always differs and Update calls
    // Hover.
    m_nHoverX = m_nHoverY = -2;
}

// --- target select ---

void YFQmTargetSelectSubState::BackToChoosing() {
    m_bConfirming = 0;
    DestroyWindow(&m_nMenuId);
    // Differs from every answer of the search, (-1, -1) included, so the next one counts as a new
    // cell.
    m_nHoverX = m_nHoverY = -2;
}

void YFQmTargetSelectSubState::Begin(int32_t) {
    ShowGrid(true);
    m_nUnit = m_nAction = -1;
    m_bMagic = 1;
    m_nHoverX = m_nHoverY = -1;
    m_bConfirming = 0;
    if (!m_pOwner)
        return;
    m_nUnit = m_pOwner->m_switchArgs[0];
    m_nAction = m_pOwner->m_switchArgs[1];
    m_bMagic = m_pOwner->m_switchArgs[2] > 0 ? 1 : 0;
    // Without a unit or an action no banner or overlay is set up; the fields were reset above, so
    // they hold no values from an earlier visit.
    if (m_nUnit < 0 || m_nAction < 0)
        return;
    m_nPromptId = ShowBannerAt(240.0f, 16.0f, 300.0f, 40.0f,
                               m_bMagic ? "魔法ターゲットを選択してください。"
                                        : "特殊技ターゲットを選択してください。");
    StandOnCentre(m_nUnit);
    // The owner's area marks must be filled before this sub-state begins. The copy serves the
    // pointer search, while Update reads the owner's table again for the colours.
    m_mask = m_pOwner->m_areaMarks;
    YFQmSelectableCellMask::Instance().CopyFrom(m_mask);
    for (size_t i = 0; i < m_mask.size(); ++i)
        m_overlay[i] = m_mask[i] ? 4 : 0;
    ShowOverlay(m_overlay);
    m_shown = m_overlay;
}

void YFQmTargetSelectSubState::Update(float time) {
    if (!m_pOwner)
        return;
    if (m_bConfirming) {
        // Only the visibility is switched here, because the click has already given the landscape
        // the table that is to blink.
        if (YFLandscape* map = Landscape())
            map->ShowSelection(std::fmod(time - m_fConfirmTime, 0.25f) > 0.125f);
        if (time > m_fConfirmTime + 0.1f && !MenuAlive(m_nMenuId))
            m_nMenuId = OpenVerifyMenu(m_pOwner, true);
        return;
    }
    int32_t x = -1, y = -1;
    if (!SearchPointerCell(m_mask, &x, &y) || (x == m_nHoverX && y == m_nHoverY))
        return;
    m_nHoverX = x;
    m_nHoverY = y;
    LogHoverCell(x, y);
    const YFQmCellTable& areas = m_pOwner->m_areaMarks;
    YFQmCellTable next{};
    if (x == -1) {
        for (size_t i = 0; i < next.size(); ++i)
            next[i] = areas[i] ? 4 : 0;
    } else {
        YFQmBattleState& state = YFQmBattleState::Instance();
        YFQmBattleField* field = state.BattleField();
        YFQmBattleMapGrid* grid = state.MapGrid();
        if (grid && field) {
            if (m_nUnit >= 0 && m_nAction >= 0) {
                // Old marks are cleared so that only the area of the action aimed at (x, y) is
                // read back below.
                grid->ClearRangeMarks();
                if (m_bMagic)
                    field->MarkSpellArea(m_nUnit, m_nAction, x, y);
                else
                    field->MarkSpecialArea(m_nUnit, m_nAction, x, y);
            }
            for (int32_t cx = 0; cx < 32; ++cx)
                for (int32_t cy = 0; cy < 32; ++cy)
                    next[Cell(cx, cy)] = grid->GetRangeMark(cx, cy) > 0 ? 1 : (areas[Cell(cx, cy)] ? 4 : 0);
        }
        next[Cell(x, y)] = 2;
    }
    m_overlay = next;
    // The landscape is given a table only when it differs from the last one sent from here or from
    // Begin.
    if (m_overlay != m_shown) {
        m_shown = m_overlay;
        ShowOverlay(m_shown);
    }
}

bool YFQmTargetSelectSubState::OnPointer(float, float, int32_t button, int32_t) {
    if (!m_pOwner)
        return false;
    if (!m_bConfirming && button == 0) {
        int32_t x = -1, y = -1;
        if (!SearchPointerCell(m_mask, &x, &y))
            x = y = -1;
        m_nHoverX = x;
        m_nHoverY = y;
        if (InGrid(x, y)) {
            m_bConfirming = 1;
            m_fConfirmTime = GuiTime();
            // Selectable cells are dropped so that only the area of effect and the chosen cell
            // blink during the confirmation.
            for (uint8_t& cell : m_overlay)
                if (cell == 4)
                    cell = 0;
            ShowOverlay(m_overlay);
        }
    } else if (!m_bConfirming && button == 2) {
        m_pOwner->PostCommand(12, -1, -1, -1);
    } else if (m_bConfirming && button == 2) {
        BackToChoosing();
    }
    return false;
}

bool YFQmTargetSelectSubState::OnNotify(const YFWindowEvent& event) {
    if (!m_pOwner || event.code != kEventVerifyMenu)
        return false;
    if (event.param4 == 1) {
        // The pointed cell itself is posted, without the footprint shift that a move needs.
        m_pOwner->PostCommand(11, m_nHoverX, m_nHoverY, -1);
    } else if (event.param4 == 2) {
        BackToChoosing();
    }
    return false;
}

void YFQmTargetSelectSubState::End(int32_t) {
    ShowGrid(false);
    if (!m_pOwner)
        return;
    DestroyWindow(&m_nPromptId);
    DestroyWindow(&m_nMenuId);
    Unmark(m_nUnit);
    HideOverlay();
}
