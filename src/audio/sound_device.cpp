/*
 * Opens a sound device, gives it a primary format and a looping silent buffer, then makes sound
 * objects on it. Create chooses and opens the device and hands it to CreateOn, which takes
 * ownership and lets Finish set it up. The two sound-creating methods return CO_E_NOTINITIALIZED
 * while no device is held. Failures come back as result codes, and the caller's output pointer is
 * assigned only on success.
 */
#include "audio/sound_device.h"

#include <cstring>

#include "audio/streaming_sound.h"
#include "audio/wave_sound.h"
#include "audio/wma_reader_callback.h"
#include "platform/window/clock.h"
#include "platform/window/headless.h"

using namespace yf::sound;
using yf::codec::WaveFormat;

namespace {
// In 16-bit mono at 44100 Hz this is 512 frames, about 11.6 ms of silence per loop.
constexpr uint32_t kKeepAliveBytes = 1024;
}

YFSoundDevice::YFSoundDevice() = default;

YFSoundDevice::~YFSoundDevice() {
    Release();
}

// The order matters: the buffer was made by the device and the listener belongs to it, so both go
// first. With nothing open it changes nothing, so repeated calls are fine.
void YFSoundDevice::Release() {
    m_keepAlive.reset();
    m_pListener = nullptr;
    m_device.reset();
}

// False also when no device is open, so false alone does not show that there is sound output.
bool YFSoundDevice::IsNullDevice() const {
    return m_device && m_device->Kind() == DeviceKind::Null;
}

bool YFSoundDevice::HasManualClock() const {
    return m_device && m_device->HasManualClock();
}

int32_t YFSoundDevice::Create(yf::platform::MainWindow*, int32_t, int32_t channels, int32_t rate,
                              int32_t bits) {
    // The old device closes before the new one opens, so a failed open leaves no device at all.
    Release();
    // A headless run on the fixed-step clock is repeatable only if its sound keeps the game's
    // time: its null device moves when the frame step moves it (YFSoundController::AdvanceWithFrame).
    const bool headless = yf::platform::IsHeadless();
    std::unique_ptr<Device> device = headless && yf::platform::IsFixedStepClockInUse()
                                         ? OpenNullDevice(true)
                                         : OpenDefaultDevice(headless);
    if (!device)
        return E_FAIL;
    return CreateOn(std::move(device), channels, rate, bits);
}

int32_t YFSoundDevice::CreateOn(std::unique_ptr<Device> device, int32_t channels, int32_t rate,
                                int32_t bits) {
    // Comes before the null check, so a null argument also closes the device held until now.
    Release();
    if (!device)
        return E_INVALIDARG;
    m_device = std::move(device);
    return Finish(channels, rate, bits);
}

int32_t YFSoundDevice::Finish(int32_t channels, int32_t rate, int32_t bits) {
    // A refused format does not end the setup: m_pListener then stays null and the device is still
    // used.
    SetPrimaryBufferFormat(channels, rate, bits);
    BufferDesc desc;
    desc.bytes = kKeepAliveBytes;
    // Fixed, whatever primary format the caller asked for.
    desc.format = WaveFormat::Pcm(1, 44100, 16);
    if (Failed(m_device->CreateBuffer(desc, &m_keepAlive)) || !m_keepAlive) {
        m_keepAlive.reset();
        return S_OK; // the device works without it
    }
    uint32_t status = 0;
    Result rc = m_keepAlive->GetStatus(&status);
    if (Failed(rc))
        return rc;
    if (status & DSBSTATUS_BUFFERLOST) {
        // Restoring is tried once. If the buffer stays lost, the setup still succeeds, with the
        // buffer neither filled nor played.
        m_keepAlive->Restore();
        if (Failed(m_keepAlive->GetStatus(&status)) || (status & DSBSTATUS_BUFFERLOST))
            return S_OK;
    }
    void* data = nullptr;
    uint32_t bytes = 0;
    rc = m_keepAlive->Lock(0, 0, &data, &bytes, nullptr, nullptr, true);
    if (Failed(rc))
        return rc;
    // Zero is silence in signed 16-bit PCM. The fill covers exactly the size that Lock reported.
    std::memset(data, 0, bytes);
    m_keepAlive->Unlock();
    m_keepAlive->Play(DSBPLAY_LOOPING);
    return S_OK;
}

