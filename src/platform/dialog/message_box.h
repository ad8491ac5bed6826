#pragma once
#include <functional>
#include <string>
#include <vector>

namespace yf::platform {

// Modal message boxes. Texts and captions are Shift-JIS bytes, as the system holds them; the
// platform converts them for display. With a real display the box is drawn in a small window of
// its own (it may appear before the main window exists); headless, the box goes to the sink.
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRecord {
    std::string text;    // Shift-JIS
    std::string caption; // Shift-JIS
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
    int defaultButton = 0;                          // as given to ShowMessageBox
    MessageBoxResult result = MessageBoxResult::Ok; // the answer, once known
};

// The answers of a button set, left to right: Ok; Ok Cancel; Yes No; Yes No Cancel; Retry Cancel;
// Abort Retry Ignore.
std::vector<MessageBoxResult> MessageBoxButtonResults(MessageBoxButtons buttons);
// The answer of button `defaultButton` (out of range: the first button).
MessageBoxResult DefaultMessageBoxResult(MessageBoxButtons buttons, int defaultButton);

// Shows a box and waits for the answer. `defaultButton` is the index of the button chosen by
// Enter and by a headless run (0 = first).
MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption = std::string(),
                                MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                MessageBoxIcon icon = MessageBoxIcon::None, int defaultButton = 0);

// Where boxes go without a display: each box is printed to stderr (as UTF-8), appended to the
// record list and answered with its default button.
class MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    virtual MessageBoxResult Show(const MessageBoxRecord& box, int defaultButton) = 0;
};

// The recording sink used headless; tests read its records.
class RecordingMessageBoxSink : public MessageBoxSink {
public:
    MessageBoxResult Show(const MessageBoxRecord& box, int defaultButton) override;
    const std::vector<MessageBoxRecord>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

private:
    std::vector<MessageBoxRecord> m_records;
};

// Routes every box to the given sink (not owned; null restores the display path). Headless runs
// install a RecordingMessageBoxSink at start-up.
void SetMessageBoxSink(MessageBoxSink* sink);
MessageBoxSink* GetMessageBoxSink();

// The recording sink that headless runs use when no other sink is set.
RecordingMessageBoxSink& HeadlessMessageBoxSink();

// Sees every box before it is shown, whatever shows it (the debug log listens here). Texts are
// Shift-JIS. An empty function removes the observer.
void SetMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer);

} // namespace yf::platform
