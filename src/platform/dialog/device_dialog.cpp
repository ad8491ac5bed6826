/*
 * Runs the modal loop that lets the player edit a DeviceDialogModel through ImGui controls. The
 * controls are rebuilt from the model in each frame and pass a new selection straight back to it,
 * so the rules about what may be chosen stay in the model. The loop ends once an optional answer
 * is filled by a button, a key, a close request or the frame hook, and that answer is turned into
 * PressOk or PressCancel. Where no window can be shown, the model's default answer is used
 * instead.
 */
#include "platform/dialog/device_dialog.h"

#include "platform/dialog/imgui_host.h"
#include "platform/dialog/mnemonic.h"
#include "platform/text/sjis.h"

#include <optional>

namespace yf::platform {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 330;

// StripMnemonic gets the text while it is still Shift-JIS; the conversion comes second because
// ImGui draws UTF-8.
std::string Label(const std::string& sjis) {
    return SjisToUtf8(StripMnemonic(sjis));
}

// A combo box over Shift-JIS items; returns the newly chosen index or -1.
int Combo(const char* id, const std::vector<std::string>& items, int selected) {
    // Stays -1 while the list is closed or nothing was clicked, which is why callers act only on
    // values of 0 and above.
    int chosen = -1;
    // An index outside the list gives an empty preview instead of an access past the end.
    std::string preview = selected >= 0 && static_cast<size_t>(selected) < items.size()
                              ? SjisToUtf8(items[static_cast<size_t>(selected)])
                              : std::string();
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo(id, preview.c_str())) {
        for (size_t i = 0; i < items.size(); ++i) {
            std::string text = SjisToUtf8(items[i]);
            // ImGui derives a control's identity from its text, so two adapters with the same
            // description would collide without the index as an extra ID.
            ImGui::PushID(static_cast<int>(i));
            bool isSelected = static_cast<int>(i) == selected;
            if (ImGui::Selectable(text.c_str(), isSelected))
                chosen = static_cast<int>(i);
            if (isSelected)
                ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        // EndCombo may be called only when BeginCombo returned true.
        ImGui::EndCombo();
    }
    return chosen;
}

void Group(const std::string& title) {
    ImGui::Spacing();
    std::string t = Label(title);
    ImGui::TextUnformatted(t.c_str());
    ImGui::Separator();
}

void Note(const std::string& sjis) {
    std::string t = SjisToUtf8(sjis);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.35f, 0.35f, 0.35f, 1.0f));
    // The text goes in as an argument, not as the format, so a percent sign in it is drawn as it
    // is.
    ImGui::TextWrapped("%s", t.c_str());
    ImGui::PopStyleColor();
}

// Draws one frame of controls and leaves the answer alone unless a button was clicked. The order
// matters: a new adapter or device resets the mode and window choice in the model, and the
// controls further down then show the reset values in the same frame.
void DrawDialog(DeviceDialogModel& model, std::optional<bool>& answer) {
    const DeviceDialogTexts& t = model.Texts();
    // A copy from the start of the frame; later selections in this frame do not show in it.
    const DeviceDialogChoice choice = model.Choice();

    Group(t.deviceGroup);
    ImGui::Columns(2, "devices", false);
    ImGui::SetColumnWidth(0, 150.0f);
    std::string adapterLabel = Label(t.adapterLabel);
    ImGui::TextUnformatted(adapterLabel.c_str());
    ImGui::NextColumn();
    if (int i = Combo("##adapter", model.AdapterItems(), choice.adapter); i >= 0)
        model.SelectAdapter(i);
    ImGui::NextColumn();
    std::string deviceLabel = Label(t.deviceLabel);
    ImGui::TextUnformatted(deviceLabel.c_str());
    ImGui::NextColumn();
    if (int i = Combo("##device", model.DeviceItems(), choice.device); i >= 0)
        model.SelectDevice(i);
    ImGui::Columns(1);

    Group(t.renderingGroup);
    std::string full = Label(t.fullscreenRadio);
    // Asks the model again, since the combos above may just have changed the window choice.
    if (ImGui::RadioButton(full.c_str(), !model.Choice().windowed))
        model.SetWindowed(false);
    ImGui::SameLine();
    // Only the window button is disabled; full screen can be picked at any time.
    ImGui::BeginDisabled(!model.WindowedEnabled());
    std::string window = Label(t.windowRadio);
    if (ImGui::RadioButton(window.c_str(), model.Choice().windowed))
        model.SetWindowed(true);
    ImGui::EndDisabled();
    ImGui::Columns(2, "modes", false);
    ImGui::SetColumnWidth(0, 150.0f);
    std::string resolution = Label(t.resolutionLabel);
    ImGui::TextUnformatted(resolution.c_str());
    ImGui::NextColumn();
    ImGui::BeginDisabled(!model.ModeListEnabled());
    if (int i = Combo("##mode", model.ModeItems(), model.Choice().mode); i >= 0)
        model.SelectMode(i);
    ImGui::EndDisabled();
    ImGui::Columns(1);
    Note(t.resolutionNote);

    Group(t.multisampleGroup);
    ImGui::Columns(2, "multisample", false);
    ImGui::SetColumnWidth(0, 150.0f);
    std::string ms = Label(t.multisampleLabel);
    ImGui::TextUnformatted(ms.c_str());
    ImGui::NextColumn();
    ImGui::BeginDisabled(!model.MultisampleEnabled());
    if (int i = Combo("##multisample", model.MultisampleItems(), model.MultisampleSelection()); i >= 0)
        model.SelectMultisample(i);
    ImGui::EndDisabled();
    ImGui::Columns(1);
    Note(t.multisampleNote);

    const float buttonW = 150.0f;
    const float buttonH = 28.0f;
    ImVec2 size = ImGui::GetWindowSize();
    // Places the button pair at the lower right. In the 520 x 330 window the first button starts
    // at x = 520 - 300 - 24 = 196 and y = 330 - 28 - 14 = 288.
    ImGui::SetCursorPos(ImVec2(size.x - 2 * buttonW - 24.0f, size.y - buttonH - 14.0f));
    ImGui::BeginDisabled(!model.CanPressOk());
    std::string ok = Label(t.okButton);
    if (ImGui::Button(ok.c_str(), ImVec2(buttonW, buttonH)))
        answer = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    std::string cancel = Label(t.cancelButton);
    if (ImGui::Button(cancel.c_str(), ImVec2(buttonW, buttonH)))
        answer = false;
}

} // namespace

