/*
 * Draws the tool windows and their controls as Dear ImGui items at fixed rectangles given in
 * layout units. BeginWindow or BeginBar sets the origin, Place turns a rectangle into a cursor
 * position and a pixel size from that origin plus the open offsets, and the control then draws
 * itself there under the caller's id. Texts arrive as Shift-JIS and go to ImGui as UTF-8; edited
 * text is converted back. Controls that take an id end by reporting whether ImGui holds them,
 * which CapturedNow sums up after the frame. Begin and End calls must pair up inside one window.
 */
#include "platform/dialog/imgui_tool_ui.h"

#include "platform/text/sjis.h"

#include <imgui_stdlib.h>

#include <algorithm>

namespace yf::platform::detail {
namespace {

// Pixels per layout unit: a control 100 units wide is drawn 150 pixels wide. Style padding is
// added in pixels and is not scaled.
constexpr float kScale = ImGuiToolUi::kPixelsPerUnit;

// Texts cross this on their way to ImGui, which expects UTF-8; Edit and ComboEdit convert the
// other way when the text changed.
std::string U(const std::string& sjis) {
    return SjisToUtf8(sjis);
}

// Keeps ImGui's disabled state balanced on each way out of a control. ImGui is called just when
// disabling is asked for, so the destructor must test the same flag.
class DisabledScope {
public:
    explicit DisabledScope(bool disabled) : m_disabled(disabled) {
        if (m_disabled)
            ImGui::BeginDisabled();
    }
    ~DisabledScope() {
        if (m_disabled)
            ImGui::EndDisabled();
    }
    DisabledScope(const DisabledScope&) = delete;
    DisabledScope& operator=(const DisabledScope&) = delete;

private:
    bool m_disabled;
};

// Puts the control's id on ImGui's id stack, so that two buttons with the same caption, or two
// fields that both use "##edit", remain separate items.
class IdScope {
public:
    explicit IdScope(int id) { ImGui::PushID(id); }
    ~IdScope() { ImGui::PopID(); }
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
};

// The tool windows were laid out for a narrower font than the overlay's 12-pixel one: a caption
// meant for one line that is wider than its place is drawn smaller so that it stays on that
// line, down to this part of the full size. A label too long even then keeps the full size and
// wraps; a button shows as much of its caption as the smallest size lets it.
constexpr float kSmallestCaptionScale = 0.75f;

// The font scale that fits the caption into the width: 1 when it fits as it is.
float FitScale(const std::string& utf8, float width, bool shrinkWhenTooLong) {
    const float full = ImGui::CalcTextSize(utf8.c_str()).x;
    // The second test covers an empty caption in a place of no or negative width and keeps zero
    // out of the divisions below.
    if (full <= width || full <= 0.0f)
        return 1.0f;
    // For a width of 100, a caption of 120 gets about 0.83. One of 200 would need 0.5, so it gets
    // 0.75 when shrinking is asked for and 1 otherwise. A negative width ends up here too.
    if (width / full < kSmallestCaptionScale)
        return shrinkWhenTooLong ? kSmallestCaptionScale : 1.0f;
    return width / full;
}

// Draws the controls made inside it at that font scale.
class FontScaleScope {
public:
    // The caption has to be measured before this runs, because CalcTextSize follows the window's
    // current font scale.
    explicit FontScaleScope(float scale) : m_scaled(scale != 1.0f) {
        if (m_scaled)
            ImGui::SetWindowFontScale(scale);
    }
    // Goes back to 1, not to the scale found at the start, so these scopes must not be nested.
    ~FontScaleScope() {
        if (m_scaled)
            ImGui::SetWindowFontScale(1.0f);
    }
    FontScaleScope(const FontScaleScope&) = delete;
    FontScaleScope& operator=(const FontScaleScope&) = delete;

private:
    bool m_scaled;
};

// A button's caption fits inside its frame padding.
float ButtonCaptionScale(const std::string& utf8, float width) {
    return FitScale(utf8, width - 2.0f * ImGui::GetStyle().FramePadding.x, true);
}

} // namespace

// Opens a window whose content area is width by height units; padding and title bar come on top,
// so 200 units make 300 pixels plus the padding on both sides. EndWindow must follow even when
// this returns false, as ImGui requires for Begin.
bool ImGuiToolUi::BeginWindow(const std::string& key, const std::string& caption, float width, float height,
                              float x, float y, bool* closeClicked) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float title = ImGui::GetFontSize() + style.FramePadding.y * 2.0f;
    // The position counts on first use alone, so a window the user has dragged stays where it is,
    // while the size is set again on each call.
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width * kScale + style.WindowPadding.x * 2.0f,
                                    height * kScale + style.WindowPadding.y * 2.0f + title));
    // ImGui takes the window's identity from the part after ###, so the caption can change without
    // the window losing its position.
    const std::string name = U(caption) + "###" + key;
    bool open = true;
    const bool shown = ImGui::Begin(name.c_str(), closeClicked ? &open : nullptr,
                                    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse);
    // The flag is only ever raised here; the caller clears it.
    if (closeClicked && !open)
        *closeClicked = true;
    // Right after Begin the cursor stands at the top left of the content area, below the title
    // bar. Later Place calls count from this point.
    m_origin = ImGui::GetCursorPos();
    m_offsets.clear();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // Recorded even when Begin returned false.
    m_drawn.push_back({key, pos.x, pos.y, size.x, size.y});
    return shown;
}

