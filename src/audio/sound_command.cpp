#include "audio/sound_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/sound_controller.h"
#include "audio/sound_manager.h"

namespace {
constexpr double kBGMStartDelay = 1.1; // the reader has decoded ahead by then
constexpr float kFadeStep = 0.05f;
constexpr double kLateFadeStep = 0.05;
constexpr float kLongestFade = 3600.0f;
} // namespace

YFSoundCommand::YFSoundCommand(YFSoundController* owner, double time, int32_t channel, int32_t operation)
    : m_nOperation(operation), m_nChannel(channel) {
    m_dTime = time;
    m_pOwner = owner;
}

YFSoundCommand::~YFSoundCommand() {
    if (m_bCountsVoiceStart) {
        if (YFSoundController* controller = Controller())
            --controller->m_nVoiceStartsPending;
    }
}

YFSoundController* YFSoundCommand::Controller() const {
    return static_cast<YFSoundController*>(const_cast<void*>(m_pOwner));
}

void YFSoundCommand::Execute() {
    YFSoundController* controller = Controller();
    if (!controller)
        return;
    YFSoundManager& m = controller->Manager();
    const int32_t op = m_nOperation;
    switch (m_nChannel) {
    case kSoundChannelBGM:
        if (op == kSoundOpPlay) {
            if (m.OpenBGM(m_strFolder, m_strFileName, m_nInteger) > 0)
                controller->Post(controller->NewCommand(controller->ClockNow() + kBGMStartDelay,
                                                        kSoundChannelBGM, kSoundOpStartPlaying));
        } else if (op == kSoundOpFadeStop || op == kSoundOpFade) {
            ScheduleFade(op == kSoundOpFadeStop);
        } else if (op == kSoundOpStartPlaying) {
            // The flag follows the commands that ran, not the music itself.
            controller->m_bBGMPlaying = true;
            m.StartBGM();
        } else if (op == kSoundOpStop) {
            controller->m_bBGMPlaying = false;
            m.StopBGM();
        } else if (op == kSoundOpVolume) {
            m.SetBGMVolume(m_fValue);
            m.SetBGMFadeVolume(0.0f);
        } else if (op == kSoundOpFadeOffset) {
            m.SetBGMFadeVolume(m_fValue);
        }
        break;
    case kSoundChannelVoice:
        if (op == kSoundOpPlay) {
            m.StopVoice();
            if (m.LoadVoice(m_strFolder, m_strFileName) > 0)
                m.StartVoice();
        } else if (op == kSoundOpFadeStop || op == kSoundOpFade) {
            ScheduleFade(op == kSoundOpFadeStop);
        } else if (op == kSoundOpStartPlaying) {
            m.StartVoice();
        } else if (op == kSoundOpStop) {
            m.StopVoice();
        } else if (op == kSoundOpVolume) {
            m.SetVoiceVolume(m_fValue);
            m.SetVoiceFadeVolume(0.0f);
        } else if (op == kSoundOpPosition) {
            m.SetVoicePosition(m_fX, m_fY, m_fZ, m_bPositionFlag);
        } else if (op == kSoundOpFadeOffset) {
            m.SetVoiceFadeVolume(m_fValue);
        }
        break;
    case kSoundChannelSE:
        if (op == kSoundOpPlay) {
            int32_t stamp = 0;
            if (m.LoadSE(m_strFolder, m_strFileName, &stamp) > 0) {
                m.SetSEBufferVolume(stamp, m_fValue);
                m.SetSEPosition(stamp, m_fX, m_fY, m_fZ, m_bPositionFlag);
                m.StartSE(stamp);
            }
        } else if (op == kSoundOpVolume) {
            m.SetSEVolume(m_fValue);
        } else if (op == kSoundOpStopAll) {
            m.StopAllSE();
        }
        break;
    case kSoundChannelLoopSE:
        if (op == kSoundOpPlay) {
            if (m.LoadLoopSE(m_strFolder, m_strFileName) > 0) {
                m.StartLoopSE();
                m.SetLoopSEFadeVolume(m_fSecondValue);
                ScheduleFade(false);
            }
        } else if (op == kSoundOpFadeStop || op == kSoundOpFade) {
            ScheduleFade(op == kSoundOpFadeStop);
        } else if (op == kSoundOpStartPlaying) {
            m.StartLoopSE();
        } else if (op == kSoundOpStop) {
            m.StopLoopSE();
        } else if (op == kSoundOpVolume) {
            m.SetLoopSEVolume(m_fValue);
            m.SetLoopSEFadeVolume(0.0f);
        } else if (op == kSoundOpPosition) {
            m.SetLoopSEPosition(m_fX, m_fY, m_fZ, m_bPositionFlag);
        } else if (op == kSoundOpFadeOffset) {
            m.SetLoopSEFadeVolume(m_fValue);
        }
        break;
    case kSoundChannelGlobal:
        if (op == kSoundOpVolume)
            m.SetMasterVolume(m_fValue);
        else if (op == kSoundOpPosition)
            m.SetListenerPosition(m_fX, m_fY, m_fZ);
        else if (op == kSoundOpOrientation)
            m.SetListenerOrientation(m_fX, m_fY, m_fZ, 0.0f, 1.0f, 0.0f);
        else if (op == kSoundOpDistanceFactor)
            m.SetDistanceFactor(m_fValue);
        else if (op == kSoundOpRolloffFactor)
            m.SetRolloffFactor(m_fValue);
        break;
    default:
        break;
    }
}

