#pragma once
#include <cstdint>
#include <string>

// What the message runner asks of the sound system's voice channel: the sound controller in the
// program, a fake in tests. Every request is posted with no delay; the queries answer at once.
class YFMessageVoicePort {
public:
    virtual ~YFMessageVoicePort() = default;
    virtual void Stop() = 0;
    virtual void SetPosition(float x, float y, float z, bool headRelative) = 0;
    // Sets the voice volume, then plays "voice\<folder>\<fileName>.wvc".
    virtual void Play(float volume, const std::string& folder, const std::string& fileName) = 0;
    // Playing, or posted and about to start.
    virtual bool IsPlaying() = 0;
    // Loudness 0..100 t seconds after the voice's start; below 0 outside its envelope.
    virtual int32_t GetLevel(float t) = 0;
    virtual float GetLength() = 0;
};

// The sound controller's voice channel.
YFMessageVoicePort& ControllerVoicePort();
