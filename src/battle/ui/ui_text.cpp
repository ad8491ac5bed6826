/*
 * Finds fonts and icon cells, adds text and icon parts to picture windows and splits Shift-JIS
 * text. A caller gets a FontCell first, derives a spacing from its width and passes both to
 * AddFontText. The functions keep no state of their own; fonts and sprites come from the window
 * manager singleton.
 */
#include "battle/ui/ui_text.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_icons.h"
#include "game/data/unit_type_table.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_window.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"

namespace yf::battle_ui {

FontCell FindFontCell(const std::string& name, float fallbackWidth, float fallbackHeight) {
    const YFWindowManager& windows = YFWindowManager::Instance();
    FontCell font;
    // The fallback goes in first: without a sprite layer the function returns before any size is
    // read.
    font.width = fallbackWidth;
    font.height = fallbackHeight;
    if (!windows.m_pSprites) {
        font.id = windows.m_nDefaultFontId;
        return font;
    }
    font.id = windows.m_pSprites->FindFont(name);
    // FindFont answers 0 for an unregistered name, and the size below is then read for the default
    // font.
    if (font.id == 0)
        font.id = windows.m_nDefaultFontId;
    windows.m_pSprites->GetFontCellSize(font.id, &font.width, &font.height);
    return font;
}

FontCell DefaultFontCell(float fallbackWidth, float fallbackHeight) {
    const YFWindowManager& windows = YFWindowManager::Instance();
    FontCell font;
    font.id = windows.m_nDefaultFontId;
    font.width = fallbackWidth;
    font.height = fallbackHeight;
    if (windows.m_pSprites)
        windows.m_pSprites->GetFontCellSize(font.id, &font.width, &font.height);
    return font;
}

float WideSpacing(const FontCell& font) {
    // Extra advance on top of the cell width: a 7 pixel cell gets 5 and a 14 pixel cell gets -2.
    return 12.0f - font.width;
}

float NarrowSpacing(const FontCell& font) {
    // trunc cuts toward zero: a width of 7.5 gives -1.5 and then -1, where floor would give -2.
    return std::trunc(6.0f - font.width);
}

int32_t AddFontText(YFPictureWindow& window, const std::string& text, float x, float y, const FontCell& font,
                    float spacing, uint32_t colour) {
    return window.AddTextPart(text, x, y, font.width, font.height, spacing, 0.0f, colour, font.id);
}

int32_t IconCell(const std::string& key, YFGuiRect* cell) {
    YFIconCell icon;
    if (key.empty() || IconCellFromName(key, &icon) <= 0)
        return -1;
    *cell = YFGuiRect{icon.m_rect[0], icon.m_rect[1], icon.m_rect[2], icon.m_rect[3]};
    return 1;
}

int32_t AddKeyIconOrSquare(YFPictureWindow& window, const std::string& key, float x, float y) {
    YFGuiRect cell;
    if (IconCell(key, &cell) > 0)
        return window.AddImagePart("deco", "sys_icon.pic", x, y, 24.0f, 24.0f, 0.0f, cell.x, cell.y,
                                   cell.width, cell.height, 0.0f, 0xFFFFFFFF);
    return window.AddImagePart("", "", x + 1.0f, y + 1.0f, 22.0f, 22.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               0xFF808080);
}

int32_t ShownPips(int32_t points) {
    return std::clamp(points, 0, 5);
}

float PipWidth(int32_t points) {
    // The gap after the last pip is taken off: 3 points give 13 * 3 - 1 = 38, and 7 points are
    // clamped to 5 and give 64.
    return 13.0f * static_cast<float>(ShownPips(points)) - 1.0f;
}

void SetPartSource(int32_t spriteId, const YFGuiRect& source) {
    if (YFSpriteManager* sprites = YFWindowManager::Instance().m_pSprites) {
        sprites->SetSpriteSourceOrigin(spriteId, source.x, source.y);
        sprites->SetSpriteSourceSize(spriteId, source.width, source.height);
    }
}

std::string UnitFace(const std::map<std::string, std::string>* actions) {
    return GetUnitTypeAction(actions, "face");
}

std::string UnitFaceIcon(const std::map<std::string, std::string>* actions) {
    const std::string face = UnitFace(actions);
    // rfind from position 0 tests only the start of the text; "icon:dragon" gives "dragon".
    return face.rfind("icon:", 0) == 0 ? face.substr(5) : std::string();
}

std::vector<std::string> SplitSjisLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        // The size test keeps text[i + 1] inside the string; a lead byte at the end falls through
        // and is appended alone.
        if (yf::IsSjisLeadByte(byte) && i + 1 < text.size()) {
            current += text[i];
            current += text[i + 1];
            ++i;
            continue;
        }
        if (byte == 0x0A) {
            lines.push_back(current);
            current.clear();
            continue;
        }
        current += text[i];
    }
    // "A\n\nB" gives three lines with an empty one in the middle, while "A\n" gives one.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

} // namespace yf::battle_ui
