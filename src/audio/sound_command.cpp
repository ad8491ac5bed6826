#include "audio/sound_command.h"

#include "audio/sound_controller.h"

YFSoundCommand::YFSoundCommand(YFSoundController* owner, double time, int32_t channel, int32_t operation)
    : m_nOperation(operation), m_nChannel(channel) {
    m_dTime = time;
    m_pOwner = owner;
}

YFSoundController* YFSoundCommand::Controller() const {
    return static_cast<YFSoundController*>(const_cast<void*>(m_pOwner));
}

void YFSoundCommand::Execute() {
    YFSoundController* controller = Controller();
    if (!controller)
        return;
    // The BGM flag follows the commands that ran, not the music itself.
    if (m_nChannel == kSoundChannelBGM && m_nOperation == kSoundOpStartPlaying)
        controller->m_bBGMPlaying = true;
    else if (m_nChannel == kSoundChannelBGM && m_nOperation == kSoundOpStop)
        controller->m_bBGMPlaying = false;
}
