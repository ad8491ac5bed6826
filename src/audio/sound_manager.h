#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/sound_types.h"

class YFSerializable;
class YFSound;
class YFSoundDevice;
class YFStreamingSound;
class YFWaveFile;
class YFWaveSound;

namespace yf::platform {
class MainWindow;
}
namespace yf::sound {
class Buffer;
class Device;
} // namespace yf::sound

// The single owner of everything that makes sound: the device, the music (BGM), the voice, four
// sound-effect buffers with a cache of their records and the looping sound effect, with their
// volumes, fades and 3D positions. Apart from its notification thread, which refills the music,
// every operation runs under the sound controller's state lock; the manager takes no lock of its
// own but the one that keeps the music alive while a refill runs. Without a device every load,
// open and start fails and the volume setters only store their values. Results: 1 or -1.
class YFSoundManager {
public:
    static constexpr int32_t kSECount = 4;
    static constexpr uint32_t kVoiceBytes = 1764000; // 20 s of the mono format
    static constexpr uint32_t kSEBytes = 529200;     // 6 s
    static constexpr uint32_t kLoopSEMaxBytes = 3000000;
    static constexpr float kLeadingSilence = 0.1f;

    static YFSoundManager& Instance();

    YFSoundManager();
    virtual ~YFSoundManager();
    YFSoundManager(const YFSoundManager&) = delete;
    YFSoundManager& operator=(const YFSoundManager&) = delete;

    // (Re)creates the device for the window with the 3D algorithm (0 default without 3D control,
    // 1 no virtualisation, 2 full HRTF, 3 light HRTF, others keep the previous one) and the
    // hardware flag, the notification thread and the voice and SE buffers. Where no real device
    // opens the null device is used (said once per process); -1 with the error box when not even
    // that opens.
    int32_t Initialize(yf::platform::MainWindow* window, int32_t algorithm, bool hardware);
    // The same on a device the caller opened (loopback or null devices in tests).
    int32_t InitializeOn(std::unique_ptr<yf::sound::Device> device, int32_t algorithm, bool hardware);
    bool IsInitialized() const { return m_bInitialized; }
    // Stops the notification thread and releases the sounds and the device, whose pump thread
    // ends with it. The program calls it when its run ends, before static objects are destroyed;
    // the destructor does the same for managers of its own.
    void Shutdown();
    bool HasDevice() const { return m_pDevice != nullptr; }

    int32_t SetMasterVolume(float v);
    int32_t SetListenerPosition(float x, float y, float z);
    int32_t SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz);
    int32_t SetDistanceFactor(float f);
    int32_t SetRolloffFactor(float f);

    // Music from "data\<folder>\<file>"; not started until StartBGM. mode: passes (0 forever).
    int32_t OpenBGM(const std::string& folder, const std::string& fileName, int32_t mode);
    int32_t StartBGM();
    int32_t StopBGM();
    int32_t SetBGMVolume(float v) { return SetChannelVolume(Channel::kBGM, v); }
    int32_t SetBGMFadeVolume(float v) { return SetChannelFade(Channel::kBGM, v); }
    int32_t AdjustBGMVolume(float v) { return AdjustChannel(Channel::kBGM, v); }

    // Voice from "voice\<folder>\<file>" of the sound pack or the loose files.
    int32_t LoadVoice(const std::string& folder, const std::string& fileName);
    int32_t StartVoice();
    int32_t StopVoice();
    bool IsVoicePlaying();
    int32_t GetVoiceLevel(float t) const;
    float GetVoiceLength() const;
    int32_t SetVoiceVolume(float v) { return SetChannelVolume(Channel::kVoice, v); }
    int32_t SetVoiceFadeVolume(float v) { return SetChannelFade(Channel::kVoice, v); }
    int32_t AdjustVoiceVolume(float v) { return AdjustChannel(Channel::kVoice, v); }
    int32_t SetVoicePosition(float x, float y, float z, bool headRelative);

    // Sound effects from "<folder>\<file>"; each load gives a stamp naming the buffer it took.
    int32_t LoadSE(const std::string& folder, const std::string& fileName, int32_t* stamp);
    int32_t StartSE(int32_t stamp);
    int32_t StopAllSE();
    int32_t SetSEVolume(float v);
    int32_t AdjustSEVolume(float v);
    int32_t SetSEBufferVolume(int32_t stamp, float v);
    // -4 when no buffer holds the stamp.
    int32_t SetSEPosition(int32_t stamp, float x, float y, float z, bool headRelative);

    int32_t LoadLoopSE(const std::string& folder, const std::string& fileName);
    int32_t StartLoopSE();
    int32_t StopLoopSE();
    bool IsLoopSEPlaying();
    int32_t SetLoopSEVolume(float v) { return SetChannelVolume(Channel::kLoopSE, v); }
    int32_t SetLoopSEFadeVolume(float v) { return SetChannelFade(Channel::kLoopSE, v); }
    int32_t AdjustLoopSEVolume(float v) { return AdjustChannel(Channel::kLoopSE, v); }
    int32_t SetLoopSEPosition(float x, float y, float z, bool headRelative);

    // The attenuation, in hundredths of a decibel (0 full, -10000 silence), of a channel volume
    // with its fade, master and adjustment offsets.
    static int32_t Attenuation(float volume, float fade, float master, float adjust);
    // The attenuation of SE buffer i: SE volume x buffer volume / 100, clamped to 0..100.
    int32_t SEAttenuation(int32_t index) const;

    // For the controller's queries, the tests and tools.
    YFSoundDevice* GetDevice() const { return m_pDevice.get(); }
    YFStreamingSound* GetBGMSound() const { return m_pBGM.get(); }
    YFWaveSound* GetVoiceSound() const { return m_pVoice.get(); }
    YFWaveSound* GetLoopSESound() const { return m_pLoopSE.get(); }
    YFWaveSound* GetSESound(int32_t i) const { return m_pSE[i].get(); }
    int32_t GetSEStamp(int32_t i) const { return m_nSEStamp[i]; }
    size_t GetSECacheSize() const { return m_cache.size(); }
    YFWaveFile* GetVoiceRecord() const { return m_pVoiceRecord.get(); }
    // Sleeps of the 3D position rule (ms); tests set them to 0.
    int32_t m_nPositionSleepFirst = 10;
    int32_t m_nPositionSleepSecond = 5;

    // Volumes 0..100 (100 full); offsets on the same scale (one unit one decibel).
    float m_fBGMVolume = 100.0f, m_fVoiceVolume = 100.0f, m_fSEVolume = 100.0f, m_fLoopSEVolume = 100.0f;
    float m_fBGMAdjust = 0.0f, m_fVoiceAdjust = 0.0f, m_fSEAdjust = 0.0f, m_fLoopSEAdjust = 0.0f;
    float m_fMasterOffset = 0.0f;
    float m_fBGMFade = 0.0f, m_fVoiceFade = 0.0f, m_fLoopSEFade = 0.0f;
    float m_fListener[3] = {0, 0, 0};
    float m_fListenerFront[3] = {0, 0, 1};
    float m_fListenerTop[3] = {0, 1, 0};
    float m_fVoicePos[3] = {0, 0, 0};
    bool m_bVoiceHeadRelative = false;
    float m_fLoopSEPos[3] = {0, 0, 0};
    bool m_bLoopSEHeadRelative = false;
    bool m_b3D = false;
    int32_t m_nAlgorithm = 0;
    bool m_bHardware = false;
    float m_fSEBufferVolume[kSECount] = {100, 100, 100, 100};
    float m_fSEPos[kSECount][3] = {};
    bool m_bSEHeadRelative[kSECount] = {};