void ImGuiToolUi::EndWindow() {
    ImGui::End();
}

// Opens a bar without title or frame controls along the bottom edge of the screen. EndWindow
// closes it as well.
bool ImGuiToolUi::BeginBar(const std::string& key, float width, float height) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 size(width * kScale + style.WindowPadding.x * 2.0f,
                      height * kScale + style.WindowPadding.y * 2.0f);
    // A bar taller than the screen starts at 0 and not above the top edge.
    ImGui::SetNextWindowPos(ImVec2(0.0f, std::max(0.0f, m_screenHeight - size.y)));
    ImGui::SetNextWindowSize(size);
    const std::string name = "###" + key;
    const bool shown =
        ImGui::Begin(name.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse);
    m_origin = ImGui::GetCursorPos();
    m_offsets.clear();
    const ImVec2 pos = ImGui::GetWindowPos();
    m_drawn.push_back({key, pos.x, pos.y, size.x, size.y});
    return shown;
}

ImVec2 ImGuiToolUi::Place(const ToolRect& r) {
    ImVec2 at(m_origin.x + r.x * kScale, m_origin.y + r.y * kScale);
    for (const ImVec2& o : m_offsets) {
        at.x += o.x * kScale;
        at.y += o.y * kScale;
    }
    ImGui::SetCursorPos(at);
    return ImVec2(std::max(1.0f, r.w * kScale), std::max(1.0f, r.h * kScale));
}

// Looks at the last item submitted, so it must come before another item is drawn.
void ImGuiToolUi::NoteActive(int id) {
    if (ImGui::IsItemActive())
        m_capturedNow = id;
}

int ImGuiToolUi::CapturedNow() const {
    // The id of a noted control wins. -1 means that ImGui holds something no control reported,
    // such as the arrow of a ComboEdit; 0 means nothing is held, so 0 cannot serve as the id of a
    // control that is to be tracked.
    if (m_capturedNow != 0)
        return m_capturedNow;
    return ImGui::IsAnyItemActive() ? -1 : 0;
}

