#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace yf::platform {

// Where a control sits in its tool window's client area, in dialog units (1.5 pixels each), the
// units the tool windows' layouts are written in.
struct ToolRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

enum ToolEditFlags : uint32_t {
    kToolEditMultiline = 1u << 0,
    kToolEditReadOnly = 1u << 1,
    kToolEditFixedPitch = 1u << 2, // columns line up (the parameter text)
};

// The controls of the developer tool windows, drawn immediately: a view calls them every frame
// with the model's values and forwards what they report to the model. Texts in and out are
// Shift-JIS, as the system keeps them. Ids are the controls' own numbers, unique in a window.
class ToolUi {
public:
    virtual ~ToolUi() = default;

    // A movable window of that client size, first placed at (x, y) pixels of the main window.
    // `closeClicked` (may be null: no close box) is set when its close box was clicked. Returns
    // false when the window is folded away: the view then draws no controls but still calls
    // EndWindow.
    virtual bool BeginWindow(const std::string& key, const std::string& caption, float width, float height,
                             float x, float y, bool* closeClicked) = 0;
    virtual void EndWindow() = 0;
    // A window that keeps the main window's bottom edge, with no caption (the dialog bar).
    virtual bool BeginBar(const std::string& key, float width, float height) = 0;

    virtual void Label(const ToolRect& r, const std::string& text) = 0;
    virtual void GroupBox(const ToolRect& r, const std::string& text) = 0;
    // True on the click (press and release over it).
    virtual bool Button(int id, const ToolRect& r, const std::string& text, bool enabled = true) = 0;
    // True when the user toggled it; `checked` then holds the new state.
    virtual bool CheckBox(int id, const ToolRect& r, const std::string& text, bool* checked,
                          bool enabled = true, bool pushLike = false) = 0;
    virtual bool RadioButton(int id, const ToolRect& r, const std::string& text, bool active,
                             bool enabled = true) = 0;
    // True when the user changed the text.
    virtual bool Edit(int id, const ToolRect& r, std::string* text, uint32_t flags = 0,
                      bool enabled = true) = 0;
    // A horizontal track bar; true once when the pointer lets go of it after moving it (the
    // released-capture notification).
    virtual bool Slider(int id, const ToolRect& r, int* position, int minimum, int maximum) = 0;
    // One selection (-1 none); true when it changed. `doubleClicked` (may be null) reports a
    // double click on an item.
    virtual bool ListBox(int id, const ToolRect& r, const std::vector<std::string>& items, int* selection,
                         bool* doubleClicked = nullptr) = 0;
    // Several selections (one flag per item); true when they changed.
    virtual bool MultiListBox(int id, const ToolRect& r, const std::vector<std::string>& items,
                              std::vector<bool>* selected) = 0;
    // A drop-down list (no typing); `r.h` is the height of the closed box.
    virtual bool DropList(int id, const ToolRect& r, const std::vector<std::string>& items, int* selection,
                          bool enabled = true) = 0;
    // An edit with a drop-down list of suggestions; true when the text changed.
    virtual bool ComboEdit(int id, const ToolRect& r, std::string* text,
                           const std::vector<std::string>& items) = 0;
    virtual void ProgressBar(const ToolRect& r, float fraction) = 0;

    // Tabs of property pages over the rest of the window; the index of the page shown.
    virtual int Tabs(int id, const ToolRect& r, const std::vector<std::string>& captions) = 0;
    // Controls of a page are placed relative to (x, y) until EndOffset; their ids may repeat
    // those of the window around them.
    virtual void BeginOffset(float x, float y) = 0;
    virtual void EndOffset() = 0;

    // Controls between the two take no input and show greyed (a window a progress dialog owns).
    virtual void BeginDisabled(bool disabled) = 0;
    virtual void EndDisabled() = 0;

    // The control held by the pointer (the mouse capture), as drawn last frame: its id, 0 when
    // nothing holds the pointer, -1 when something without an id does.
    virtual int CapturedControl() const = 0;
};

} // namespace yf::platform
