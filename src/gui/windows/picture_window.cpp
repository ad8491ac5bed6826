/*
 * Keeps a window's images and texts as records in window coordinates and maps them onto sprites of
 * the window manager's sprite layer. The Add methods create a hidden sprite and append a record;
 * Draw then turns the records into screen position, size, depth and visibility. Setters for place,
 * size and visibility change only the record and take effect at the next Draw, while those for
 * rotation, text and colour go straight to the sprite, since Draw does not touch these. Textures
 * acquired for images are listed apart from the parts and are held until ClearParts.
 */
#include "gui/windows/picture_window.h"

#include <algorithm>
#include <cmath>

#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr int32_t kTextureFormat = 21; // A8R8G8B8

// Looked up on each use and possibly null, so callers test it before creating or changing sprites.
YFSpriteManager* Sprites() {
    return YFWindowManager::Instance().m_pSprites;
}

int32_t ResolveFont(int32_t fontId) {
    return fontId != 0 ? fontId : YFWindowManager::Instance().m_nDefaultFontId;
}

} // namespace

// The records hold plain ids, so destroying the vectors alone would leave the sprites and textures
// in the sprite layer.
YFPictureWindow::~YFPictureWindow() {
    ClearParts();
}

void YFPictureWindow::Draw(float time) {
    if (YFSpriteManager* sprites = Sprites()) {
        for (size_t k = 0; k < m_parts.size(); ++k) {
            const YFPicturePart& part = m_parts[k];
            if (part.m_nSpriteId == 0)
                continue;
            // Offsets scale with the window: at screen x 100 and scale 0.5, a part at 40 lands at
            // 120. The record keeps the unscaled 40, so repeated frames do not accumulate scaling.
            const float x = m_fScreenX + m_fScreenScaleX * part.m_fX;
            const float y = m_fScreenY + m_fScreenScaleY * part.m_fY;
            // Parts stack in list order just in front of the window; text above every image.
            double depth = m_dDepth + m_dDepthRange * 0.1 * 0.05 * static_cast<double>(k + 1);
            // With a depth range of 1, the first part lies 0.005 above the window's depth, the
            // second 0.010, and text gets 0.5 more. Text stays above all images for up to 100
            // parts; at 101, a text in first place and an image in last both reach 0.505.
            if (part.m_nKind == YFPicturePart::kText)
                depth += m_dDepthRange * 0.5;
            // The part's own flag survives while the window is not placed, so the part reappears
            // as it was once the window is placed again.
            sprites->SetSpriteVisible(part.m_nSpriteId, part.m_bVisible && m_bPlaced);
            if (part.m_nKind == YFPicturePart::kText) {
                // Spacing runs along the line, so it takes the horizontal scale like the glyph
                // width.
                sprites->SetTextSpriteRect(part.m_nSpriteId, x, y, part.m_fWidth * m_fScreenScaleX,
                                           part.m_fHeight * m_fScreenScaleY,
                                           part.m_fSpacing * m_fScreenScaleX);
            } else {
                sprites->SetSpritePosition(part.m_nSpriteId, x, y);
                sprites->SetSpriteSize(part.m_nSpriteId, part.m_fWidth * m_fScreenScaleX,
                                       part.m_fHeight * m_fScreenScaleY);
            }
            sprites->SetSpriteDepth(part.m_nSpriteId, depth);
        }
    }
    // The base class is named explicitly because this class's Update calls Draw, and a virtual
    // call here would recurse without end. It runs even when there is no sprite layer.
    YFGuiWindow::Update(time);
}

int32_t YFPictureWindow::AddImagePart(const std::string& group, const std::string& fileName, float x, float y,
                                      float width, float height, float rotation, float srcX, float srcY,
                                      float srcWidth, float srcHeight, float srcRotation, uint32_t colour) {
    YFSpriteManager* sprites = Sprites();
    if (!sprites)
        return 0;
    int32_t textureId = 0;
    if (!fileName.empty()) {
        // Each successful acquire adds one entry, even for a file used before, so ClearParts
        // releases as often as was acquired. The entry stays if the sprite creation below fails.
        textureId = sprites->AcquireTexture(fileName, group, std::string(), kTextureFormat);
        if (textureId != 0)
            m_textureIds.push_back(textureId);
    }
    return AddSpritePart(textureId, x, y, width, height, rotation, srcX, srcY, srcWidth, srcHeight,
                         srcRotation, colour);
}