void ImGuiToolUi::Label(const ToolRect& r, const std::string& text) {
    const ImVec2 size = Place(r);
    const ImVec2 at = ImGui::GetCursorPos();
    const std::string utf8 = U(text);
    // A place one line high holds a one-line caption; a taller one lets a long text wrap.
    const bool oneLine = utf8.find('\n') == std::string::npos && size.y < 2.0f * ImGui::GetTextLineHeight();
    FontScaleScope scale(oneLine ? FitScale(utf8, size.x, false) : 1.0f);
    // The wrap position is an x inside the window, not a width, hence the corner taken from the
    // cursor after Place.
    ImGui::PushTextWrapPos(at.x + size.x);
    ImGui::TextUnformatted(utf8.c_str());
    ImGui::PopTextWrapPos();
}

// Goes straight to the draw list in screen coordinates and makes no ImGui item, so the box takes
// no clicks from the controls inside it.
void ImGuiToolUi::GroupBox(const ToolRect& r, const std::string& text) {
    const ImVec2 size = Place(r);
    const ImVec2 screen = ImGui::GetCursorScreenPos();
    const float half = ImGui::GetFontSize() * 0.5f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The top edge lies half a text line down, so that it runs through the middle of the caption.
    draw->AddRect(ImVec2(screen.x, screen.y + half), ImVec2(screen.x + size.x, screen.y + size.y),
                  ImGui::GetColorU32(ImGuiCol_Border));
    const std::string caption = U(text);
    if (!caption.empty()) {
        const ImVec2 textSize = ImGui::CalcTextSize(caption.c_str());
        const ImVec2 textAt(screen.x + 6.0f, screen.y);
        // Paints over the border behind the caption, with 2 pixels to spare on both sides; the
        // text must be added after it.
        draw->AddRectFilled(ImVec2(textAt.x - 2.0f, textAt.y),
                            ImVec2(textAt.x + textSize.x + 2.0f, textAt.y + textSize.y),
                            ImGui::GetColorU32(ImGuiCol_WindowBg));
        draw->AddText(textAt, ImGui::GetColorU32(ImGuiCol_Text), caption.c_str());
    }
}

bool ImGuiToolUi::Button(int id, const ToolRect& r, const std::string& text, bool enabled) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    DisabledScope disabled(!enabled);
    const std::string caption = U(text);
    bool clicked = false;
    {
        // The scale is worked out from the full-size caption before the scope changes the font,
        // and ends with this block.
        FontScaleScope scale(ButtonCaptionScale(caption, size.x));
        clicked = ImGui::Button(caption.c_str(), size);
    }
    NoteActive(id);
    return clicked && enabled;
}

bool ImGuiToolUi::CheckBox(int id, const ToolRect& r, const std::string& text, bool* checked, bool enabled,
                           bool pushLike) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    DisabledScope disabled(!enabled);
    bool changed = false;
    if (pushLike) {
        // The state is kept from before the click: the button may flip *checked, and the pop below
        // must match the push made for the old value.
        const bool on = *checked;
        if (on)
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        const std::string caption = U(text);
        FontScaleScope scale(ButtonCaptionScale(caption, size.x));
        if (ImGui::Button(caption.c_str(), size)) {
            *checked = !*checked;
            changed = true;
        }
        if (on)
            ImGui::PopStyleColor();
    } else {
        // ImGui sizes the tick box as the font height plus twice this padding, so one pixel keeps
        // it about as tall as the text.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1.0f, 1.0f));
        changed = ImGui::Checkbox(U(text).c_str(), checked);
        ImGui::PopStyleVar();
    }
    NoteActive(id);
    return changed && enabled;
}

bool ImGuiToolUi::RadioButton(int id, const ToolRect& r, const std::string& text, bool active, bool enabled) {
    // Just the corner is used, as ImGui sizes the button from the font and the caption. The choice
    // itself is left to the caller, who passes `active` by value.
    Place(r);
    IdScope scope(id);
    DisabledScope disabled(!enabled);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1.0f, 1.0f));
    const bool clicked = ImGui::RadioButton(U(text).c_str(), active);
    ImGui::PopStyleVar();
    NoteActive(id);
    return clicked && enabled;
}

