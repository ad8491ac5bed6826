#include "audio/sound_manager.h"

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "audio/sound_device.h"
#include "audio/streaming_sound.h"
#include "audio/wave_file.h"
#include "audio/wave_sound.h"
#include "platform/dialog/message_box.h"
#include "platform/sound/sound_system.h"

using namespace yf::sound;
using yf::codec::WaveFormat;

namespace {

const WaveFormat kMonoFormat = WaveFormat::Pcm(1, 44100, 16);

// Volume points to hundredths of a decibel, truncated toward zero.
int32_t Hundredths(float x) {
    return static_cast<int32_t>(x * 100.0f);
}

int32_t ClampAttenuation(int32_t a) {
    if (a > DSBVOLUME_MAX)
        return DSBVOLUME_MAX;
    if (a <= DSBVOLUME_MIN)
        return DSBVOLUME_MIN;
    return a;
}

void Sleep(int32_t ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

YFSoundManager& YFSoundManager::Instance() {
    static YFSoundManager manager;
    return manager;
}

YFSoundManager::YFSoundManager()
    : m_pNotifyEvent(std::make_unique<NotifyEvent>()), m_pVoiceRecord(std::make_unique<YFWaveFile>()),
      m_pLoopSERecord(std::make_unique<YFWaveFile>()) {
    m_pVoiceRecord->m_fLeadingSilence = kLeadingSilence;
}

YFSoundManager::~YFSoundManager() {
    TearDown();
}

void YFSoundManager::Shutdown() {
    TearDown();
}

void YFSoundManager::StopNotificationThread() {
    if (m_notifyThread.joinable()) {
        m_bNotifyQuit = true;
        m_pNotifyEvent->Set();
        m_notifyThread.join();
    }
    m_bNotifyQuit = false;
}

// Everything the device made goes, sounds before the device, then the cached effect records.
void YFSoundManager::TearDown() {
    StopNotificationThread();
    {
        std::lock_guard<std::mutex> bgm(m_bgmLock);
        m_pBGM.reset();
    }
    m_pVoice.reset();
    for (auto& se : m_pSE)
        se.reset();
    m_pLoopSE.reset();
    if (m_pDevice)
        m_pDevice->Release();
    m_pDevice.reset();
    m_cache.clear();
}

// Step one of every initialisation: what a previous one made goes, the records start anew.
void YFSoundManager::Prepare(int32_t algorithm, bool hardware) {
    if (m_bInitialized) {
        TearDown();
        for (int32_t i = 0; i < kSECount; ++i) {
            m_nSEStamp[i] = 0;
            m_fSEBufferVolume[i] = 100.0f;
            m_fSEPos[i][0] = m_fSEPos[i][1] = m_fSEPos[i][2] = 0.0f;
            m_bSEHeadRelative[i] = false;
        }
        m_pNotifyEvent = std::make_unique<NotifyEvent>();
        m_pVoiceRecord = std::make_unique<YFWaveFile>();
        m_pVoiceRecord->m_fLeadingSilence = kLeadingSilence;
        m_pLoopSERecord = std::make_unique<YFWaveFile>();
        m_bInitialized = false;
    }
    // 0 is the default algorithm without 3D control; an unknown value keeps the previous one.
    m_b3D = true;
    if (algorithm == 0) {
        m_nAlgorithm = 0;
        m_b3D = false;
    } else if (algorithm >= 1 && algorithm <= 3) {
        m_nAlgorithm = algorithm;
    }
    m_bHardware = hardware;
}

int32_t YFSoundManager::Initialize(yf::platform::MainWindow* window, int32_t algorithm, bool hardware) {
    Prepare(algorithm, hardware);
    auto device = std::make_unique<YFSoundDevice>();
    if (Failed(device->Create(window, DSSCL_PRIORITY, 2, 44100, 16)))
        return FailDevice(std::move(device));
    m_pDevice = std::move(device);
    return Finish();
}

int32_t YFSoundManager::InitializeOn(std::unique_ptr<Device> device, int32_t algorithm, bool hardware) {
    Prepare(algorithm, hardware);
    auto soundDevice = std::make_unique<YFSoundDevice>();
    if (Failed(soundDevice->CreateOn(std::move(device), 2, 44100, 16)))
        return FailDevice(std::move(soundDevice));
    m_pDevice = std::move(soundDevice);
    return Finish();
}

int32_t YFSoundManager::FailDevice(std::unique_ptr<YFSoundDevice> device) {
    device->Release();
    yf::platform::ShowMessageBox("Error initializing DirectSound.  Sample will now exit.",
                                 "DirectSound Sample", yf::platform::MessageBoxButtons::Ok,
                                 yf::platform::MessageBoxIcon::Error);
    return -1;
}

int32_t YFSoundManager::Finish() {
    m_bNotifyQuit = false;
    m_notifyThread = std::thread([this] { NotificationThreadMain(); });
    // A sound that cannot be made stays null; its channel then fails alone.
    m_pDevice->CreateSound(&m_pVoice, kVoiceBytes, &kMonoFormat, nullptr, BufferFlags(), Algorithm());
    for (auto& se : m_pSE)
        m_pDevice->CreateSound(&se, kSEBytes, &kMonoFormat, nullptr, BufferFlags(), Algorithm());
    m_bInitialized = true;
    return 1;
}

uint32_t YFSoundManager::BufferFlags() const {
    uint32_t flags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    if (!m_bHardware)
        flags |= DSBCAPS_LOCSOFTWARE;
    if (m_b3D)
        flags |= DSBCAPS_CTRL3D;
    return flags;
}

Algorithm3D YFSoundManager::Algorithm() const {
    switch (m_nAlgorithm) {
    case 1:
        return Algorithm3D::NoVirtualization;
    case 2:
        return Algorithm3D::HrtfFull;
    case 3:
        return Algorithm3D::HrtfLight;
    default:
        return Algorithm3D::Default;
    }
}

// Refills the music whenever the buffer reports a block played; ends on a refill failure. A
// time-out refills nothing: no block has played, and before the music starts a refill would take
// its opening from the reader.
void YFSoundManager::NotificationThreadMain() {
    NotifyEvent* event = m_pNotifyEvent.get();
    for (;;) {
        const bool signalled = event->Wait(1000);
        if (m_bNotifyQuit)
            return;
        if (!signalled)
            continue;
        std::lock_guard<std::mutex> bgm(m_bgmLock);
        if (m_pBGM && Failed(m_pBGM->HandleNotification(0))) {
            yf::platform::ShowMessageBox("Error handling DirectSound notifications.", "Direct Sound Error",
                                         yf::platform::MessageBoxButtons::Ok,
                                         yf::platform::MessageBoxIcon::Error);
            return;
        }
    }
}

// ---- Volumes ----

int32_t YFSoundManager::Attenuation(float volume, float fade, float master, float adjust) {
    const float channel = -(volume * 0.01f * -10000.0f);
    const int32_t a =
        static_cast<int32_t>(channel) + Hundredths(fade) + Hundredths(master) + Hundredths(adjust) - 10000;
    return ClampAttenuation(a);
}

int32_t YFSoundManager::SEAttenuation(int32_t index) const {
    const float v = std::clamp(m_fSEVolume * 0.01f * m_fSEBufferVolume[index], 0.0f, 100.0f);
    return ClampAttenuation(Hundredths(v) + Hundredths(m_fMasterOffset) + Hundredths(m_fSEAdjust) - 10000);
}

YFSoundManager::ChannelLevels YFSoundManager::LevelsOf(Channel channel) {
    switch (channel) {
    case Channel::kBGM:
        return {m_pBGM.get(), &m_fBGMVolume, &m_fBGMFade, &m_fBGMAdjust};
    case Channel::kVoice:
        return {m_pVoice.get(), &m_fVoiceVolume, &m_fVoiceFade, &m_fVoiceAdjust};
    case Channel::kLoopSE:
        break;
    }
    return {m_pLoopSE.get(), &m_fLoopSEVolume, &m_fLoopSEFade, &m_fLoopSEAdjust};
}

void YFSoundManager::ApplyChannel(Channel channel) {
    const ChannelLevels c = LevelsOf(channel);
    if (Buffer* b = c.sound ? c.sound->GetBuffer(0) : nullptr)
        b->SetVolume(Attenuation(*c.volume, *c.fade, m_fMasterOffset, *c.adjust));
}

int32_t YFSoundManager::SetChannelVolume(Channel channel, float v) {
    *LevelsOf(channel).volume = std::clamp(v, 0.0f, 100.0f);
    ApplyChannel(channel);
    return 1;
}

int32_t YFSoundManager::SetChannelFade(Channel channel, float v) {
    *LevelsOf(channel).fade = v;
    ApplyChannel(channel);
    return 1;
}

int32_t YFSoundManager::AdjustChannel(Channel channel, float v) {
    *LevelsOf(channel).adjust = v;
    ApplyChannel(channel);
    return 1;
}

void YFSoundManager::ApplySE(int32_t index) {
    if (Buffer* b = m_pSE[index] ? m_pSE[index]->GetBuffer(0) : nullptr)
        b->SetVolume(SEAttenuation(index));
}

void YFSoundManager::ApplyAllSE() {
    for (int32_t i = 0; i < kSECount; ++i)
        ApplySE(i);
}

void YFSoundManager::Mute(YFWaveSound* sound) {
    if (Buffer* b = sound ? sound->GetBuffer(0) : nullptr)
        b->SetVolume(DSBVOLUME_MIN);
}

int32_t YFSoundManager::SetMasterVolume(float v) {
    m_fMasterOffset = v;
    ApplyChannel(Channel::kBGM);
    ApplyChannel(Channel::kVoice);
    ApplyAllSE();
    ApplyChannel(Channel::kLoopSE);
    return 1;
}

int32_t YFSoundManager::SetSEVolume(float v) {
    m_fSEVolume = v; // not clamped: the product with the buffer volume is
    ApplyAllSE();
    return 1;
}

int32_t YFSoundManager::AdjustSEVolume(float v) {
    m_fSEAdjust = v;
    ApplyAllSE();
    return 1;
}

int32_t YFSoundManager::SetSEBufferVolume(int32_t stamp, float v) {
    const int32_t i = stamp < 0 ? -1 : FindSE(stamp);
    if (i < 0)
        return -1;
    m_fSEBufferVolume[i] = v;
    ApplySE(i);
    return 1;
}

// ---- 3D ----

// The position is first moved far off and back, with pauses, so the mixer takes the new mode
// before the sound is heard from its place.
int32_t YFSoundManager::ApplyPosition(YFWaveSound* sound, const float* pos, bool headRelative) {
    Buffer* b = sound ? sound->Get3DBuffer(0) : nullptr;
    if (!b || !b->Has3D())
        return -1;
    b->Set3DMode(headRelative);
    b->Set3DPosition(pos[0], pos[1], -(pos[2] + 1000.0f));
    Sleep(m_nPositionSleepFirst);
    b->Set3DPosition(pos[0], pos[1], pos[2]);
    Sleep(m_nPositionSleepSecond);
    return 1;
}

int32_t YFSoundManager::SetListenerPosition(float x, float y, float z) {
    m_fListener[0] = x;
    m_fListener[1] = y;
    m_fListener[2] = z;
    Listener* l = m_pDevice ? m_pDevice->GetListener() : nullptr;
    if (!l)
        return -1;
    return Failed(l->SetPosition(x, y, z)) ? -1 : 1;
}

int32_t YFSoundManager::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    m_fListenerFront[0] = fx;
    m_fListenerFront[1] = fy;
    m_fListenerFront[2] = fz;
    m_fListenerTop[0] = tx;
    m_fListenerTop[1] = ty;
    m_fListenerTop[2] = tz;
    Listener* l = m_pDevice ? m_pDevice->GetListener() : nullptr;
    if (!l)
        return -1;
    return Failed(l->SetOrientation(fx, fy, fz, tx, ty, tz)) ? -1 : 1;
}

int32_t YFSoundManager::SetDistanceFactor(float f) {
    if (Listener* l = m_pDevice ? m_pDevice->GetListener() : nullptr)
        l->SetDistanceFactor(std::clamp(f, FLT_MIN, FLT_MAX));
    return 1;
}

int32_t YFSoundManager::SetRolloffFactor(float f) {
    if (Listener* l = m_pDevice ? m_pDevice->GetListener() : nullptr)
        l->SetRolloffFactor(std::clamp(f, 0.0f, 10.0f));
    return 1;
}

int32_t YFSoundManager::SetVoicePosition(float x, float y, float z, bool headRelative) {
    m_fVoicePos[0] = x;
    m_fVoicePos[1] = y;
    m_fVoicePos[2] = z;
    m_bVoiceHeadRelative = headRelative;
    return ApplyPosition(m_pVoice.get(), m_fVoicePos, headRelative);
}

int32_t YFSoundManager::SetLoopSEPosition(float x, float y, float z, bool headRelative) {
    m_fLoopSEPos[0] = x;
    m_fLoopSEPos[1] = y;
    m_fLoopSEPos[2] = z;
    m_bLoopSEHeadRelative = headRelative;
    return ApplyPosition(m_pLoopSE.get(), m_fLoopSEPos, headRelative);
}

int32_t YFSoundManager::SetSEPosition(int32_t stamp, float x, float y, float z, bool headRelative) {
    const int32_t i = stamp < 0 ? -1 : FindSE(stamp);
    if (i < 0)
        return -4;
    m_fSEPos[i][0] = x;
    m_fSEPos[i][1] = y;
    m_fSEPos[i][2] = z;
    m_bSEHeadRelative[i] = headRelative;
    return ApplyPosition(m_pSE[i].get(), m_fSEPos[i], headRelative);
}
