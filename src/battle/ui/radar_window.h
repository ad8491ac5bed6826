#pragma once
#include <array>
#include <cstdint>

#include "battle/ui/world_map_radar.h"
#include "gui/windows/picture_window.h"

class YFQmCameraController;

// The small round map of the 32 x 32 cell grid in the lower right corner of the battle screen
// ("battle_radar") and of the world map ("wmap_radar"): terrain and units as coloured 3 x 3
// pixel blocks on a translucent disc that turns with the camera, a cursor on the cell the camera
// looks at, a click that glides the camera to a cell and blinks it, and eight buttons that move
// the camera while held. The owner writes the cells (y-major) and repaints. Main thread only.
class YFQmRadarWindow : public YFPictureWindow, public YFQmRadarLink {
public:
    static constexpr int32_t kGrid = 32;
    static constexpr int32_t kButtonCount = 8;
    static constexpr int32_t kHighlightKind = 8;
    static constexpr int32_t kTextureSize = 128;
    static constexpr float kBlinkSeconds = 0.7f;

    YFQmRadarWindow() = default;
    // Gives the cell texture back.
    ~YFQmRadarWindow() override;

    // Blink, held buttons, then the drawing.
    void Update(float time) override;
    // A click on the disc picks the cell under it; then the window's own press (dragging).
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    // A press of one of the buttons starts moving the camera.
    bool OnNotify(const YFWindowEvent& event) override;

    // The look, the buttons and the cell texture; the controller (not owned) may be null. A
    // second Build starts over without keeping anything of the first.
    void Build(YFQmCameraController* controller) override;
    // Cell (x, y) := kind for x, y in 0..31 and kind 0..8; otherwise nothing. No repaint.
    void SetCell(int32_t x, int32_t y, int32_t kind);
    // Every cell 0, then a repaint.
    void ClearCells() override;
    // The cell array into the texture, with the blinking cell.
    void PaintCells() override;
    // Both owners pass the camera's yaw plus a quarter turn.
    void SetRotation(float radians) override;
    void SetRotationDegrees(float degrees);
    // The cursor centred on the cell under the current rotation: its part, or null.
    YFPicturePart* SetCursorCell(int32_t x, int32_t y);
    void CellToScreen(int32_t column, int32_t row) override { SetCursorCell(column, row); }
    void SetCursorShown(bool shown) override;
    YFPicturePart* CursorPart() { return m_nCursorSpriteId != 0 ? FindPart(m_nCursorSpriteId) : nullptr; }

    // The cell under a point of the window at the current angle (may lie off the grid).
    void PointToCell(float x, float y, int32_t* cellX, int32_t* cellY) const;
    uint8_t* Cells() override { return m_cells.data(); }
    uint8_t GetCell(int32_t x, int32_t y) const { return m_cells[static_cast<size_t>(y * kGrid + x)]; }

    std::array<int32_t, kButtonCount> m_buttonIds{};
    bool m_bHeld = false;
    int32_t m_nTextureId = 0;
    int32_t m_nMapSpriteId = 0;
    std::array<uint8_t, kGrid * kGrid> m_cells{}; // index y x 32 + x
    float m_fAngle = 0.0f;                        // degrees
    float m_fClickTime = 0.0f;
    // No cell blinks until the first click (a cell (0, 0) here would blink at start).
    int32_t m_nBlinkX = -1;
    int32_t m_nBlinkY = -1;
    int32_t m_nBlinkOn = 0;
    int32_t m_nCursorSpriteId = 0;
    int32_t m_nCursorX = 0;
    int32_t m_nCursorY = 0;
    YFQmCameraController* m_pController = nullptr; // not owned

private:
    void AddButton(int32_t index, float x, float y, float width, float height, float srcX, float srcY,
                   uint32_t tint);
    void ApplyHeldButtons();
    void PaintBlock(uint32_t* pixels, int32_t x, int32_t y, int32_t kind) const;
    void ReleaseMap();
};

// Makes the battle windows known where other screens reach them through their own interfaces:
// the window helpers' icon cells from the battle state's table, the world map's radar.
void InstallBattleWindows();
