#pragma once
#include <cstdint>

namespace yf::platform {
class MainWindow;
}

// The single owner of everything that makes sound: the device, the music, voice and effect
// channels with their volumes, fades and positions. Every operation but the device's own
// threads runs under the sound controller's state lock. Without a sound device every load, open
// and start fails and the volume setters only store their values.
class YFSoundManager {
public:
    static YFSoundManager& Instance();

    YFSoundManager() = default;
    virtual ~YFSoundManager();
    YFSoundManager(const YFSoundManager&) = delete;
    YFSoundManager& operator=(const YFSoundManager&) = delete;

    // (Re)creates the sound device for the window with the 3D algorithm (0 default, 1 no
    // virtualisation, 2 full HRTF, 3 light HRTF) and the hardware flag: 1, or -1 when no device
    // could be made (said once per process; the program goes on without sound).
    int32_t Initialize(yf::platform::MainWindow* window, int32_t algorithm, bool hardware);
    bool IsInitialized() const { return m_bInitialized; }
    bool HasDevice() const { return m_bHasDevice; }

    // Volumes 0..100 (100 full); offsets on the same scale (one unit one decibel).
    float m_fBGMVolume = 100.0f, m_fVoiceVolume = 100.0f, m_fSEVolume = 100.0f, m_fLoopSEVolume = 100.0f;
    float m_fBGMAdjust = 0.0f, m_fVoiceAdjust = 0.0f, m_fSEAdjust = 0.0f, m_fLoopSEAdjust = 0.0f;
    float m_fMasterOffset = 0.0f;
    float m_fBGMFade = 0.0f, m_fVoiceFade = 0.0f, m_fLoopSEFade = 0.0f;
    bool m_b3D = false;
    int32_t m_nAlgorithm = 0;
    bool m_bHardware = false;

private:
    bool m_bInitialized = false;
    bool m_bHasDevice = false;
};
