#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/windows/gui_window.h"

class YFPictureWindow;

// Fonts, icons and Shift-JIS helpers that the battle and party windows share.
namespace yf::battle_ui {

// A registered font (the default font when the name is not registered) with its cell size, or
// the fallback size when the cell cannot be read (no sprite layer, no such font).
struct FontCell {
    int32_t id = 0;
    float width = 0.0f;
    float height = 0.0f;
};
FontCell FindFontCell(const std::string& name, float fallbackWidth, float fallbackHeight);
// The window manager's default font ("16dot") with its cell size, or the fallback size.
FontCell DefaultFontCell(float fallbackWidth, float fallbackHeight);
// "12dot" texts come in two spacings: 12 pixels a character, or half of that (cut to a whole
// pixel) for numbers.
float WideSpacing(const FontCell& font);
float NarrowSpacing(const FontCell& font);

// Adds a text part in the font at its cell size with the extra advance: the sprite id.
int32_t AddFontText(YFPictureWindow& window, const std::string& text, float x, float y, const FontCell& font,
                    float spacing, uint32_t colour);

// The icon cell of a key from the battle state's table: 1 with the cell of "sys_icon.pic", -1
// for an unknown key (cell untouched).
int32_t IconCell(const std::string& key, YFGuiRect* cell);
// The 24 x 24 icon of the key from "sys_icon.pic" at (x, y), or, when the key has no cell, a
// plain 22 x 22 grey square one pixel in: the sprite id.
int32_t AddKeyIconOrSquare(YFPictureWindow& window, const std::string& key, float x, float y);

// MP is shown as pips of 12 pixels with 1 between; the picture holds five (64 pixels), so more
// points draw no more than five rather than cells beside them. 0 or less draws none.
int32_t ShownPips(int32_t points);
float PipWidth(int32_t points);

// The source rectangle of an image sprite; nothing without the sprite layer.
void SetPartSource(int32_t spriteId, const YFGuiRect& source);

// The "face" entry of a unit type's action map (empty without a map), and the icon name after
// "icon:" (else empty).
std::string UnitFace(const std::map<std::string, std::string>* actions);
std::string UnitFaceIcon(const std::map<std::string, std::string>* actions);

// The lines of a Shift-JIS text split at line feeds (dropped); a line feed byte that follows a
// lead byte belongs to that character, and a lead byte at the very end stays alone. The piece
// after the last line feed is a line when it is not empty.
std::vector<std::string> SplitSjisLines(const std::string& text);

} // namespace yf::battle_ui
