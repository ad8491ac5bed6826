// The message manager's runner: one frame of the command queue, the typing of a text line by
// line with its voice and the face's mouth, the choice, and skipping.
#include <cmath>
#include <cstdio>

#include "engine/scene_services.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_voice.h"
#include "gui/message/message_window.h"
#include "platform/text/sjis.h"
#include "runtime/run_log.h"

namespace {

constexpr float kVoiceHoldLimit = 30.0f; // a voiced text stays current at most this long
// A level of 2 or more moves the mouth, so this stands for plain talking where no voice gives a
// level.
constexpr int32_t kTalking = 100;
constexpr size_t kKeptSelectionResults = 32;

// Characters during which the face keeps its mouth closed while a text types without voice.
bool IsClosedMouthCharacter(char16_t code) {
    // The codes are Shift_JIS values held in char16_t, not Unicode, so a character literal such as
    // u'、' would not match.
    switch (code) {
    case 0x8141: // 、
    case 0x8142: // 。
    case 0x8175: // 「
    case 0x8176: // 」
    case 0x8145: // ・
    case 0x8163: // …
    case 0x8140: // full-width space
    case 0x82F1: // ん
        return true;
    default:
        return false;
    }
}

// Character codes as UTF-8, for the run log.
std::string CodesToUtf8(const std::u16string& codes) {
    std::string sjis;
    for (char16_t code : codes) {
        // Two-byte codes are written high byte first: 0x82F1 becomes 82 F1, while 0x41 stays a
        // single byte.
        if (code > 0xFF)
            sjis.push_back(static_cast<char>(code >> 8));
        sjis.push_back(static_cast<char>(code & 0xFF));
    }
    return yf::platform::SjisToUtf8(sjis);
}

} // namespace

// One line of the run log about the runner, with the game time (nothing without a log).
void YFMessageManager::Log(const char* what, int32_t windowId, const std::string& rest) const {
    if (!yf::IsRunLogOpen())
        return;
    std::string name = "-";
    // The map runs from name to id, so the name has to be searched for. Id 0 and ids outside the
    // map are logged as "-".
    for (const auto& [scriptName, id] : m_windowMap) {
        if (id == windowId && windowId != 0)
            name = scriptName;
    }
    char time[32];
    std::snprintf(time, sizeof time, " t=%.4f", static_cast<double>(GameTime()));
    yf::WriteRunLog(std::string("message ") + what + " " + yf::EscapeRunLogText(name) +
                    (rest.empty() ? "" : " ") + rest + time);
}

// Destroys the command, so a reference to the front command must not be used after this.
void YFMessageManager::PopCommand() {
    if (!m_commands.empty())
        m_commands.erase(m_commands.begin());
}

void YFMessageManager::GoIdle() {
    // The id is saved and cleared before the window is shown again, so that its colours are worked
    // out with no window current.
    const int32_t previous = m_nCurrentWindowId;
    m_nRunnerState = MR_IDLE;
    m_nCurrentWindowId = 0;
    ShowMessageWindow(previous, true); // the last window turns pale
    Log("idle", previous, std::string());
}

// First steps the command in progress, which stays at the front of the queue until it is finished,
// then starts the ones after it. Commands that finish at once do not cost a frame: a speed, a
// volume and a text queued in a row are all started in the same call.
void YFMessageManager::Update() {
    const float t = GameTime();
    switch (m_nRunnerState) {
    case MR_TYPING:
        if (!StepTyping(t))
            return;
        PopCommand();
        break;
    case MR_SELECTING:
        if (!StepSelection())
            return;
        PopCommand();
        break;
    case MR_WAITING:
        if (t < m_fWaitEnd)
            return;
        PopCommand();
        break;
    default:
        break;
    }
    while (!m_commands.empty()) {
        if (!StartCommand())
            return;
        PopCommand();
    }
    // Reached with an empty queue. The state is still that of the last command, so GoIdle runs
    // once and not on every idle frame.
    if (m_nRunnerState != MR_IDLE)
        GoIdle();
}