int32_t YFSoundDevice::SetPrimaryBufferFormat(int32_t channels, int32_t rate, int32_t bits) {
    if (!m_device)
        return CO_E_NOTINITIALIZED;
    Result rc = m_device->SetPrimaryFormat(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                                           static_cast<uint16_t>(bits));
    if (Failed(rc))
        return rc;
    // Fetched only once the format is accepted; a failure leaves the earlier pointer in place.
    m_pListener = m_device->GetListener();
    return S_OK;
}

int32_t YFSoundDevice::CreateSound(std::unique_ptr<YFWaveSound>* out, uint32_t bytes,
                                   const WaveFormat* format, YFPcmSource* source, uint32_t flags,
                                   Algorithm3D algorithm) {
    if (!m_device)
        return CO_E_NOTINITIALIZED;
    // A null format is refused like a null out.
    if (!out || !format)
        return E_INVALIDARG;
    BufferDesc desc;
    desc.flags = flags;
    desc.bytes = bytes;
    desc.format = *format;
    desc.algorithm = algorithm;
    std::unique_ptr<Buffer> buffer;
    // The result can be a success code other than 0, so callers should test it with Failed rather
    // than compare it with S_OK.
    Result rc = m_device->CreateBuffer(desc, &buffer);
    if (Failed(rc))
        return rc;
    *out = std::make_unique<YFWaveSound>(std::move(buffer), *format, source);
    return rc; // S_OK or DS_NO_VIRTUALIZATION
}

// The reader is taken by value, so it is destroyed on the failure paths too and the caller cannot
// reuse it.
int32_t YFSoundDevice::CreateStreamingSound(std::unique_ptr<YFStreamingSound>* out, const char* path,
                                            int32_t playCount, double loopStart, double loopEnd,
                                            uint32_t flags, Algorithm3D algorithm, int32_t notifyCount,
                                            uint32_t notifySize, NotifyEvent* event,
                                            std::unique_ptr<YFWmaReaderCallback> reader) {
    if (!m_device)
        return CO_E_NOTINITIALIZED;
    if (!path || !out || !event)
        return E_INVALIDARG;
    if (notifyCount <= 0 || notifySize == 0)
        return E_INVALIDARG;
    // The reader comes before the buffer because the buffer takes its format from it. One passed
    // in must therefore be open already.
    if (!reader) {
        reader = std::make_unique<YFWmaReaderCallback>();
        if (reader->Open(path) < 0)
            return E_FAIL;
    }
    BufferDesc desc;
    // Position notification has to be asked for at creation, or the buffer could not accept the
    // positions set below.
    desc.flags = flags | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
    // One block per notification; the product must fit in 32 bits.
    desc.bytes = static_cast<uint32_t>(notifyCount) * notifySize;
    desc.format = reader->m_outputFormat;
    desc.algorithm = algorithm;
    std::unique_ptr<Buffer> buffer;
    Result rc = m_device->CreateBuffer(desc, &buffer);
    if (Failed(rc))
        return rc;
    std::vector<uint32_t> positions;
    // Each position is the last byte of its block: 4 blocks of 1000 bytes give 999, 1999, 2999 and
    // 3999, the last still inside the 4000-byte buffer.
    for (int32_t i = 0; i < notifyCount; ++i)
        positions.push_back(static_cast<uint32_t>(i + 1) * notifySize - 1);
    rc = buffer->SetNotificationPositions(positions, event);
    if (Failed(rc))
        return rc;
    *out = std::make_unique<YFStreamingSound>(std::move(buffer), notifySize, path, playCount, loopStart,
                                              loopEnd, std::move(reader));
    // Plain S_OK, even if CreateBuffer succeeded with another code; CreateSound passes that code
    // on.
    return S_OK;
}
