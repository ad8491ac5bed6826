/*
 * Keeps the layers of the battle grid behind bounds-checked access, so callers may probe cells
 * beyond an edge without testing first. Writing terrain, units, range marks or escape values
 * raises one shared changed flag, which tells the map display to redraw; the per-unit flags do not
 * raise it. A unit flag can only be set while the unit's number stands on some cell, so units have
 * to be placed before flags are set.
 */
#include "game/rules/battle_map_grid.h"

#include <cstring>

YFQmBattleMapGrid::YFQmBattleMapGrid() {
    std::memset(m_terrain, 0, sizeof(m_terrain));
    // No unit stands anywhere before placement.
    for (int16_t& cell : m_units)
        cell = kNoUnit;
    std::memset(m_rangeMarks, 0, sizeof(m_rangeMarks));
    std::memset(m_escape, 0, sizeof(m_escape));
    std::memset(m_unitFlags, 0, sizeof(m_unitFlags));
}

int YFQmBattleMapGrid::GetTerrain(int x, int y) const {
    return InGrid(x, y) ? m_terrain[Index(x, y)] : 0;
}

void YFQmBattleMapGrid::SetTerrain(int x, int y, int value) {
    if (!InGrid(x, y))
        return;
    m_terrain[Index(x, y)] = static_cast<int16_t>(value);
    m_changed = true;
}

int YFQmBattleMapGrid::GetUnitAt(int x, int y) const {
    return InGrid(x, y) ? m_units[Index(x, y)] : kNoUnit;
}

void YFQmBattleMapGrid::SetUnitAt(int x, int y, int unit) {
    if (!InGrid(x, y))
        return;
    // A number that names no slot is dropped and the cell keeps its occupant. 40 is let through
    // because writing it is how a cell is emptied.
    if ((unit < 0 || unit >= kUnitCount) && unit != kNoUnit)
        return;
    m_units[Index(x, y)] = static_cast<int16_t>(unit);
    m_changed = true;
}

int YFQmBattleMapGrid::GetRangeMark(int x, int y) const {
    return InGrid(x, y) ? m_rangeMarks[Index(x, y)] : 0;
}

void YFQmBattleMapGrid::SetRangeMark(int x, int y, int value) {
    if (!InGrid(x, y))
        return;
    m_rangeMarks[Index(x, y)] = static_cast<int16_t>(value);
    m_changed = true;
}

void YFQmBattleMapGrid::ClearRangeMarks() {
    std::memset(m_rangeMarks, 0, sizeof(m_rangeMarks));
    m_changed = true;
}

int YFQmBattleMapGrid::GetEscapeValue(int x, int y) const {
    return InGrid(x, y) ? m_escape[Index(x, y)] : 0;
}

void YFQmBattleMapGrid::SetEscapeValue(int x, int y, int value) {
    if (!InGrid(x, y))
        return;
    m_escape[Index(x, y)] = static_cast<int16_t>(value);
    m_changed = true;
}

int YFQmBattleMapGrid::GetUnitFlag(int unit) const {
    return (unit >= 0 && unit < kUnitCount) ? m_unitFlags[unit] : 0;
}

void YFQmBattleMapGrid::SetUnitFlag(int unit, int value) {
    if (unit < 0 || unit >= kUnitCount)
        return;
    // The scan is the test for standing on the grid: the first cell holding the unit settles it,
    // and a unit on no cell keeps its old flag.
    for (int i = 0; i < kCells; ++i) {
        if (m_units[i] == unit) {
            m_unitFlags[unit] = static_cast<uint8_t>(value);
            return;
        }
    }
}

void YFQmBattleMapGrid::ClearUnitFlags() {
    std::memset(m_unitFlags, 0, sizeof(m_unitFlags));
}

// Only the unit layer is emptied. Unit flags set earlier survive until ClearUnitFlags runs.
void YFQmBattleMapGrid::ClearUnits() {
    for (int16_t& cell : m_units)
        cell = kNoUnit;
    m_changed = true;
}