bool YFMessageManager::StartCommand() {
    const float t = GameTime();
    // A missing command counts as finished, so that Update removes it.
    if (m_commands.empty() || !m_commands.front())
        return true;
    YFMessageCommand& command = *m_commands.front();
    switch (command.m_nKind) {
    case MC_TEXT:
        // A result below 1 means the text could not start, and the command is dropped.
        return StartText(command) < 1;
    case MC_WAIT:
        m_nRunnerState = MR_WAITING;
        // Measured from the start of the wait: 2 s begun at t = 10 end on the first frame with t
        // at 12 or later.
        m_fWaitEnd = t + command.m_fValue;
        return false;
    case MC_MESSAGE_SPEED:
        if (YFMessageWindow* window = FindMessageWindow(command.m_nWindowId))
            window->m_fMessageSpeed = command.m_fValue;
        return true;
    case MC_VOICE_VOLUME:
        if (YFMessageWindow* window = FindMessageWindow(command.m_nWindowId))
            window->m_fVoiceVolume = command.m_fValue;
        return true;
    case MC_VOICE_POSITION:
        if (YFMessageWindow* window = FindMessageWindow(command.m_nWindowId)) {
            window->m_fVoiceX = command.m_fValue;
            window->m_fVoiceY = command.m_fY;
            window->m_fVoiceZ = command.m_fZ;
            window->m_bVoiceHeadRelative = command.m_nFlag != 0 ? 1 : 0;
        }
        return true;
    case MC_SELECTION:
        return StartSelection(command) < 1;
    // An unknown kind is dropped, as it would otherwise block the queue for good.
    default:
        return true;
    }
}

int32_t YFMessageManager::StartText(YFMessageCommand& command) {
    // Set before the window is looked up. If the window is gone and nothing follows, Update still
    // sees a state other than idle and calls GoIdle.
    m_nRunnerState = MR_TYPING;
    const float t = GameTime();
    YFMessageWindow* window = FindMessageWindow(command.m_nWindowId);
    if (!window)
        return -1;
    const int32_t previous = m_nCurrentWindowId;
    m_nCurrentWindowId = command.m_nWindowId;
    // The order matters: the lines are laid out from the new text, and typing restarts on those
    // lines.
    window->SetText(command.m_text);
    window->LayoutLines();
    window->ResetTyping();
    window->m_bHasVoice = command.m_strVoiceFile.empty() ? 0 : 1;
    // Stops the former voice and sets the position before the new one plays. A text without a
    // voice does not touch the channel.
    if (window->m_bHasVoice) {
        YFMessageVoicePort& voice = Voice();
        voice.Stop();
        voice.SetPosition(window->m_fVoiceX, window->m_fVoiceY, window->m_fVoiceZ,
                          window->m_bVoiceHeadRelative != 0);
        voice.Play(window->m_fVoiceVolume + command.m_fValue, command.m_strVoiceFolder,
                   command.m_strVoiceFile);
        m_fVoiceStartTime = t;
    }
    // Typing has its own clock, which restarts with each line, while m_fVoiceStartTime runs
    // through the whole text.
    m_fLineStartTime = t;
    ShowMessageWindow(m_nCurrentWindowId, true);
    // The former window is shown again so that its colours follow the change of the current
    // window.
    ShowMessageWindow(previous, true);
    if (yf::IsRunLogOpen())
        Log("text", m_nCurrentWindowId,
            "\"" + yf::EscapeRunLogText(CodesToUtf8(command.m_text)) + "\"" +
                (window->m_bHasVoice ? " voice=" + command.m_strVoiceFolder + "/" + command.m_strVoiceFile
                                     : ""));
    return 1;
}

