#pragma once
#include <cstdint>
#include <string>

#include "gui/windows/picture_window.h"

// One decoration picture of the event scripts: a picture window with a single image part,
// hung under the decoration root and scaled with it.
class YFDecoImageWindow : public YFPictureWindow {
public:
    YFDecoImageWindow() = default;
    ~YFDecoImageWindow() override = default;

    // Shown and scaled with the parent, the depth offset stored, and the one image part added:
    // its sprite id (0 without the sprite layer; a picture that cannot be loaded still gives an
    // untextured part).
    int32_t SetupImage(const std::string& group, const std::string& fileName, float x, float y, float width,
                       float height, float rotation, float srcX, float srcY, float srcWidth, float srcHeight,
                       float srcRotation, int32_t depthOffset, uint32_t colour);

    int32_t m_nImageSpriteId = 0; // 0 until set up
};
