#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_window.h"

class YFFaceConfig;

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
};

// The container window "mesmgr" of the story's message windows: owns the face configuration and
// runs the queue of message commands, one frame at a time, on the engine's game clock.
class YFMessageManager : public YFGuiWindow {
public:
    YFMessageManager();
    ~YFMessageManager() override;

    // Switches the debug log on, then reads "faceconfig.dat" from data\cfg.pak, else the loose
    // data\dat\faceconfig.dat: 1 when read, -1 otherwise.
    int32_t LoadFaceConfig();
    YFFaceConfig* GetFaceConfig() const { return m_pFaceConfig.get(); }

    // The window of that id when it is a message window (registered as "guimeswin"), else null.
    YFGuiWindow* FindMessageWindow(int32_t id) const;

    // Queues a wait of that many game seconds: 1.
    int32_t AddWait(float seconds);

    // Runs the command queue for one frame (first thing of every frame move).
    void Update();
    // Shows the rest of the running text at once; a voice still playing moves the engine's
    // clocks on by its rest.
    void SkipTyping();

    // The pending time jump a skipped voice asks for: its rest after dv seconds of a voice of
    // `length` seconds, at most 30; 0 when there is none or it is 0.5 s or less.
    static float SkippedVoiceRest(float length, float dv);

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

private:
    // true when the front command is finished (or dropped), false when it is now in progress.
    bool StartCommand();
    void PopCommand();
    void GoIdle();
    float GameTime() const;
};
