#include "audio/sound_manager.h"

#include <atomic>
#include <cstdio>

namespace {

// Said once per process, however often the manager is initialised.
std::atomic<bool> g_reportedNoDevice{false};

void ReportNoSoundDevice() {
    if (!g_reportedNoDevice.exchange(true))
        std::fprintf(stderr, "sound: no sound device; running without sound\n");
}

} // namespace

YFSoundManager& YFSoundManager::Instance() {
    static YFSoundManager manager;
    return manager;
}

YFSoundManager::~YFSoundManager() = default;

int32_t YFSoundManager::Initialize(yf::platform::MainWindow*, int32_t algorithm, bool hardware) {
    if (m_bInitialized) {
        // A second initialisation starts from nothing: no device, channels as new.
        m_bHasDevice = false;
        m_bInitialized = false;
    }
    // Algorithm 0 is the default one without 3D control; an unknown value keeps the previous one.
    m_b3D = true;
    if (algorithm == 0) {
        m_nAlgorithm = 0;
        m_b3D = false;
    } else if (algorithm >= 1 && algorithm <= 3) {
        m_nAlgorithm = algorithm;
    }
    m_bHardware = hardware;
    // No sound output is built in yet, so there is never a device: every channel operation fails
    // quietly and the program runs on without sound.
    ReportNoSoundDevice();
    return -1;
}
