#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/gui_window.h"

struct YFTextMetrics;

// One part of a picture window: a sprite of the GUI sprite layer placed in window coordinates.
struct YFPicturePart {
    static constexpr uint8_t kImage = 0;
    static constexpr uint8_t kText = 1;

    uint8_t m_nKind = kImage;
    int32_t m_nSpriteId = 0;
    bool m_bVisible = true;
    float m_fX = 0.0f, m_fY = 0.0f;
    // Image parts: the quad's size; text parts: the glyph cell.
    float m_fWidth = 0.0f, m_fHeight = 0.0f;
    float m_fSpacing = 0.0f; // text parts: extra advance after each character
};

// A window drawn as a list of image and text parts. Every frame the parts follow the window's
// screen position, scale and depth, and show only while the window was placed this frame.
// Without the manager's sprite layer nothing is created and sprite setters return -1.
class YFPictureWindow : public YFGuiWindow {
public:
    YFPictureWindow() = default;
    // Clears the parts and releases the textures.
    ~YFPictureWindow() override;

    // The per-frame update is the drawing.
    void Update(float time) override { Draw(time); }
    // Pushes every part to the sprite layer: screen position and size, depth in front of the
    // window (text in front of images), visibility.
    void Draw(float time);

    // An image part; an empty file name gives a plain quad in the colour. The sprite id, 0 on
    // failure (a failed texture still gives an untextured part).
    int32_t AddImagePart(const std::string& group, const std::string& fileName, float x, float y, float width,
                         float height, float rotation, float srcX, float srcY, float srcWidth,
                         float srcHeight, float srcRotation, uint32_t colour);
    int32_t AddImagePartRect(const std::string& group, const std::string& fileName, const YFGuiRect& dest,
                             float rotation, const YFGuiRect& src, float srcRotation, uint32_t colour);
    int32_t AddSpritePart(int32_t textureId, float x, float y, float width, float height, float rotation,
                          float srcX, float srcY, float srcWidth, float srcHeight, float srcRotation,
                          uint32_t colour);
    // Font id 0 is the manager's default font.
    int32_t AddTextPart(const std::string& text, float x, float y, float glyphWidth, float glyphHeight,
                        float spacing, float rotation, uint32_t colour, int32_t fontId);
    int32_t AddTextPart16(const std::u16string& codes, float x, float y, float glyphWidth, float glyphHeight,
                          float spacing, float rotation, uint32_t colour, int32_t fontId);
    // Every character advances by factor x the metrics' character size.
    int32_t AddSpacedTextPart(const std::string& text, float x, float y, const YFTextMetrics& metrics,
                              float factor, uint32_t colour, float rotation);

    YFPicturePart* FindPart(int32_t spriteId);
    int32_t SetPartVisible(int32_t spriteId, bool visible);
    int32_t SetPartPosition(int32_t spriteId, float x, float y);
    int32_t SetPartSize(int32_t spriteId, float width, float height);
    int32_t SetPartRotation(int32_t spriteId, float degrees);
    // Text parts only; at most maxLength bytes (codes) when above 0.
    int32_t SetPartText(int32_t spriteId, const std::string& text, int32_t maxLength);
    int32_t SetPartText16(int32_t spriteId, const std::u16string& codes, int32_t maxCount);
    // Any sprite id is accepted.
    int32_t SetPartColor(int32_t spriteId, uint32_t argb);
    // The part's texture stays acquired until ClearParts.
    void RemovePart(int32_t spriteId);
    void RemoveAllParts();
    void ClearParts();

    std::vector<int32_t> m_textureIds;
    std::vector<YFPicturePart> m_parts; // creation order = depth order

private:
    int32_t AddTextRecord(int32_t spriteId, float x, float y, float glyphWidth, float glyphHeight,
                          float spacing);
};
