#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/windows/gui_window.h"

class YFFaceConfig;
class YFMessageVoicePort;
class YFMessageWindow;

// Runner states of the message manager.
constexpr int32_t MR_TYPING = 0;
constexpr int32_t MR_SELECTING = 1;
constexpr int32_t MR_WAITING = 2;
constexpr int32_t MR_IDLE = 3;

// Kinds of message commands.
constexpr int32_t MC_TEXT = 1;
constexpr int32_t MC_WAIT = 2;
constexpr int32_t MC_MESSAGE_SPEED = 4;
constexpr int32_t MC_VOICE_VOLUME = 5;
constexpr int32_t MC_VOICE_POSITION = 6;
constexpr int32_t MC_SELECTION = 7;

// One queued message command.
struct YFMessageCommand {
    int32_t m_nWindowId = 0;
    int32_t m_nKind = 0;
    std::u16string m_text;
    std::u16string m_choice1;
    std::u16string m_choice2;
    std::string m_strVoiceFile;
    std::string m_strVoiceFolder;
    float m_fValue = 0.0f;
    float m_fY = 0.0f, m_fZ = 0.0f;
    int32_t m_nFlag = 0;
    int32_t m_nSerial = 0; // MC_SELECTION: the number its result is kept under
};

// The container window "mesmgr" of the story's message windows: owns the face configuration,
// maps the scripts' window names onto message windows, and runs the queue of message commands
// (texts with voices, waits, choices, window settings) one frame at a time on the engine's game
// clock. Main thread only.
class YFMessageManager : public YFGuiWindow {
public:
    YFMessageManager();
    ~YFMessageManager() override;

    // Scales itself to the root window (800 x 600 design), then the base layout.
    void UpdateLayout() override;

    // Switches the debug log on, then reads "faceconfig.dat" from data\cfg.pak, else the loose
    // data\dat\faceconfig.dat: 1 when read, -1 otherwise.
    int32_t LoadFaceConfig();
    YFFaceConfig* GetFaceConfig() const { return m_pFaceConfig.get(); }

    // ---- Windows ----
    // A face window kind (3 or 4) at its fixed place; null for another kind, a refused
    // registration or a name in use.
    YFMessageWindow* OpenMessageWindow(const std::string& name, int32_t width, int32_t height, int32_t kind,
                                       const std::string& faceName);
    // A kind without face (0, 1 or 2) at (x, y); null as above.
    YFMessageWindow* OpenMessageWindowAt(const std::string& name, int32_t x, int32_t y, int32_t width,
                                         int32_t height, int32_t kind);
    // Destroys the window with its face and buttons; its queued commands are dropped when they
    // come up.
    void CloseMessageWindow(int32_t id);
    void ShowMessageWindow(int32_t id, bool shown);
    // -1 without such a window, else the window's ChangeFace.
    int32_t ChangeFace(int32_t id, const std::string& faceName);
    // The window of that id when it is a message window (registered as "guimeswin"), else null.
    YFMessageWindow* FindMessageWindow(int32_t id) const;
    // The id the window map holds for a script's name; 0 for none.
    int32_t FindWindowId(const std::string& name) const;

    // ---- Queueing (1, or -1 when nothing was queued) ----
    int32_t AddText(int32_t id, const std::u16string& text);
    // Gives the last queued text its voice; -1 when no text is queued.
    int32_t AddVoice(const std::string& folder, const std::string& fileName, float volumeOffset);
    // The selection's result is kept under m_nLastSelectionSerial.
    int32_t AddSelection(int32_t id, const std::u16string& question, const std::u16string& choice1,
                         const std::u16string& choice2);
    int32_t AddWait(float seconds);
    int32_t AddMessageSpeed(int32_t id, float charactersPerSecond);
    int32_t AddVoiceVolume(int32_t id, float volume);
    int32_t AddVoicePosition(int32_t id, float x, float y, float z, bool headRelative);

    // ---- Running ----
    // Runs the command queue for one frame (first thing of every frame move).
    void Update();
    // Shows the rest of the running text at once; a voice still playing stops and moves the
    // engine's clocks on by its rest.
    void SkipTyping();

    // The pending time jump a skipped voice asks for: its rest after dv seconds of a voice of
    // `length` seconds, at most 30; 0 when there is none or it is 0.5 s or less.
    static float SkippedVoiceRest(float length, float dv);

    // Every queued command has been carried out. The runner state alone says idle also while
    // commands wait for the next frame to start them, which a frame step that skipped its move
    // leaves so.
    bool IsIdle() const { return m_nRunnerState == MR_IDLE && m_commands.empty(); }

    // The choice of the selection queued under the serial: 0 or 1; -1 when it could not be shown
    // or its window went away; -2 while it has not finished (or is long forgotten).
    int32_t GetSelectionResult(int32_t serial) const;

    // The voice channel the runner plays through (the sound controller's unless a test sets one).
    void SetVoicePort(YFMessageVoicePort* port) { m_pVoice = port; }

    std::unique_ptr<YFFaceConfig> m_pFaceConfig;
    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
    std::map<std::string, int32_t> m_windowMap; // script window name -> window id
    std::vector<std::unique_ptr<YFMessageCommand>> m_commands;
    int32_t m_nCurrentWindowId = 0;
    float m_fWaitEnd = 0.0f;
    int32_t m_nRunnerState = MR_IDLE;
    float m_fDefaultMessageSpeed = 5.0f; // characters per second
    float m_fLineStartTime = 0.0f;
    float m_fVoiceStartTime = 0.0f;
    int32_t m_nChoiceResult = -1;
    int32_t m_nLastSelectionSerial = 0;

private:
    YFMessageWindow* NewWindow(const std::string& name, int32_t width, int32_t height, int32_t kind,
                               const std::string& faceName, float x, float y);
    YFMessageCommand* Queue(int32_t id, int32_t kind);
    // true when the front command is finished (or dropped), false when it is now in progress.
    bool StartCommand();
    int32_t StartText(YFMessageCommand& command);
    bool StepTyping(float t);
    int32_t StartSelection(YFMessageCommand& command);
    bool StepSelection();
    void RecordSelection(int32_t serial, int32_t result);
    void PopCommand();
    void GoIdle();
    float GameTime() const;
    YFMessageVoicePort& Voice() const;
    // A run-log line "message <what> <window name> <rest> t=<game time>".
    void Log(const char* what, int32_t windowId, const std::string& rest) const;

    YFMessageVoicePort* m_pVoice = nullptr;
    std::map<int32_t, int32_t> m_selectionResults; // serial -> result, the latest few
};
