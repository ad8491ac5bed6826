/*
 * Draws a modal message box in a window of its own and loops until it has an answer. The text is
 * measured first, because the window's size is worked out from it before the window opens. Each
 * pass then builds one frame, reads the keys and asks the test hook. A click or a shortcut letter
 * comes first, then Enter or Space, then Escape or the close button, then the hook; a later source
 * counts only while the earlier ones gave nothing. The answer list fixes the button order, and the
 * focus is an index into it.
 */
#include "platform/dialog/message_box_window.h"

#include "base/product.h"
#include "platform/dialog/imgui_host.h"
#include "platform/text/sjis.h"

#include <algorithm>

namespace yf::platform::detail {
namespace {

constexpr float kPad = 16.0f;
constexpr float kIcon = 32.0f;
constexpr float kGap = 12.0f;
constexpr float kWrap = 440.0f;
constexpr float kButtonW = 96.0f;
constexpr float kButtonH = 26.0f;
constexpr float kButtonGap = 8.0f;

// The bracketed letter in a label and its shortcut are written separately, so a change to one
// needs the same change to the other. Key::None means the button has no letter.
struct ButtonFace {
    const char* label;
    Key shortcut;
};

ButtonFace Face(MessageBoxResult r) {
    switch (r) {
    case MessageBoxResult::Ok:
        return {"OK", Key::None};
    case MessageBoxResult::Cancel:
        return {"キャンセル", Key::None};
    case MessageBoxResult::Yes:
        return {"はい(Y)", Key::Y};
    case MessageBoxResult::No:
        return {"いいえ(N)", Key::N};
    case MessageBoxResult::Retry:
        return {"再試行(R)", Key::R};
    case MessageBoxResult::Abort:
        return {"中止(A)", Key::A};
    case MessageBoxResult::Ignore:
        return {"無視(I)", Key::I};
    }
    return {"OK", Key::None};
}

// Takes screen coordinates, since it paints straight on the window's draw list. That leaves the
// layout cursor alone, so the caller places the text itself.
void DrawIcon(MessageBoxIcon icon, ImVec2 topLeft) {
    ImU32 colour = 0;
    const char* glyph = "";
    switch (icon) {
    case MessageBoxIcon::Information:
        colour = IM_COL32(40, 110, 210, 255);
        glyph = "i";
        break;
    case MessageBoxIcon::Warning:
        colour = IM_COL32(230, 170, 20, 255);
        glyph = "!";
        break;
    case MessageBoxIcon::Error:
        colour = IM_COL32(210, 45, 40, 255);
        glyph = "x";
        break;
    case MessageBoxIcon::Question:
        colour = IM_COL32(40, 110, 210, 255);
        glyph = "?";
        break;
    case MessageBoxIcon::None:
        return;
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 centre(topLeft.x + kIcon * 0.5f, topLeft.y + kIcon * 0.5f);
    draw->AddCircleFilled(centre, kIcon * 0.5f, colour, 32);
    ImFont* font = ImGui::GetFont();
    float size = font->FontSize * 1.4f;
    ImVec2 g = font->CalcTextSizeA(size, 100.0f, 0.0f, glyph);
    draw->AddText(font, size, ImVec2(centre.x - g.x * 0.5f, centre.y - g.y * 0.5f), IM_COL32_WHITE, glyph);
}

} // namespace

// Yes/No and Abort/Retry/Ignore get no value, as neither has an answer that plainly means backing
// out.
std::optional<MessageBoxResult> MessageBoxCancelResult(MessageBoxButtons buttons) {
    std::vector<MessageBoxResult> results = MessageBoxButtonResults(buttons);
    if (std::find(results.begin(), results.end(), MessageBoxResult::Cancel) != results.end())
        return MessageBoxResult::Cancel;
    if (buttons == MessageBoxButtons::Ok)
        return MessageBoxResult::Ok;
    return std::nullopt;
}

std::string MessageBoxWindowTitle(const MessageBoxRecord& box) {
    return box.caption.empty() ? std::string(kProductTitle) : SjisToUtf8(box.caption);
}

bool ShowMessageBoxWindow(const MessageBoxRecord& box, MessageBoxResult& result) {
    const std::vector<MessageBoxResult> answers = MessageBoxButtonResults(box.buttons);
    // The same range rule as DefaultMessageBoxResult, but the index is kept because the arrow keys
    // move it.
    int focus = box.defaultButton >= 0 && static_cast<size_t>(box.defaultButton) < answers.size()
                    ? box.defaultButton
                    : 0;
    const std::optional<MessageBoxResult> cancel = MessageBoxCancelResult(box.buttons);

    const std::string text = SjisToUtf8(box.text);
    ImGuiHost host(text);
    const ImVec2 textSize = host.MeasureText(text, kWrap);
    const bool hasIcon = box.icon != MessageBoxIcon::None;
    const float iconW = hasIcon ? kIcon + kGap : 0.0f;
    const float n = static_cast<float>(answers.size());
    // Three buttons take 3 * 96 + 2 * 8 = 304 pixels. With an icon and text 200 wide and 20 high,
    // the content needs max(44 + 200, 304, 220) = 304, so the window is 336 wide; its height is 16
    // + 32 + 16 + 26 + 16 = 106.
    const float buttonsW = n * kButtonW + (n - 1.0f) * kButtonGap;
    const float bodyH = std::max(textSize.y, hasIcon ? kIcon : 0.0f);
    const float width = std::max({iconW + textSize.x, buttonsW, 220.0f}) + 2.0f * kPad;
    const float height = kPad + bodyH + kPad + kButtonH + kPad;
    // On failure result stays untouched, and ShowMessageBox goes on to the recording sink.
    if (!host.Open(MessageBoxWindowTitle(box), static_cast<int>(width), static_cast<int>(height), true,
                   nullptr))
        return false;

    std::optional<MessageBoxResult> answer;
    while (!answer) {
        host.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(host.Size());
            ImGui::Begin("##message_box", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
            ImVec2 origin = ImGui::GetWindowPos();
            // The text is centred against a taller icon: 20 high in a body of 32 starts at 16 + 6
            // = 22.
            float bodyY = kPad + (bodyH - textSize.y) * 0.5f;
            if (hasIcon)
                DrawIcon(box.icon, ImVec2(origin.x + kPad, origin.y + kPad + (bodyH - kIcon) * 0.5f));
            ImGui::SetCursorPos(ImVec2(kPad + iconW, bodyY));
            // Must wrap at the width used for measuring, or the lines would break differently from
            // the height reserved for them.
            ImGui::PushTextWrapPos(kPad + iconW + kWrap);
            ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
            ImGui::PopTextWrapPos();

            float x = (host.Size().x - buttonsW) * 0.5f;
            float y = host.Size().y - kPad - kButtonH;
            for (size_t i = 0; i < answers.size(); ++i) {
                ImGui::SetCursorPos(ImVec2(x + static_cast<float>(i) * (kButtonW + kButtonGap), y));
                ButtonFace face = Face(answers[i]);
                bool focused = static_cast<int>(i) == focus;
                if (focused) {
                    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
                    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.16f, 0.45f, 0.85f, 1.0f));
                }
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Button(face.label, ImVec2(kButtonW, kButtonH)))
                    answer = answers[i];
                ImGui::PopID();
                if (focused) {
                    ImGui::PopStyleColor();
                    ImGui::PopStyleVar();
                }
                // A later button overwrites an earlier one, so with two hits in one frame the
                // rightmost wins.
                if (face.shortcut != Key::None && host.KeyPressed(face.shortcut))
                    answer = answers[i];
            }
            ImGui::End();
        });
        int count = static_cast<int>(answers.size());
        // Adding count first keeps the remainder from going negative: from button 0 of 3, (0 + 3 -
        // 1) % 3 = 2, the last one.
        if (host.KeyPressed(Key::Left))
            focus = (focus + count - 1) % count;
        if (host.KeyPressed(Key::Right) || host.KeyPressed(Key::Tab))
            focus = (focus + 1) % count;
        // Read after the arrows, so an arrow and Enter in the same frame choose the button just
        // moved to.
        if (!answer && (host.KeyPressed(Key::Return) || host.KeyPressed(Key::NumpadEnter) ||
                        host.KeyPressed(Key::Space)))
            answer = answers[static_cast<size_t>(focus)];
        bool closeAsked = host.TakeCloseRequest() || host.KeyPressed(Key::Escape);
        // Without a cancel answer the request is dropped and the box stays open.
        if (!answer && closeAsked && cancel)
            answer = cancel;
        ModalHookAction action = host.AfterFrame("message_box");
        if (!answer && action == ModalHookAction::AnswerDefault)
            answer = answers[static_cast<size_t>(focus)];
        // Unlike Escape, the hook's cancel ends every box: one without a cancel answer takes the
        // focused button, so an unattended run can't hang here.
        if (!answer && action == ModalHookAction::Cancel)
            answer = cancel ? *cancel : answers[static_cast<size_t>(focus)];
    }
    result = *answer;
    return true;
}

} // namespace yf::platform::detail
