/*
 * Forwards the voice requests behind the port interface to the one sound controller, each command
 * with a zero delay, and lends callers a single shared port object.
 */
#include "gui/message/message_voice.h"

#include "audio/sound_controller.h"

namespace {

class ControllerPort : public YFMessageVoicePort {
public:
    void Stop() override { Controller().StopVoice(0.0f); }
    void SetPosition(float x, float y, float z, bool headRelative) override {
        Controller().SetVoicePosition(0.0f, x, y, z, headRelative);
    }
    void Play(float volume, const std::string& folder, const std::string& fileName) override {
        // Volume goes first, so the start that follows finds it already posted.
        Controller().SetVoiceVolume(0.0f, volume);
        Controller().PlayVoice(0.0f, folder, fileName + ".wvc");
    }
    bool IsPlaying() override {
        YFSoundController& c = Controller();
        // Before the command thread has run the start, the voice is not over but pending.
        return c.IsVoicePlaying() || (c.IsStarted() && c.IsVoiceStarting());
    }
    int32_t GetLevel(float t) override { return Controller().GetVoiceLevel(t); }
    float GetLength() override { return Controller().GetVoiceLength(); }

private:
    static YFSoundController& Controller() { return YFSoundController::Instance(); }
};

} // namespace

YFMessageVoicePort& ControllerVoicePort() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static ControllerPort port;
    return port;
}
