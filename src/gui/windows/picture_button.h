#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

// A push button: a picture window whose parts are sorted into idle and highlighted images and
// captions. A left press posts WE_PRESSED and a left release on the still-pressed button posts
// WE_CLICKED to the owner, which knows the button by the event's sender id.
class YFPictureButton : public YFPictureWindow {
public:
    YFPictureButton() = default;
    ~YFPictureButton() override = default;

    // Drops the press once the pointer has left the button, shows the parts of the current
    // highlight, then draws.
    void Update(float time) override;
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    bool OnButtonUp(float x, float y, int32_t button, int32_t keyState) override;

    // Owner, shown and scaled with the parent, one hit rectangle of the size: 1.
    int32_t SetOwnerAndSize(int32_t ownerId, float width, float height);
    // Each adds a part to the idle (idle true) or highlighted list: 1, or -1 when the part was
    // not created.
    int32_t AddImage(bool idle, const std::string& group, const std::string& fileName, float x, float y,
                     float width, float height, float rotation, float srcX, float srcY, float srcWidth,
                     float srcHeight, float srcRotation, uint32_t colour);
    int32_t AddText(bool idle, const std::string& text, float x, float y, float glyphWidth, float glyphHeight,
                    float spacing, float rotation, uint32_t colour, int32_t fontId);
    int32_t AddSpacedText(bool idle, const std::string& text, float x, float y, const YFTextMetrics& metrics,
                          float factor, uint32_t colour, float rotation);
    int32_t AddText16(bool idle, const std::u16string& codes, float x, float y, float glyphWidth,
                      float glyphHeight, float spacing, float rotation, uint32_t colour, int32_t fontId);
    // Disabling also drops a press.
    void SetDisabled(bool disabled);

    // A framed button with a caption in two colours, on the frame picture's button faces: -1
    // when SetOwnerAndSize fails, else 1.
    int32_t BuildTextButton(int32_t ownerId, float width, float height, const std::string& caption,
                            uint32_t frameColour, uint32_t idleCaptionColour,
                            uint32_t highlightedCaptionColour);

    bool IsHighlighted() const { return m_bPressed || m_bHighlightLock; }

    // Indices into the part list at the time each part was added.
    std::vector<int32_t> m_idleImages;
    std::vector<int32_t> m_highlightedImages;
    std::vector<int32_t> m_idleTexts;
    std::vector<int32_t> m_highlightedTexts;
    bool m_bPressed = false;
    int32_t m_nOwnerId = 0;
    bool m_bDisabled = false;
    bool m_bHighlightLock = false;

private:
    int32_t Record(bool idle, int32_t spriteId, std::vector<int32_t>& idleList,
                   std::vector<int32_t>& highlightedList);
    void ShowParts(const std::vector<int32_t>& indices, bool visible);
};

// The framed text button of dialogs and menus (CreateTextButton); behaves as a picture button.
class YFTextButton : public YFPictureButton {
public:
    YFTextButton() = default;
    ~YFTextButton() override = default;
};