int32_t YFPictureWindow::AddImagePartRect(const std::string& group, const std::string& fileName,
                                          const YFGuiRect& dest, float rotation, const YFGuiRect& src,
                                          float srcRotation, uint32_t colour) {
    return AddImagePart(group, fileName, dest.x, dest.y, dest.width, dest.height, rotation, src.x, src.y,
                        src.width, src.height, srcRotation, colour);
}

// The texture id is not added to m_textureIds here, so a caller passing its own texture remains
// responsible for releasing it. AddImagePart lists the texture itself before calling this.
int32_t YFPictureWindow::AddSpritePart(int32_t textureId, float x, float y, float width, float height,
                                       float rotation, float srcX, float srcY, float srcWidth,
                                       float srcHeight, float srcRotation, uint32_t colour) {
    YFSpriteManager* sprites = Sprites();
    if (!sprites)
        return 0;
    const int32_t id = sprites->CreateImageSprite(nullptr, x, y, width, height, rotation, srcX, srcY,
                                                  srcWidth, srcHeight, srcRotation, colour, textureId, 0.0);
    if (id == 0)
        return 0;
    // Hidden until the first Draw shows it on a placed window.
    sprites->SetSpriteVisible(id, false);
    // The record's visible flag stays at its default of true, so only the sprite is hidden for
    // now. Rotation and source rectangle are not recorded, as they do not depend on the window's
    // placement.
    YFPicturePart part;
    part.m_nKind = YFPicturePart::kImage;
    part.m_nSpriteId = id;
    part.m_fX = x;
    part.m_fY = y;
    part.m_fWidth = width;
    part.m_fHeight = height;
    m_parts.push_back(part);
    return id;
}

int32_t YFPictureWindow::AddTextRecord(int32_t spriteId, float x, float y, float glyphWidth,
                                       float glyphHeight, float spacing) {
    if (spriteId == 0)
        return 0;
    // No null test is needed: a nonzero id reaches this point only from a caller that has just
    // created the sprite through the same layer.
    Sprites()->SetSpriteVisible(spriteId, false);
    YFPicturePart part;
    part.m_nKind = YFPicturePart::kText;
    part.m_nSpriteId = spriteId;
    part.m_fX = x;
    part.m_fY = y;
    part.m_fWidth = glyphWidth;
    part.m_fHeight = glyphHeight;
    part.m_fSpacing = spacing;
    m_parts.push_back(part);
    return spriteId;
}

int32_t YFPictureWindow::AddTextPart(const std::string& text, float x, float y, float glyphWidth,
                                     float glyphHeight, float spacing, float rotation, uint32_t colour,
                                     int32_t fontId) {
    YFSpriteManager* sprites = Sprites();
    if (!sprites)
        return 0;
    const int32_t id = sprites->CreateTextSprite(ResolveFont(fontId), x, y, glyphWidth, glyphHeight, spacing,
                                                 rotation, colour, text, 0, 0.0);
    return AddTextRecord(id, x, y, glyphWidth, glyphHeight, spacing);
}

int32_t YFPictureWindow::AddTextPart16(const std::u16string& codes, float x, float y, float glyphWidth,
                                       float glyphHeight, float spacing, float rotation, uint32_t colour,
                                       int32_t fontId) {
    YFSpriteManager* sprites = Sprites();
    if (!sprites)
        return 0;
    const int32_t id = sprites->CreateTextSpriteFromCodes(ResolveFont(fontId), x, y, glyphWidth, glyphHeight,
                                                          spacing, rotation, colour, codes, 0, 0.0);
    return AddTextRecord(id, x, y, glyphWidth, glyphHeight, spacing);
}

int32_t YFPictureWindow::AddSpacedTextPart(const std::string& text, float x, float y,
                                           const YFTextMetrics& metrics, float factor, uint32_t colour,
                                           float rotation) {
    // Spacing is what the glyph cell lacks to reach the wanted advance, cut toward zero to whole
    // units. With factor 1, character size 16 and cell width 10.5, 5.5 becomes 5 and the advance
    // is 15.5. A cell of 20 gives -4, which pulls the characters together.
    const float spacing = std::trunc(factor * metrics.m_fCharSize - metrics.m_fCellWidth);
    return AddTextPart(text, x, y, metrics.m_fCellWidth, metrics.m_fCellHeight, spacing, rotation, colour,
                       metrics.m_nFontId);
}

