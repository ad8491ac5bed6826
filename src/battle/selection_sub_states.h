#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "base/result_codes.h"
#include "battle/battle_sub_state.h"

using YFQmCellTable = std::array<uint8_t, 32 * 32>; // cell (x, y) at x * 32 + y

// The 32 x 32 mask of selectable cells with the search of the cell nearest to a screen point;
// one for the program, shared by the selection sub-states.
class YFQmSelectableCellMask {
public:
    static YFQmSelectableCellMask& Instance();

    void CopyFrom(const YFQmCellTable& table) { m_cells = table; }
    // The selectable cell whose centre projects nearest to the point: 1 with the cell and its
    // distance in pixels; -6 when none lies within about 100 pixels.
    int32_t FindNearestCell(float sx, float sy, int32_t* cellX, int32_t* cellY, float* distance) const;
    // The cell's centre on the ground, projected to the screen: 1; -4 outside the grid; -1
    // without map, height map or map model.
    static int32_t CellToScreen(int32_t x, int32_t y, float* sx, float* sy);

    YFQmCellTable m_cells{};
};

// Key 4: the destination of the acting unit's move among the cells of its movement range; a
// click chooses, the confirmation menu posts 11 with the unit's top-left cell, a right click or
// "キャンセル" posts 12.
class YFQmPositionSelectSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;
    bool OnPointer(float x, float y, int32_t button, int32_t extra) override;
    bool OnNotify(const YFWindowEvent& event) override;

    YFQmCellTable m_range{};   // selectable centre cells, 1
    YFQmCellTable m_overlay{}; // what the map shows
    YFQmCellTable m_mask{};    // the selectable mask
    int32_t m_nHoverX = -1, m_nHoverY = -1;
    uint8_t m_bConfirming = 0;
    float m_fConfirmTime = 0.0f;
    int32_t m_nUnit = -1;
    std::vector<int32_t> m_highlighted;
    int32_t m_nPromptId = 0;
    int32_t m_nMenuId = 0;

private:
    int32_t Offset() const;
    void BackToChoosing();
    void Hover(int32_t x, int32_t y);
    void ClearHighlights();
};

// Key 5: the target cell of a spell (c > 0) or technique (b) of unit a among the cells the
// action marked in the screen's area-mark map; "ＯＫ" posts 11 with the cell, a right click 12,
// "キャンセル" goes back to choosing.
class YFQmTargetSelectSubState : public YFQmBattleSubState {
public:
    using YFQmBattleSubState::YFQmBattleSubState;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;
    bool OnPointer(float x, float y, int32_t button, int32_t extra) override;
    bool OnNotify(const YFWindowEvent& event) override;

    int32_t m_nUnit = -1;
    int32_t m_nAction = -1;
    uint8_t m_bMagic = 1;
    YFQmCellTable m_overlay{}; // 1 area, 2 chosen cell, 4 selectable
    YFQmCellTable m_shown{};
    YFQmCellTable m_mask{};
    int32_t m_nHoverX = -1, m_nHoverY = -1;
    uint8_t m_bConfirming = 0;
    float m_fConfirmTime = 0.0f;
    int32_t m_nPromptId = 0;
    int32_t m_nMenuId = 0;

private:
    void BackToChoosing();
};

// The search both sub-states make: the nearest selectable cell of the mask to the input device's
// pointer within 30 pixels, else (-1, -1); false when the search itself finds no cell.
bool SearchPointerCell(const YFQmCellTable& mask, int32_t* x, int32_t* y);
// The confirmation menu "possel_verify_menu" under the screen at the pointer: its id, 0 when none.
int32_t OpenVerifyMenu(YFQmBattleScreenState* owner, bool closeOnRightButton);