// True once the text is finished or its window is gone, false while it needs further frames. At
// most one line is finished per call.
bool YFMessageManager::StepTyping(float t) {
    YFMessageWindow* window = m_nCurrentWindowId == 0 ? nullptr : FindMessageWindow(m_nCurrentWindowId);
    if (!window)
        return true;
    const bool voiced = window->m_bHasVoice != 0;
    // Has a meaning for a voiced text alone; otherwise it counts from some earlier voice.
    const float dv = t - m_fVoiceStartTime;
    bool speaking = false;
    if (voiced) {
        YFMessageVoicePort& voice = Voice();
        speaking = voice.IsPlaying();
        const int32_t level = speaking ? voice.GetLevel(dv) : 0;
        window->SetFaceMouthLevel(level < 0 ? 0 : level);
    }
    // A voiced text waits for its voice, but never longer than the limit.
    const bool waitForVoice = voiced && speaking && dv <= kVoiceHoldLimit;

    const int32_t i = window->m_nLineIndex;
    const int32_t n = window->GetLineCount();
    // The lines are all out, through SkipTyping or the end of this method, and just the voice can
    // still hold the text.
    if (i >= n)
        return !waitForVoice;

    const std::u16string& line = window->GetLine(i);
    const auto length = static_cast<float>(line.size());
    // Without a voice the text types at half speed: at 5 characters per second, a line of 10 takes
    // 4 s instead of 2.
    const float rate = voiced ? window->m_fMessageSpeed : window->m_fMessageSpeed * 0.5f;
    // A speed of 0 or less would never finish its line: such a line shows at once.
    const float duration = (i == 0 || !(rate > 0.0f)) ? 0.0f : length / rate;
    if (m_fLineStartTime + duration >= t) {
        const float typed = (rate > 0.0f ? (t - m_fLineStartTime) * rate : length);
        if (!voiced) {
            int32_t level = 0;
            // The typed amount can reach the line's length on the last frame, and the line must
            // not be indexed there.
            if (length > typed)
                level = IsClosedMouthCharacter(line[static_cast<size_t>(typed)]) ? 0 : kTalking;
            window->SetFaceMouthLevel(level);
        }
        const auto count = static_cast<int32_t>(std::trunc(typed));
        // Logged when the count changes, not on every frame.
        if (count != window->m_nTypedCount && yf::IsRunLogOpen())
            Log("typed", m_nCurrentWindowId,
                "line=" + std::to_string(i) + " count=" + std::to_string(count + 1));
        window->SetTypedCount(count);
        return false;
    }
    window->FinishLine(i);
    Log("line", m_nCurrentWindowId, "line=" + std::to_string(i) + " done");
    if (i + 1 < n) {
        // The next line starts from this frame's time, so whatever the last line ran over is not
        // carried into it.
        m_fLineStartTime = t;
        window->NextLine();
        return false;
    }
    if (!waitForVoice)
        return true;
    // An index equal to the line count marks the lines as done; the following frames take the
    // early return above until the voice ends or its limit passes.
    window->m_nLineIndex = n;
    return false;
}

int32_t YFMessageManager::StartSelection(YFMessageCommand& command) {
    m_nRunnerState = MR_SELECTING;
    const int32_t previous = m_nCurrentWindowId;
    m_nCurrentWindowId = command.m_nWindowId;
    ShowMessageWindow(m_nCurrentWindowId, true);
    ShowMessageWindow(previous, true);
    YFMessageWindow* window = FindMessageWindow(m_nCurrentWindowId);
    if (!window) {
        // Recording -1 gives a script that polls this serial an answer; without it the result
        // would stay at -2.
        RecordSelection(command.m_nSerial, -1);
        return -1;
    }
    // Here the runner state goes back to idle at once, since no buttons are there to wait for.
    if (window->AddChoiceButtons(command.m_text, command.m_choice1, command.m_choice2) < 1) {
        m_nRunnerState = MR_IDLE;
        RecordSelection(command.m_nSerial, -1);
        return -1;
    }
    if (yf::IsRunLogOpen())
        Log("selection", m_nCurrentWindowId,
            "\"" + yf::EscapeRunLogText(CodesToUtf8(command.m_text)) + "\" \"" +
                yf::EscapeRunLogText(CodesToUtf8(command.m_choice1)) + "\" \"" +
                yf::EscapeRunLogText(CodesToUtf8(command.m_choice2)) + "\"");
    return 1;
}

