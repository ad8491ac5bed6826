/*
 * Assembles recurring GUI parts from cells of shared pictures (frames, button faces, captions,
 * attribute icons) and fits windows to the root window. Most builders add parts to a window or
 * button the caller supplies, while CreateTextButton makes its own and hands it to the window
 * manager. Caption sizes come from the manager's sprite layer and default font at the moment of
 * building, so both should be set before captions are made. Icon cells come from a replaceable
 * lookup that is asked once per added icon; setting another lookup does not change icons already
 * built.
 */
#include "gui/windows/window_builders.h"

#include <utility>

#include "game/data/param_texts.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"

namespace yf {

namespace {

// Held in a function so that it is constructed on first use, which lets SetIconCellLookup run even
// during static initialisation.
IconCellLookup& IconLookup() {
    static IconCellLookup lookup;
    return lookup;
}

} // namespace

void SetIconCellLookup(IconCellLookup lookup) {
    IconLookup() = std::move(lookup);
}

// Cell width plus spacing is always 16: a font cell 12 wide gives spacing 4, one 20 wide gives -4.
// The fallback size is written first because the spacing is computed from whatever width stands
// there at the end.
void DefaultCaptionCell(float* cellWidth, float* cellHeight, float* spacing) {
    *cellWidth = 16.0f;
    *cellHeight = 20.0f;
    const YFWindowManager& manager = YFWindowManager::Instance();
    if (manager.m_pSprites)
        manager.m_pSprites->GetFontCellSize(manager.m_nDefaultFontId, cellWidth, cellHeight);
    *spacing = 16.0f - *cellWidth;
}

void AddButtonFaces(YFPictureButton& button, float width, float height, uint32_t colour, float idleRow,
                    float highlightedRow) {
    for (const bool idle : {true, false}) {
        const float srcY = idle ? idleRow : highlightedRow;
        // For a width of 100 the parts cover 0 to 16, 16 to 84 and 84 to 100. Below 32 the middle
        // part's width turns negative.
        const float parts[3][3] = {
            {0.0f, 16.0f, 0.0f},           // left end
            {16.0f, width - 32.0f, 16.0f}, // middle
            {width - 16.0f, 16.0f, 32.0f}, // right end
        };
        for (const auto& part : parts)
            button.AddImage(idle, kGuiTextureGroup, kFramePicture, part[0], 0.0f, part[1], height, 0.0f,
                            part[2], srcY, 16.0f, 24.0f, 0.0f, colour);
    }
}

} // namespace yf

void FitToScreenLayout(YFGuiWindow& window, float designWidth, float designHeight) {
    YFGuiRect rect;
    const YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    // A design size of zero would scale to infinity: the scale is kept then.
    if (root && root->GetScreenRect(&rect) > 0 && designWidth > 0.0f && designHeight > 0.0f) {
        // The axes scale independently, so proportions may change: a 1600 x 900 root with an 800 x
        // 600 design gives 2 and 1.5.
        window.m_fLocalScaleX = rect.width / designWidth;
        window.m_fLocalScaleY = rect.height / designHeight;
    }
    // The qualified name bypasses virtual dispatch. YFStateWindow::UpdateLayout arrives here
    // through FitToScreen, so a plain UpdateLayout call would recurse without end.
    window.YFGuiWindow::UpdateLayout();
}

void BuildWindowFrame(YFPictureWindow& window, float x, float y, float width, float height, uint32_t colour,
                      std::vector<int32_t>* spriteIds) {
    // Per row and column: destination offset and size, and the source cell.
    const float columns[3][3] = {
        {x, 16.0f, 0.0f}, {x + 16.0f, width - 32.0f, 16.0f}, {x + width - 16.0f, 16.0f, 32.0f}};
    const float rows[3][3] = {
        {y, 16.0f, 0.0f}, {y + 16.0f, height - 32.0f, 16.0f}, {y + height - 16.0f, 16.0f, 32.0f}};
    // A 200 x 100 frame at (10, 20) has columns at x 10, 26 and 194 and rows at y 20, 36 and 104;
    // its centre is 168 x 68. Ids are appended row by row, so part (row, column) is at row * 3 +
    // column after the list's previous end, and the centre is at 4.
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            const int32_t id =
                window.AddImagePart(yf::kGuiTextureGroup, yf::kFramePicture, column[0], row[0], column[1],
                                    row[1], 0.0f, column[2], row[2], 16.0f, 16.0f, 0.0f, colour);
            // The list is optional; YFTextLogWindow::BuildRows passes null.
            if (spriteIds)
                spriteIds->push_back(id);
        }
    }
}

// For callers that don't need to address the parts later: the ids go into a local list that is
// lost on return, while the parts stay in the window.
void AddWindowFrame(YFPictureWindow& window, float x, float y, float width, float height, uint32_t colour) {
    std::vector<int32_t> dropped;
    BuildWindowFrame(window, x, y, width, height, colour, &dropped);
}

int32_t YFPictureButton::BuildTextButton(int32_t ownerId, float width, float height,
                                         const std::string& caption, uint32_t frameColour,
                                         uint32_t idleCaptionColour, uint32_t highlightedCaptionColour) {
    // Checked first, so that a failure returns before any face or caption is added.
    if (SetOwnerAndSize(ownerId, width, height) < 1)
        return -1;
    float cellWidth = 0.0f, cellHeight = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&cellWidth, &cellHeight, &spacing);
    yf::AddButtonFaces(*this, width, height, frameColour);
    // The highlighted caption sits one pixel lower, as if pressed in.
    AddText(true, caption, 6.0f, 2.0f, cellWidth, cellHeight, spacing, 0.0f, idleCaptionColour, 0);
    AddText(false, caption, 6.0f, 3.0f, cellWidth, cellHeight, spacing, 0.0f, highlightedCaptionColour, 0);
    return 1;
}

int32_t CreateTextButton(int32_t ownerId, float width, float height, const std::string& caption,
                         const std::string& windowName) {
    auto button = std::make_unique<YFTextButton>();
    button->BuildTextButton(ownerId, width, height, caption, 0xC0FFFFFF, 0xFFFFFFFF, 0xFF808080);
    // Registration empties the pointer on success. When it is refused, the button is still held
    // here and is destroyed on return.
    return YFWindowManager::Instance().RegisterWindow(button, windowName);
}

int32_t AddAttributeIconPart(YFPictureWindow& window, float x, float y, float width, float height,
                             int32_t attribute) {
    std::string key;
    YFQmParamTexts::GetAttributeName(attribute, &key);
    YFGuiRect cell{0.0f, 0.0f, 24.0f, 24.0f};
    const yf::IconCellLookup& lookup = yf::IconLookup();
    // The lookup is tested before the call because calling an empty std::function throws.
    if (lookup && lookup(key, &cell) > 0)
        return window.AddImagePart(yf::kGuiTextureGroup, yf::kIconPicture, x, y, width, height, 0.0f, cell.x,
                                   cell.y, cell.width, cell.height, 0.0f, 0xFFFFFFFF);
    return window.AddImagePart(yf::kGuiTextureGroup, "", x, y, width, height, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               0.0f, 0xFF808080);
}
