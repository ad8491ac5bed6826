#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/windows/gui_window.h"

class YFPictureButton;
class YFPictureWindow;

namespace yf {

// The GUI's pictures: the frame picture holds a 3 x 3 grid of 16-pixel frame cells at (0, 0),
// the idle button face at y 48 and the highlighted one at y 72 (three 16 x 24 cells each); the
// icon sheet has 24 x 24 cells.
inline constexpr const char* kGuiTextureGroup = "deco";
inline constexpr const char* kFramePicture = "sys_hany_win.pic";
inline constexpr const char* kIconPicture = "sys_icon.pic";
inline constexpr float kButtonFaceIdleY = 48.0f;
inline constexpr float kButtonFaceHighlightedY = 72.0f;

// The battle state's icon lookup: a result above 0 with the key's cell in the icon sheet. Empty
// while there is no icon table; every icon is then the grey square.
using IconCellLookup = std::function<int32_t(const std::string& key, YFGuiRect* cell)>;
void SetIconCellLookup(IconCellLookup lookup);

// The default font's cell size (16 x 20 without the font) and the spacing that advances
// captions 16 pixels per character.
void DefaultCaptionCell(float* cellWidth, float* cellHeight, float* spacing);

// The idle and the highlighted button face of the frame picture across (0, 0, width, height):
// three parts each, left end, middle and right end, each from a 16 x 24 cell (the middle one
// stretched). The faces' rows in the picture may be given (some buttons take the idle face from
// the highlighted row and the other way round).
void AddButtonFaces(YFPictureButton& button, float width, float height, uint32_t colour,
                    float idleRow = kButtonFaceIdleY, float highlightedRow = kButtonFaceHighlightedY);

} // namespace yf

// The layout of a window with a design size: its scale becomes the root window's screen size
// divided by the design size (kept when either cannot be had), then the base layout.
void FitToScreenLayout(YFGuiWindow& window, float designWidth, float designHeight);

// The nine parts of a frame cut from the frame picture, for (x, y, width, height): corners,
// edges and centre, in rows from the top left. Appends their sprite ids to the list. Frames are
// meant to be 32 x 32 or more: a smaller one gives parts of negative size.
void BuildWindowFrame(YFPictureWindow& window, float x, float y, float width, float height, uint32_t colour,
                      std::vector<int32_t>* spriteIds);
void AddWindowFrame(YFPictureWindow& window, float x, float y, float width, float height, uint32_t colour);

// A registered framed text button (frame 0xC0FFFFFF, caption white, grey while highlighted):
// its id, 0 when it could not be registered. The caller attaches it with AddChild.
int32_t CreateTextButton(int32_t ownerId, float width, float height, const std::string& caption,
                         const std::string& windowName);

// The icon of attribute 0..6 from the icon sheet, or a grey plain square when the attribute or
// its icon is unknown: the sprite id.
int32_t AddAttributeIconPart(YFPictureWindow& window, float x, float y, float width, float height,
                             int32_t attribute);
