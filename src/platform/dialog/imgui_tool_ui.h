/*
 * Declares the ImGui drawing side of the ToolUi interface as an object that lives for one frame.
 * It is built with the screen size and the control held in the frame before, the window code then
 * calls its controls, and afterwards CapturedNow and Drawn give the results, the first of which
 * feeds the next frame's object.
 */
#pragma once
// Platform-internal: the tool windows' controls drawn with Dear ImGui in the current context.
#include "platform/dialog/tool_overlay.h"
#include "platform/dialog/tool_ui.h"

#include <imgui.h>

#include <vector>

namespace yf::platform::detail {

// Make a new one for each frame: the list of drawn windows only grows, and the held control is not
// set back to 0.
class ImGuiToolUi : public ToolUi {
public:
    static constexpr float kPixelsPerUnit = 1.5f;

    // A current ImGui context and a started frame are needed by the time controls are drawn, not
    // here.
    ImGuiToolUi(float screenWidth, float screenHeight, int capturedLastFrame)
        : m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_capturedLastFrame(capturedLastFrame) {}

    bool BeginWindow(const std::string& key, const std::string& caption, float width, float height, float x,
                     float y, bool* closeClicked) override;
    void EndWindow() override;
    bool BeginBar(const std::string& key, float width, float height) override;

    void Label(const ToolRect& r, const std::string& text) override;
    void GroupBox(const ToolRect& r, const std::string& text) override;
    bool Button(int id, const ToolRect& r, const std::string& text, bool enabled) override;
    bool CheckBox(int id, const ToolRect& r, const std::string& text, bool* checked, bool enabled,
                  bool pushLike) override;
    bool RadioButton(int id, const ToolRect& r, const std::string& text, bool active, bool enabled) override;
    bool Edit(int id, const ToolRect& r, std::string* text, uint32_t flags, bool enabled) override;
    bool Slider(int id, const ToolRect& r, int* position, int minimum, int maximum) override;
    bool ListBox(int id, const ToolRect& r, const std::vector<std::string>& items, int* selection,
                 bool* doubleClicked) override;
    bool MultiListBox(int id, const ToolRect& r, const std::vector<std::string>& items,
                      std::vector<bool>* selected) override;
    bool DropList(int id, const ToolRect& r, const std::vector<std::string>& items, int* selection,
                  bool enabled) override;
    bool ComboEdit(int id, const ToolRect& r, std::string* text,
                   const std::vector<std::string>& items) override;
    void ProgressBar(const ToolRect& r, float fraction) override;
    int Tabs(int id, const ToolRect& r, const std::vector<std::string>& captions) override;
    void BeginOffset(float x, float y) override;
    void EndOffset() override;
    void BeginDisabled(bool disabled) override;
    void EndDisabled() override;
    // Answers with the frame before, because this frame's controls are still being drawn when it
    // is asked.
    int CapturedControl() const override { return m_capturedLastFrame; }

    // After the frame: the control held now (see CapturedControl), and the windows drawn.
    int CapturedNow() const;
    const std::vector<ToolOverlay::DrawnWindow>& Drawn() const { return m_drawn; }

private:
    // Places the next item at the rectangle's corner; its size in pixels.
    ImVec2 Place(const ToolRect& r);
    // Remembers the id if the item just drawn is held by ImGui.
    void NoteActive(int id);

    float m_screenWidth;
    float m_screenHeight;
    int m_capturedLastFrame;
    // 0 until a control reports itself held.
    int m_capturedNow = 0;
    // Start of the open window's content, in window pixels.
    ImVec2 m_origin{0.0f, 0.0f};
    // In layout units; Place scales them.
    std::vector<ImVec2> m_offsets;
    // One entry per open BeginDisabled, including those that disabled nothing.
    std::vector<bool> m_disabled;
    std::vector<ToolOverlay::DrawnWindow> m_drawn;
};

} // namespace yf::platform::detail