void YFSoundCommand::ScheduleFade(bool stop) {
    YFSoundController* controller = Controller();
    if (!controller)
        return;
    const YFSoundManager& m = controller->Manager();
    float offset = 0.0f;
    if (m_nChannel == kSoundChannelBGM)
        offset = m.m_fBGMFade;
    else if (m_nChannel == kSoundChannelVoice)
        offset = m.m_fVoiceFade;
    else if (m_nChannel == kSoundChannelLoopSE)
        offset = m.m_fLoopSEFade;

    // A fade time beyond the longest (or not a number) is taken as the longest (or none), so that
    // the step count stays an int and the steps stay few enough to post.
    const float fade = std::isfinite(m_fFadeTime) ? std::clamp(m_fFadeTime, 0.0f, kLongestFade)
                                                  : (m_fFadeTime > 0 ? kLongestFade : 0.0f);
    const int32_t n = 1 + static_cast<int32_t>(fade * 20.0f);
    const float step = (m_fValue - offset) / static_cast<float>(n);

    // A step every twentieth of a second on the single-precision clock while it is below the end
    // (at times once more, by the rounding of the sums). Far into a long run a twentieth of a
    // second no longer moves a single-precision time: from there the steps are counted on in
    // double precision, so that the loop still ends.
    float start = static_cast<float>(controller->ClockNow());
    const float end = start + fade;
    std::vector<double> times;
    double due = start;
    int32_t lateSteps = 0;
    while (due < end) {
        const float next = start + kFadeStep;
        if (lateSteps == 0 && next > start) {
            start = next;
            due = start;
        } else {
            ++lateSteps;
            due = static_cast<double>(start) + kLateFadeStep * lateSteps;
        }
        times.push_back(due);
    }
    // The last step sets the target itself, where the sums would stop one step short of it.
    for (size_t i = 0; i < times.size(); ++i) {
        offset = i + 1 == times.size() ? m_fValue : offset + step;
        if (YFSoundCommand* c = controller->NewCommand(times[i], m_nChannel, kSoundOpFadeOffset)) {
            c->m_fValue = offset;
            controller->Post(c);
        }
    }
    if (stop)
        controller->Post(controller->NewCommand(due, m_nChannel, kSoundOpStop));
}