private:
    struct CacheEntry {
        std::unique_ptr<YFWaveFile> record;
        std::string fileName;
    };

    void TearDown();
    void Prepare(int32_t algorithm, bool hardware);
    int32_t FailDevice(std::unique_ptr<YFSoundDevice> device);
    int32_t Finish();
    void NotificationThreadMain();
    void StopNotificationThread();
    uint32_t BufferFlags() const;
    yf::sound::Algorithm3D Algorithm() const;
    // The channels with a volume, a fade and an offset of their own.
    enum class Channel { kBGM, kVoice, kLoopSE };
    struct ChannelLevels {
        YFSound* sound;
        float* volume;
        float* fade;
        float* adjust;
    };
    ChannelLevels LevelsOf(Channel channel);
    void ApplyChannel(Channel channel);
    int32_t SetChannelVolume(Channel channel, float v);
    int32_t SetChannelFade(Channel channel, float v);
    int32_t AdjustChannel(Channel channel, float v);
    void ApplySE(int32_t index);
    void ApplyAllSE();
    static void Mute(YFWaveSound* sound);
    int32_t ApplyPosition(YFWaveSound* sound, const float* pos, bool headRelative);
    int32_t FindSE(int32_t stamp) const;
    void PruneCache();

    bool m_bInitialized = false;
    std::unique_ptr<YFSoundDevice> m_pDevice;
    std::unique_ptr<YFStreamingSound> m_pBGM;
    std::unique_ptr<YFWaveSound> m_pVoice;
    std::unique_ptr<YFWaveSound> m_pLoopSE;
    int32_t m_nNextStamp = 1;
    std::unique_ptr<YFWaveSound> m_pSE[kSECount];
    int32_t m_nSEStamp[kSECount] = {};
    std::vector<CacheEntry> m_cache;
    std::unique_ptr<yf::sound::NotifyEvent> m_pNotifyEvent;
    std::thread m_notifyThread;
    std::atomic<bool> m_bNotifyQuit{false};
    // Held by the notification thread through a refill and by whoever replaces the music, so the
    // music is never destroyed under a running refill.
    std::mutex m_bgmLock;
    std::unique_ptr<YFWaveFile> m_pVoiceRecord;
    std::unique_ptr<YFWaveFile> m_pLoopSERecord;
};

// Fills a record from "data\snd.pak" member "[directory\]subDirectory\fileName", else from the
// loose file below "data": 1 or -1.
int32_t LoadWave(YFSerializable* record, const std::string& directory, const std::string& subDirectory,
                 const std::string& fileName);