bool YFMessageManager::StepSelection() {
    // The running selection is still at the front of the queue, so its serial is read from there.
    const int32_t serial = m_commands.empty() || !m_commands.front() ? 0 : m_commands.front()->m_nSerial;
    YFMessageWindow* window = m_nCurrentWindowId == 0 ? nullptr : FindMessageWindow(m_nCurrentWindowId);
    if (!window) {
        RecordSelection(serial, -1); // its window went away: no answer
        return true;
    }
    if (!window->m_bChosen)
        return false;
    // Any negative index is reported as -1, which keeps it apart from the -2 of an unfinished
    // selection.
    m_nChoiceResult = window->m_nChosenIndex < 0 ? -1 : window->m_nChosenIndex;
    RecordSelection(serial, m_nChoiceResult);
    Log("chosen", m_nCurrentWindowId, "choice=" + std::to_string(m_nChoiceResult));
    return true;
}

void YFMessageManager::RecordSelection(int32_t serial, int32_t result) {
    // Serial 0 stands for no selection, since numbering starts at 1.
    if (serial == 0)
        return;
    m_selectionResults[serial] = result;
    // The map is ordered by serial, so the first entry is the oldest. When serial 33 joins 1 to
    // 32, the result of 1 goes and asking for it gives -2 again.
    while (m_selectionResults.size() > kKeptSelectionResults)
        m_selectionResults.erase(m_selectionResults.begin());
}

int32_t YFMessageManager::GetSelectionResult(int32_t serial) const {
    auto it = m_selectionResults.find(serial);
    return it == m_selectionResults.end() ? -2 : it->second;
}

// Leaves the command in the queue: it finishes the lines and stops the voice, and the next
// StepTyping then finds nothing to wait for and ends the text.
void YFMessageManager::SkipTyping() {
    const float t = GameTime();
    YFMessageWindow* window = m_nCurrentWindowId == 0 ? nullptr : FindMessageWindow(m_nCurrentWindowId);
    if (!window)
        return;
    const int32_t n = window->GetLineCount();
    const bool linesLeft = window->m_nLineIndex < n;
    if (linesLeft) {
        Log("skip", m_nCurrentWindowId, "line=" + std::to_string(window->m_nLineIndex));
        for (int32_t k = window->m_nLineIndex; k < n; ++k)
            window->FinishLine(k);
    }
    if (window->m_bHasVoice) {
        YFMessageVoicePort& voice = Voice();
        // Only a voice that plays has a rest to jump over; the length of a voice that could not
        // be read says nothing.
        const bool speaking = voice.IsPlaying();
        // Playing state and length are both asked for before Stop ends the voice.
        const float length = voice.GetLength();
        voice.Stop();
        const float rest = speaking ? SkippedVoiceRest(length, t - m_fVoiceStartTime) : 0.0f;
        if (YFSceneServices* scene = GetSceneServices())
            scene->ExtendTimeJump(rest);
    }
    // Set after the loop above, which starts from the old index.
    if (linesLeft)
        window->m_nLineIndex = n;
}

float YFMessageManager::SkippedVoiceRest(float length, float dv) {
    // Covers an unknown length and a voice already past its end; written negated, the tests also
    // catch values that are not numbers.
    if (!(length > 0.0f) || !(length > dv))
        return 0.0f;
    // A voice of 12 s skipped after 4.5 s gives 7.5; one of 50 s after 5 s gives 45, cut to 30;
    // one of 5 s after 4.6 s leaves about 0.4, which counts as 0.
    float rest = length - dv;
    if (rest >= 30.0f)
        return 30.0f;
    if (rest <= 0.5f)
        return 0.0f;
    return rest;
}
