/*
 * Turns mouse presses into window events for an owner and switches between two sets of picture
 * parts. The Add methods create a part through the base window and file its index in an idle or a
 * highlighted list. Button events change the pressed flag, and Update reads that flag with the
 * highlight lock to set the visibility of the listed parts before the base Draw passes it to the
 * sprites. The lists hold positions in m_parts, so they fit only while no earlier part is removed.
 */
#include "gui/windows/picture_button.h"

#include "gui/windows/window_manager.h"
#include "runtime/input_device.h"

namespace {
constexpr int32_t kLeftButton = 0;
}

int32_t YFPictureButton::SetOwnerAndSize(int32_t ownerId, float width, float height) {
    m_nOwnerId = ownerId;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    AddHitRect(YFGuiRect{0.0f, 0.0f, width, height});
    return 1;
}

int32_t YFPictureButton::Record(bool idle, int32_t spriteId, std::vector<int32_t>& idleList,
                                std::vector<int32_t>& highlightedList) {
    // Sprite id 0 means nothing was appended, so the last index would belong to an earlier part or
    // be -1.
    if (spriteId == 0)
        return -1;
    // The new part is last in the list: after the third part is added the index is 2. Record must
    // therefore run directly after the call that added the part.
    const auto index = static_cast<int32_t>(m_parts.size()) - 1;
    (idle ? idleList : highlightedList).push_back(index);
    return 1;
}

int32_t YFPictureButton::AddImage(bool idle, const std::string& group, const std::string& fileName, float x,
                                  float y, float width, float height, float rotation, float srcX, float srcY,
                                  float srcWidth, float srcHeight, float srcRotation, uint32_t colour) {
    const int32_t id = AddImagePart(group, fileName, x, y, width, height, rotation, srcX, srcY, srcWidth,
                                    srcHeight, srcRotation, colour);
    return Record(idle, id, m_idleImages, m_highlightedImages);
}

int32_t YFPictureButton::AddText(bool idle, const std::string& text, float x, float y, float glyphWidth,
                                 float glyphHeight, float spacing, float rotation, uint32_t colour,
                                 int32_t fontId) {
    const int32_t id = AddTextPart(text, x, y, glyphWidth, glyphHeight, spacing, rotation, colour, fontId);
    return Record(idle, id, m_idleTexts, m_highlightedTexts);
}

int32_t YFPictureButton::AddSpacedText(bool idle, const std::string& text, float x, float y,
                                       const YFTextMetrics& metrics, float factor, uint32_t colour,
                                       float rotation) {
    const int32_t id = AddSpacedTextPart(text, x, y, metrics, factor, colour, rotation);
    return Record(idle, id, m_idleTexts, m_highlightedTexts);
}

int32_t YFPictureButton::AddText16(bool idle, const std::u16string& codes, float x, float y, float glyphWidth,
                                   float glyphHeight, float spacing, float rotation, uint32_t colour,
                                   int32_t fontId) {
    const int32_t id = AddTextPart16(codes, x, y, glyphWidth, glyphHeight, spacing, rotation, colour, fontId);
    return Record(idle, id, m_idleTexts, m_highlightedTexts);
}

void YFPictureButton::SetDisabled(bool disabled) {
    // OnButtonDown sets no press while disabled, so clearing the flag on the change to disabled is
    // enough.
    if (disabled && !m_bDisabled)
        m_bPressed = false;
    m_bDisabled = disabled;
}

void YFPictureButton::ShowParts(const std::vector<int32_t>& indices, bool visible) {
    for (int32_t index : indices) {
        if (index >= 0 && index < static_cast<int32_t>(m_parts.size()))
            m_parts[static_cast<size_t>(index)].m_bVisible = visible;
    }
}

void YFPictureButton::Update(float time) {
    if (m_bPressed) {
        // The press is dropped as soon as the pointer leaves, even with the button still down.
        const YFInputDevice& input = GetInputDevice();
        float x = input.m_fPointerX;
        float y = input.m_fPointerY;
        // When the conversion to local coordinates fails, the press is kept. Once dropped, it does
        // not return if the pointer comes back, and the later release posts no click.
        if (ScreenToLocal(&x, &y) > 0 && !HitTest(x, y))
            m_bPressed = false;
    }
    const bool highlighted = IsHighlighted();
    ShowParts(m_idleImages, !highlighted);
    // A disabled button keeps its idle images but loses its idle caption. With the highlight lock
    // set, the highlighted images and captions show even when it is disabled.
    ShowParts(m_idleTexts, !highlighted && !m_bDisabled);
    ShowParts(m_highlightedImages, highlighted);
    ShowParts(m_highlightedTexts, highlighted);
    // Draw comes last because it copies the visibility flags set above to the sprites; drawn
    // earlier, they would lag one frame.
    Draw(time);
}

bool YFPictureButton::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (button != kLeftButton)
        return YFPictureWindow::OnButtonDown(x, y, button, keyState);
    // A disabled button still swallows the press, so nothing behind it sees it.
    if (m_bDisabled)
        return true;
    m_bPressed = true;
    PostEvent(m_nOwnerId, WE_PRESSED, 0, 0, 0, 0);
    return true;
}

bool YFPictureButton::OnButtonUp(float x, float y, int32_t button, int32_t keyState) {
    if (button != kLeftButton)
        return YFPictureWindow::OnButtonUp(x, y, button, keyState);
    // A release counts as a click only if the press began here and Update has not dropped it. Left
    // releases are consumed in either case.
    if (m_bPressed && !m_bDisabled)
        PostEvent(m_nOwnerId, WE_CLICKED, 0, 0, 0, 0);
    m_bPressed = false;
    return true;
}