bool ImGuiToolUi::Edit(int id, const ToolRect& r, std::string* text, uint32_t flags, bool enabled) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    DisabledScope disabled(!enabled);
    // ImGui edits this UTF-8 copy, which is made afresh from the caller's text on each call.
    std::string utf8 = U(*text);
    ImGuiInputTextFlags f = 0;
    if (flags & kToolEditReadOnly)
        f |= ImGuiInputTextFlags_ReadOnly;
    bool changed = false;
    if (flags & kToolEditMultiline) {
        changed = ImGui::InputTextMultiline("##edit", &utf8, size, f);
    } else {
        ImGui::SetNextItemWidth(size.x);
        // A single-line field has no height of its own to set, so the padding fills the rectangle:
        // 30 pixels with a 12-pixel font gives 9 above and 9 below.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(2.0f, std::max(0.0f, (size.y - ImGui::GetFontSize()) * 0.5f)));
        changed = ImGui::InputText("##edit", &utf8, f);
        ImGui::PopStyleVar();
    }
    NoteActive(id);
    // Writing back on a change alone leaves an untouched text byte for byte as it was.
    if (changed && enabled)
        *text = Utf8ToSjis(utf8);
    return changed && enabled;
}

// *position follows the drag from frame to frame, but the result is true just in the frame where
// the slider is let go, even if the value ended where it began. The empty format hides the number.
bool ImGuiToolUi::Slider(int id, const ToolRect& r, int* position, int minimum, int maximum) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    ImGui::SetNextItemWidth(size.x);
    ImGui::SliderInt("##slider", position, minimum, maximum, "");
    NoteActive(id);
    return ImGui::IsItemDeactivated();
}

