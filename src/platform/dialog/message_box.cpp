/*
 * Routes each message box to whatever will answer it and hands that answer back. ShowMessageBox
 * fills a record, shows it to the observer, then tries in turn the installed sink, a real window
 * and the recording sink. The sink and the observer are shared by the whole process and read
 * without a lock, so they should be set before other threads show boxes.
 */
#include "platform/dialog/message_box.h"

#include "platform/dialog/imgui_host.h"
#include "platform/dialog/message_box_window.h"
#include "platform/text/sjis.h"

#include <cstdio>

namespace yf::platform {
namespace {

MessageBoxSink*& CurrentSink() {
    static MessageBoxSink* sink = nullptr;
    return sink;
}

std::function<void(const MessageBoxRecord&)>& Observer() {
    static std::function<void(const MessageBoxRecord&)> observer;
    return observer;
}

} // namespace

std::vector<MessageBoxResult> MessageBoxButtonResults(MessageBoxButtons buttons) {
    using R = MessageBoxResult;
    switch (buttons) {
    case MessageBoxButtons::Ok:
        return {R::Ok};
    case MessageBoxButtons::OkCancel:
        return {R::Ok, R::Cancel};
    case MessageBoxButtons::YesNo:
        return {R::Yes, R::No};
    case MessageBoxButtons::YesNoCancel:
        return {R::Yes, R::No, R::Cancel};
    case MessageBoxButtons::RetryCancel:
        return {R::Retry, R::Cancel};
    case MessageBoxButtons::AbortRetryIgnore:
        return {R::Abort, R::Retry, R::Ignore};
    }
    // Reached only by a value outside the enum. The list is thus never empty, which
    // DefaultMessageBoxResult needs when it falls back to index 0.
    return {R::Ok};
}

MessageBoxResult DefaultMessageBoxResult(MessageBoxButtons buttons, int defaultButton) {
    std::vector<MessageBoxResult> results = MessageBoxButtonResults(buttons);
    // Yes/No has indexes 0 and 1, so 2 or -1 both give Yes.
    if (defaultButton < 0 || static_cast<size_t>(defaultButton) >= results.size())
        defaultButton = 0;
    return results[static_cast<size_t>(defaultButton)];
}

MessageBoxResult RecordingMessageBoxSink::Show(const MessageBoxRecord& box, int defaultButton) {
    MessageBoxRecord record = box;
    // Both fields are set again from the argument, so a direct call with a half-filled record is
    // still stored consistently.
    record.defaultButton = defaultButton;
    record.result = DefaultMessageBoxResult(box.buttons, defaultButton);
    std::string caption = SjisToUtf8(record.caption);
    std::string text = SjisToUtf8(record.text);
    std::fprintf(stderr, "message box: [%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    m_records.push_back(record);
    return record.result;
}

// The pointer is kept as it is: a sink must be taken out again before it is destroyed.
void SetMessageBoxSink(MessageBoxSink* sink) {
    CurrentSink() = sink;
}

MessageBoxSink* GetMessageBoxSink() {
    return CurrentSink();
}

RecordingMessageBoxSink& HeadlessMessageBoxSink() {
    static RecordingMessageBoxSink sink;
    return sink;
}

void SetMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer) {
    Observer() = std::move(observer);
}

MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon, int defaultButton) {
    MessageBoxRecord box;
    box.text = text;
    box.caption = caption;
    box.buttons = buttons;
    box.icon = icon;
    box.defaultButton = defaultButton;
    // The observer runs before anyone answers, so the result it sees is the default button's, not
    // the player's choice.
    box.result = DefaultMessageBoxResult(buttons, defaultButton);
    if (Observer())
        Observer()(box);
    if (MessageBoxSink* sink = CurrentSink())
        return sink->Show(box, defaultButton);
    if (detail::CanShowDialogs()) {
        MessageBoxResult result = box.result;
        if (detail::ShowMessageBoxWindow(box, result))
            return result;
    }
    // No display (headless, a driver that shows nothing, or the window could not open): the box
    // still reaches stderr and the record, and the game goes on with the default answer.
    return HeadlessMessageBoxSink().Show(box, defaultButton);
}

} // namespace yf::platform