DeviceDialogOutcome RunDeviceDialog(DeviceDialogModel& model) {
    if (!detail::CanShowDialogs())
        return model.PressDefault();
    // Every text the dialog can show, for the font's glyphs.
    std::string glyphs;
    const DeviceDialogTexts& t = model.Texts();
    for (const std::string* s :
         {&t.caption, &t.okButton, &t.cancelButton, &t.windowRadio, &t.fullscreenRadio, &t.renderingGroup,
          &t.resolutionLabel, &t.resolutionNote, &t.deviceGroup, &t.adapterLabel, &t.deviceLabel,
          &t.multisampleGroup, &t.multisampleLabel, &t.multisampleNote, &t.recommendedSuffix,
          &t.multisampleNone, &t.samplesSuffix})
        glyphs += SjisToUtf8(*s);
    for (const DeviceDialogAdapter& a : model.Adapters()) {
        glyphs += SjisToUtf8(a.description);
        for (const DeviceDialogDevice& d : a.devices)
            glyphs += SjisToUtf8(d.name);
    }
    // The font is built here, before the player picks anything, so the names of all adapters and
    // devices had to be gathered, not just the current ones. The resolution items need no entry:
    // apart from the suffix they are plain ASCII.
    detail::ImGuiHost host(glyphs);
    if (!host.Open(SjisToUtf8(model.Texts().caption), kWidth, kHeight, false, nullptr))
        return model.PressDefault();

    // Empty while the dialog runs, then true for OK and false for Cancel.
    std::optional<bool> answer;
    while (!answer) {
        host.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(host.Size());
            ImGui::Begin("##device_dialog", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings);
            DrawDialog(model, answer);
            ImGui::End();
        });
        // The keys bypass the disabled state of the OK button, so the model is asked here too.
        // Enter does nothing while no valid mode is selected.
        if (!answer && (host.KeyPressed(Key::Return) || host.KeyPressed(Key::NumpadEnter)) &&
            model.CanPressOk())
            answer = true;
        if (!answer && (host.TakeCloseRequest() || host.KeyPressed(Key::Escape)))
            answer = false;
        // Runs even when an answer is already known, because it also presents the frame. The
        // hook's action counts only if the player has not answered in this frame.
        ModalHookAction action = host.AfterFrame("device_dialog");
        // Takes the current selection as it stands, without the switch to window mode that
        // PressDefault makes; with no valid mode it becomes a cancel.
        if (!answer && action == ModalHookAction::AnswerDefault)
            answer = model.CanPressOk();
        if (!answer && action == ModalHookAction::Cancel)
            answer = false;
    }
    return *answer ? model.PressOk() : model.PressCancel();
}

} // namespace yf::platform