// A click on the row already selected reports no change. A selection outside the list, such as -1,
// highlights no row.
bool ImGuiToolUi::ListBox(int id, const ToolRect& r, const std::vector<std::string>& items, int* selection,
                          bool* doubleClicked) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    bool changed = false;
    if (ImGui::BeginListBox("##list", size)) {
        for (size_t i = 0; i < items.size(); ++i) {
            // Ids by index let rows with the same text work separately.
            ImGui::PushID(static_cast<int>(i));
            const bool selected = *selection == static_cast<int>(i);
            if (ImGui::Selectable(U(items[i]).c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
                if (!selected) {
                    *selection = static_cast<int>(i);
                    changed = true;
                }
                // The first click of a double click selects the row and the second raises this
                // flag, usually with no change reported. The flag is not cleared here.
                if (doubleClicked && ImGui::IsMouseDoubleClicked(0))
                    *doubleClicked = true;
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    NoteActive(id);
    return changed;
}

bool ImGuiToolUi::MultiListBox(int id, const ToolRect& r, const std::vector<std::string>& items,
                               std::vector<bool>* selected) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    // Keeps one flag per row: added rows start unselected and the flags of dropped rows go. Flags
    // belong to positions, so they do not follow a row that moves.
    selected->resize(items.size(), false);
    bool changed = false;
    if (ImGui::BeginListBox("##list", size)) {
        for (size_t i = 0; i < items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            // A std::vector<bool> cannot hand out a bool*, so the state goes in by value and is
            // flipped by hand.
            if (ImGui::Selectable(U(items[i]).c_str(), (*selected)[i])) {
                (*selected)[i] = !(*selected)[i];
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    NoteActive(id);
    return changed;
}

bool ImGuiToolUi::DropList(int id, const ToolRect& r, const std::vector<std::string>& items, int* selection,
                           bool enabled) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    DisabledScope disabled(!enabled);
    // Guards the lookup below; with no valid selection the closed list shows an empty text.
    const bool valid = *selection >= 0 && static_cast<size_t>(*selection) < items.size();
    const std::string preview = valid ? U(items[static_cast<size_t>(*selection)]) : std::string();
    bool changed = false;
    ImGui::SetNextItemWidth(size.x);
    if (ImGui::BeginCombo("##drop", preview.c_str())) {
        for (size_t i = 0; i < items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(U(items[i]).c_str(), *selection == static_cast<int>(i))) {
                // Compared before the selection is overwritten, so picking the current item again
                // closes the list without reporting a change.
                changed = *selection != static_cast<int>(i);
                *selection = static_cast<int>(i);
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    NoteActive(id);
    return changed && enabled;
}

// A text field with an arrow that opens a list of suggestions; typed text need not be among the
// items.
bool ImGuiToolUi::ComboEdit(int id, const ToolRect& r, std::string* text,
                            const std::vector<std::string>& items) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    const float arrow = ImGui::GetFrameHeight();
    std::string utf8 = U(*text);
    // ArrowButton is a square with sides of one frame height, so taking that off the field keeps
    // both within the rectangle.
    ImGui::SetNextItemWidth(std::max(1.0f, size.x - arrow));
    bool changed = ImGui::InputText("##edit", &utf8);
    // Called between field and arrow, so that the id stands for the text field alone.
    NoteActive(id);
    ImGui::SameLine(0.0f, 0.0f);
    if (ImGui::ArrowButton("##open", ImGuiDir_Down))
        ImGui::OpenPopup("##items");
    if (ImGui::BeginPopup("##items")) {
        for (size_t i = 0; i < items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            const std::string item = U(items[i]);
            if (ImGui::Selectable(item.c_str(), item == utf8)) {
                // A picked item replaces what was typed in this frame, and counts as a change even
                // if it equals the text already there.
                utf8 = item;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndPopup();
    }
    if (changed)
        *text = Utf8ToSjis(utf8);
    return changed;
}

void ImGuiToolUi::ProgressBar(const ToolRect& r, float fraction) {
    const ImVec2 size = Place(r);
    // Fractions outside 0 to 1 are clamped, so 1.2 draws a full bar. The empty text suppresses
    // ImGui's percentage.
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), size, "");
}

// ImGui remembers which tab is selected under this id; the caller learns it from the result, which
// is 0 when no tab reports itself shown.
int ImGuiToolUi::Tabs(int id, const ToolRect& r, const std::vector<std::string>& captions) {
    const ImVec2 size = Place(r);
    IdScope scope(id);
    int shown = 0;
    ImGui::PushItemWidth(size.x);
    if (ImGui::BeginTabBar("##tabs")) {
        for (size_t i = 0; i < captions.size(); ++i) {
            // No index is pushed here, so a tab's identity comes from its caption and the captions
            // of one bar need to differ.
            if (ImGui::BeginTabItem(U(captions[i]).c_str())) {
                shown = static_cast<int>(i);
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    ImGui::PopItemWidth();
    return shown;
}

void ImGuiToolUi::BeginDisabled(bool disabled) {
    // Calls with false are recorded too, so that the matching EndDisabled knows ImGui was not
    // called and pairs can be nested freely.
    m_disabled.push_back(disabled);
    if (disabled)
        ImGui::BeginDisabled();
}

void ImGuiToolUi::EndDisabled() {
    // A surplus call does nothing, where ImGui's own EndDisabled would be out of balance.
    if (m_disabled.empty())
        return;
    if (m_disabled.back())
        ImGui::EndDisabled();
    m_disabled.pop_back();
}

// Shifts the controls placed until EndOffset by x and y units, on top of the offsets already open.
// Close it before EndWindow, since ImGui's id stack belongs to the window.
void ImGuiToolUi::BeginOffset(float x, float y) {
    m_offsets.emplace_back(x, y);
    // A page's ids are its own: they may repeat those of the window around it.
    ImGui::PushID("offset");
}

void ImGuiToolUi::EndOffset() {
    // With no offset open there is no id of ours to pop either.
    if (m_offsets.empty())
        return;
    m_offsets.pop_back();
    ImGui::PopID();
}

} // namespace yf::platform::detail