// The pointer goes into m_parts, so adding or removing a part can invalidate it; use it at once
// and do not store it. Id 0 marks a failed creation and matches nothing.
YFPicturePart* YFPictureWindow::FindPart(int32_t spriteId) {
    if (spriteId == 0)
        return nullptr;
    for (YFPicturePart& part : m_parts) {
        if (part.m_nSpriteId == spriteId)
            return &part;
    }
    return nullptr;
}

int32_t YFPictureWindow::SetPartVisible(int32_t spriteId, bool visible) {
    YFPicturePart* part = FindPart(spriteId);
    if (!part)
        return -1;
    part->m_bVisible = visible;
    return 1;
}

int32_t YFPictureWindow::SetPartPosition(int32_t spriteId, float x, float y) {
    YFPicturePart* part = FindPart(spriteId);
    if (!part)
        return -1;
    part->m_fX = x;
    part->m_fY = y;
    return 1;
}

// For a text part these values are the glyph cell, not the extent of the whole text.
int32_t YFPictureWindow::SetPartSize(int32_t spriteId, float width, float height) {
    YFPicturePart* part = FindPart(spriteId);
    if (!part)
        return -1;
    part->m_fWidth = width;
    part->m_fHeight = height;
    return 1;
}

// The part is looked up only to confirm that the sprite belongs to this window.
int32_t YFPictureWindow::SetPartRotation(int32_t spriteId, float degrees) {
    YFSpriteManager* sprites = Sprites();
    if (!sprites || !FindPart(spriteId))
        return -1;
    sprites->SetSpriteRotation(spriteId, degrees);
    return 1;
}

int32_t YFPictureWindow::SetPartText(int32_t spriteId, const std::string& text, int32_t maxLength) {
    YFSpriteManager* sprites = Sprites();
    const YFPicturePart* part = FindPart(spriteId);
    if (!sprites || !part || part->m_nKind != YFPicturePart::kText)
        return -1;
    // Zero and negative limits are both passed on as 0, which means no limit.
    sprites->SetSpriteText(spriteId, text, maxLength > 0 ? maxLength : 0);
    return 1;
}

int32_t YFPictureWindow::SetPartText16(int32_t spriteId, const std::u16string& codes, int32_t maxCount) {
    YFSpriteManager* sprites = Sprites();
    const YFPicturePart* part = FindPart(spriteId);
    if (!sprites || !part || part->m_nKind != YFPicturePart::kText)
        return -1;
    sprites->SetSpriteCodes(spriteId, codes, maxCount > 0 ? maxCount : 0);
    return 1;
}

int32_t YFPictureWindow::SetPartColor(int32_t spriteId, uint32_t argb) {
    YFSpriteManager* sprites = Sprites();
    if (!sprites)
        return -1;
    // There is no lookup, so 1 says only that a sprite layer exists, not that the id belongs to
    // this window.
    sprites->SetSpriteColor(spriteId, argb);
    return 1;
}

void YFPictureWindow::RemovePart(int32_t spriteId) {
    if (spriteId == 0)
        return;
    auto it = std::find_if(m_parts.begin(), m_parts.end(),
                           [spriteId](const YFPicturePart& part) { return part.m_nSpriteId == spriteId; });
    // Ids that are not parts of this window are ignored, so another window's sprite is not deleted
    // by way of this one.
    if (it == m_parts.end())
        return;
    if (YFSpriteManager* sprites = Sprites())
        sprites->DeleteSprite(spriteId);
    // Later parts move down one place, which lowers their depth by one step at the next Draw and
    // shifts any index kept outside, such as the lists of YFPictureButton.
    m_parts.erase(it);
}

void YFPictureWindow::RemoveAllParts() {
    if (YFSpriteManager* sprites = Sprites()) {
        for (const YFPicturePart& part : m_parts)
            sprites->DeleteSprite(part.m_nSpriteId);
    }
    m_parts.clear();
}

// Sprites go first, so none of this window's parts still uses a texture when it is released. Both
// lists end up empty, so a second call does nothing.
void YFPictureWindow::ClearParts() {
    RemoveAllParts();
    if (YFSpriteManager* sprites = Sprites()) {
        for (int32_t textureId : m_textureIds)
            sprites->ReleaseTexture(textureId);
    }
    m_textureIds.clear();
}
