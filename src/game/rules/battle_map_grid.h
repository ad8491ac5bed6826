#pragma once
#include <cstdint>

// The 32 x 32 battle grid: terrain, the unit on each cell, the range marks the battle screen
// shows, the escape cells, and one flag per unit that the current range covers. Layers are
// indexed x * 32 + y. Cells outside 0..31 read as the default and are never written.
class YFQmBattleMapGrid {
public:
    static constexpr int kSize = 32;
    static constexpr int kCells = kSize * kSize;
    static constexpr int kNoUnit = 40;
    static constexpr int kUnitCount = 36;

    YFQmBattleMapGrid();

    static bool InGrid(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
    static int Index(int x, int y) { return x * kSize + y; }

    int GetTerrain(int x, int y) const;
    void SetTerrain(int x, int y, int value);
    int GetUnitAt(int x, int y) const;      // 40 for none
    void SetUnitAt(int x, int y, int unit); // only 0..35 or 40
    int GetRangeMark(int x, int y) const;
    void SetRangeMark(int x, int y, int value);
    void ClearRangeMarks();
    int GetEscapeValue(int x, int y) const;
    void SetEscapeValue(int x, int y, int value);
    int GetUnitFlag(int unit) const;       // 0 outside 0..35
    void SetUnitFlag(int unit, int value); // only for a unit standing on the grid
    void ClearUnitFlags();
    void ClearUnits(); // every cell := 40

    // Set whenever the grid's layers are written; the map display clears it once drawn.
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

private:
    int16_t m_terrain[kCells];
    int16_t m_units[kCells];
    int16_t m_rangeMarks[kCells];
    int16_t m_escape[kCells];
    uint8_t m_unitFlags[kUnitCount];
    bool m_changed = true;
};
