#pragma once
#include <cstdint>
#include <string>

#include "runtime/timeline.h"

class YFSoundController;

// Channel kinds and operations of sound commands.
constexpr int32_t kSoundChannelBGM = 0;
constexpr int32_t kSoundChannelVoice = 1;
constexpr int32_t kSoundChannelSE = 2;
constexpr int32_t kSoundChannelLoopSE = 3;
constexpr int32_t kSoundChannelGlobal = 4;

constexpr int32_t kSoundOpPlay = 1;
constexpr int32_t kSoundOpFadeStop = 2;
constexpr int32_t kSoundOpFade = 3;
constexpr int32_t kSoundOpStartPlaying = 4;
constexpr int32_t kSoundOpStop = 5;
constexpr int32_t kSoundOpVolume = 6;
constexpr int32_t kSoundOpPosition = 7;
constexpr int32_t kSoundOpOrientation = 8;
constexpr int32_t kSoundOpDistanceFactor = 9;
constexpr int32_t kSoundOpRolloffFactor = 10;
constexpr int32_t kSoundOpStopAll = 11;
constexpr int32_t kSoundOpFadeOffset = 12;

// One timed request to the sound system, run by the controller's command thread when due.
class YFSoundCommand : public YFTimelineItem {
public:
    YFSoundCommand(YFSoundController* owner, double time, int32_t channel, int32_t operation);
    // A counted voice start is no longer pending once its command is gone, run or not.
    ~YFSoundCommand() override;

    void Run() override { Execute(); }
    // Performs the command against the sound manager (on the command thread, state lock held).
    void Execute();

    // Posts the volume steps of a fade of this command's channel from its current fade offset
    // toward m_fValue over m_fFadeTime, one every 0.05 s, and with `stop` a stop at the end.
    void ScheduleFade(bool stop);

    YFSoundController* Controller() const;

    int32_t m_nOperation;
    int32_t m_nChannel;
    std::string m_strFolder;
    std::string m_strFileName;
    int32_t m_nInteger = 0;
    float m_fValue = 0.0f;
    float m_fSecondValue = 0.0f;
    float m_fFadeTime = 0.0f;
    float m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;
    bool m_bPositionFlag = false;
    bool m_bCountsVoiceStart = false; // counted in the controller's pending voice starts
};
