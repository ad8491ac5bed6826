/*
 * Makes the window ready in one call: flags and depth offset are set before the single image part
 * is added, and the part's sprite id is both kept and returned, so the caller can test it for 0.
 */
#include "gui/windows/deco_image_window.h"

int32_t YFDecoImageWindow::SetupImage(const std::string& group, const std::string& fileName, float x, float y,
                                      float width, float height, float rotation, float srcX, float srcY,
                                      float srcWidth, float srcHeight, float srcRotation, int32_t depthOffset,
                                      uint32_t colour) {
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    m_nDepthOffset = depthOffset;
    m_nImageSpriteId = AddImagePart(group, fileName, x, y, width, height, rotation, srcX, srcY, srcWidth,
                                    srcHeight, srcRotation, colour);
    return m_nImageSpriteId;
}
