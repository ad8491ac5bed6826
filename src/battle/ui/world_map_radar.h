#pragma once
#include <cstdint>
#include <memory>

class YFGuiWindow;
class YFQmCameraController;

// What the world map asks of its radar window: the radar itself (a 32 x 32 cell picture with
// eight camera buttons) comes with the battle windows, which install its maker here. Until a
// maker is installed the world map goes on without a radar, as when the radar cannot be
// registered: nothing is painted or turned.
class YFQmRadarLink {
public:
    virtual ~YFQmRadarLink() = default;
    // The look, the buttons and the cell texture, steering the controller; once the window is
    // registered (its buttons are owned by its id).
    virtual void Build(YFQmCameraController* controller) = 0;
    // Turns the picture to the camera's yaw (radians).
    virtual void SetRotation(float yaw) = 0;
    // Places the cursor on a cell.
    virtual void CellToScreen(int32_t column, int32_t row) = 0;
    virtual void SetCursorShown(bool shown) = 0;
    // Every cell 0.
    virtual void ClearCells() = 0;
    // One byte per cell, index column x 32 + row.
    virtual uint8_t* Cells() = 0;
    // Repaints the cell texture from the cells.
    virtual void PaintCells() = 0;
};

// Makes a radar window (not registered, not built) that is to steer the controller: the window,
// which is also a YFQmRadarLink, or null.
using YFQmRadarMaker = std::unique_ptr<YFGuiWindow> (*)(YFQmCameraController* controller);
void SetRadarMaker(YFQmRadarMaker maker);
YFQmRadarMaker GetRadarMaker();
