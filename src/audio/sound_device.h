#pragma once
#include <cstdint>
#include <memory>

#include "platform/codec/wave_format.h"
#include "platform/sound/sound_system.h"

class YFPcmSource;
class YFSound;
class YFWaveSound;
class YFStreamingSound;
class YFWmaReaderCallback;

namespace yf::platform {
class MainWindow;
}

// The sound device with its primary format, its 3D listener and a silent buffer that plays
// looped for the device's life; it creates the sounds. Results are the sound layer's codes.
class YFSoundDevice {
public:
    YFSoundDevice();
    ~YFSoundDevice();
    YFSoundDevice(const YFSoundDevice&) = delete;
    YFSoundDevice& operator=(const YFSoundDevice&) = delete;

    // Opens the default device (the null device in headless runs or where none exists; on a
    // manual clock in headless runs on the fixed-step clock) and the keep-alive buffer. 0 or the
    // failure.
    int32_t Create(yf::platform::MainWindow* window, int32_t level, int32_t channels, int32_t rate,
                   int32_t bits);
    // The same on a device the caller opened (loopback or null devices in tests).
    int32_t CreateOn(std::unique_ptr<yf::sound::Device> device, int32_t channels, int32_t rate, int32_t bits);
    // Releases the keep-alive buffer, the listener and the device.
    void Release();
    // Sets the primary format and takes the listener: 0, CO_E_NOTINITIALIZED without device.
    int32_t SetPrimaryBufferFormat(int32_t channels, int32_t rate, int32_t bits);

    // A new wave sound: 0, DS_NO_VIRTUALIZATION (made, without the 3D algorithm asked for),
    // CO_E_NOTINITIALIZED, E_INVALIDARG for a null out, or the device's failure.
    int32_t CreateSound(std::unique_ptr<YFWaveSound>* out, uint32_t bytes,
                        const yf::codec::WaveFormat* format, YFPcmSource* source, uint32_t flags,
                        yf::sound::Algorithm3D algorithm);
    // A new streaming sound over the music path with N notifications of S bytes that set the
    // event; takes the reader (opened; one is opened on the path when none is given).
    int32_t CreateStreamingSound(std::unique_ptr<YFStreamingSound>* out, const char* path, int32_t playCount,
                                 double loopStart, double loopEnd, uint32_t flags,
                                 yf::sound::Algorithm3D algorithm, int32_t notifyCount, uint32_t notifySize,
                                 yf::sound::NotifyEvent* event, std::unique_ptr<YFWmaReaderCallback> reader);

    yf::sound::Device* GetDevice() const { return m_device.get(); }
    yf::sound::Listener* GetListener() const { return m_pListener; }
    yf::sound::Buffer* GetKeepAliveBuffer() const { return m_keepAlive.get(); }
    // True when the device plays nowhere (no sound card, or a headless run).
    bool IsNullDevice() const;
    // True when the device's time moves only when told (a null device with a manual clock).
    bool HasManualClock() const;

private:
    int32_t Finish(int32_t channels, int32_t rate, int32_t bits);

    std::unique_ptr<yf::sound::Device> m_device;
    std::unique_ptr<yf::sound::Buffer> m_keepAlive;
    yf::sound::Listener* m_pListener = nullptr; // owned by the device
};
