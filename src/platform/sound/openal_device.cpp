// The sound device over OpenAL Soft: each buffer is a streaming source fed piece by piece from
// the buffer's ring, so the play cursor moves as OpenAL plays the pieces.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/sound/sound_system.h"

namespace yf::sound {
namespace {

constexpr uint32_t kPieceFrames = 1024;
constexpr uint32_t kSlots = 4;
constexpr uint32_t kRenderSlice = 256;

using SetThreadContextFn = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
using GetThreadContextFn = ALCcontext*(ALC_APIENTRY*)();

class AlDevice;

class AlVoice final : public Voice {
public:
    AlVoice(AlDevice* device, const BufferDesc& desc);
    ~AlVoice() override;
    void Start() override { m_started = true; }
    void Halt() override;
    uint32_t TakeConsumed() override;
    uint32_t FreeSlots() override { return static_cast<uint32_t>(m_free.size()); }
    uint32_t PieceBytes() override { return m_pieceBytes; }
    void Feed(const uint8_t* data, uint32_t bytes) override;
    void SetGain(float gain) override;
    void SetPosition(float x, float y, float z) override;
    void SetHeadRelative(bool relative) override;
    void SetRolloff(float factor) override;
    void PlayedAhead(uint32_t* bytes, double* latency) override;

private:
    // Takes back up to `most` played pieces; their bytes.
    uint32_t Unqueue(size_t most);
    AlDevice* m_device;
    bool m_3d;
    ALuint m_source = 0;
    ALuint m_buffers[kSlots] = {};
    std::vector<ALuint> m_free;
    std::deque<std::pair<ALuint, uint32_t>> m_queued;
    ALenum m_format;
    ALsizei m_rate;
    uint32_t m_align;
    uint32_t m_pieceBytes;
    uint32_t m_consumedAhead = 0;
    bool m_started = false;
};

class AlListener final : public Listener {
public:
    explicit AlListener(AlDevice* device) : m_device(device) {}
    Result SetPosition(float x, float y, float z) override;
    Result SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override;
    Result SetDistanceFactor(float metersPerUnit) override;
    Result SetRolloffFactor(float factor) override;

private:
    AlDevice* m_device;
};

class AlDevice final : public Device {
public:
    AlDevice(DeviceKind kind, ALCdevice* device, ALCcontext* context)
        : Device(kind), m_device(device), m_context(context), m_listener(this) {
        m_setThreadContext =
            reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(device, "alcSetThreadContext"));
        m_getThreadContext =
            reinterpret_cast<GetThreadContextFn>(alcGetProcAddress(device, "alcGetThreadContext"));
        if (!m_getThreadContext)
            m_setThreadContext = nullptr;
        if (kind == DeviceKind::Loopback)
            m_render =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
        m_efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
        {
            const Current current(this);
            alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
            // The source's offset together with the device's latency, where OpenAL offers it.
            if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE)
                m_getSourcei64v =
                    reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
        }
        if (kind == DeviceKind::Real)
            StartPumpThread();
    }
    ~AlDevice() override {
        // The pump thread ends first; it gave the context back after each of its passes.
        StopPumpThread();
        if (alcGetCurrentContext() == m_context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    // This device's context made the calling thread's for one stretch of AL calls (every AL call
    // runs under the device lock) and given back at its end: a thread that ended with the context
    // still its own would keep a reference OpenAL never drops (it reports the context leaked as the
    // thread goes), so the context would outlive its device. A stretch inside another of the same
    // thread leaves the context to the outer one. Without per-thread contexts the context is made
    // the process's and stays so until the device closes.
    class Current {
    public:
        explicit Current(AlDevice* device) : m_owner(device) {
            if (!device->m_setThreadContext) {
                alcMakeContextCurrent(device->m_context);
                return;
            }
            if (device->m_getThreadContext() == device->m_context)
                return;
            m_previous = device->m_getThreadContext();
            m_taken = device->m_setThreadContext(device->m_context) == ALC_TRUE;
        }
        ~Current() {
            if (m_taken)
                m_owner->m_setThreadContext(m_previous);
        }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

    private:
        AlDevice* m_owner;
        ALCcontext* m_previous = nullptr;
        bool m_taken = false;
    };

    Listener* GetListener() override { return &m_listener; }

    void Render(float* out, uint32_t frames) override {
        if (!m_render)
            return Device::Render(out, frames);
        std::lock_guard lock(Mutex());
        const Current current(this);
        while (frames > 0) {
            uint32_t n = std::min(frames, kRenderSlice);
            PumpLocked();
            m_render(m_device, out, static_cast<ALCsizei>(n));
            out += n * m_channels;
            frames -= n;
        }
        PumpLocked();
    }

    bool HasEfx() const { return m_efx; }
    // Null without the source latency extension.
    LPALGETSOURCEI64VSOFT SourceOffsetWithLatency() const { return m_getSourcei64v; }
    uint32_t m_channels = 2;

protected:
    std::unique_ptr<Voice> NewVoice(const BufferDesc& desc) override {
        const Current current(this);
        return std::make_unique<AlVoice>(this, desc);
    }

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
    AlListener m_listener;
    SetThreadContextFn m_setThreadContext = nullptr;
    GetThreadContextFn m_getThreadContext = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    LPALGETSOURCEI64VSOFT m_getSourcei64v = nullptr;
    bool m_efx = false;
};

AlVoice::AlVoice(AlDevice* device, const BufferDesc& desc)
    : m_device(device), m_3d((desc.flags & DSBCAPS_CTRL3D) != 0),
      m_rate(static_cast<ALsizei>(desc.format.samplesPerSec)),
      m_align(std::max<uint32_t>(desc.format.blockAlign, 1)),
      m_pieceBytes(kPieceFrames * desc.format.blockAlign) {
    bool stereo = desc.format.channels == 2;
    bool wide = desc.format.bitsPerSample == 16;
    m_format = stereo ? (wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                      : (wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
    alGenSources(1, &m_source);
    alGenBuffers(kSlots, m_buffers);
    m_free.assign(m_buffers, m_buffers + kSlots);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(m_source, AL_MAX_DISTANCE, 1.0e9f);
    if (!m_3d) {
        // A plain buffer plays as it is: centred, unattenuated, its channels straight out.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
}

AlVoice::~AlVoice() {
    const AlDevice::Current current(m_device);
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(kSlots, m_buffers);
}

void AlVoice::Halt() {
    const AlDevice::Current current(m_device);
    m_started = false;
    // Rewound, not only stopped: a stopped source counts every piece queued on it as processed,
    // even those queued after the stop, while an initial one plays them from the first.
    alSourceRewind(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    m_free.assign(m_buffers, m_buffers + kSlots);
    m_queued.clear();
    m_consumedAhead = 0;
}

uint32_t AlVoice::Unqueue(size_t most) {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    uint32_t bytes = 0;
    const size_t count = std::min(most, static_cast<size_t>(std::max<ALint>(processed, 0)));
    for (size_t i = 0; i < count && !m_queued.empty(); ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(m_source, 1, &b);
        bytes += m_queued.front().second;
        m_queued.pop_front();
        m_free.push_back(b);
    }
    return bytes;
}

uint32_t AlVoice::TakeConsumed() {
    const AlDevice::Current current(m_device);
    uint32_t bytes = Unqueue(m_queued.size()) + m_consumedAhead;
    m_consumedAhead = 0;
    return bytes;
}

void AlVoice::Feed(const uint8_t* data, uint32_t bytes) {
    if (m_free.empty() || bytes == 0)
        return;
    const AlDevice::Current current(m_device);
    ALuint b = m_free.back();
    m_free.pop_back();
    alBufferData(b, m_format, data, static_cast<ALsizei>(bytes), m_rate);
    alSourceQueueBuffers(m_source, 1, &b);
    m_queued.emplace_back(b, bytes);
    if (!m_started)
        return;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return;
    if (state == AL_STOPPED) {
        // Ran dry: every piece before this one was played and is counted; the new piece is not
        // (a stopped source reports it processed too), and the source restarts on it.
        m_consumedAhead += Unqueue(m_queued.size() - 1);
    }
    alSourcePlay(m_source);
}

void AlVoice::PlayedAhead(uint32_t* bytes, double* latency) {
    *bytes = 0;
    *latency = 0.0;
    const AlDevice::Current current(m_device);
    uint64_t held = 0;
    for (const auto& piece : m_queued)
        held += piece.second;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // The offset counts from the first piece still queued, played pieces not yet taken back
    // included; a stopped source has played every piece it holds.
    uint64_t offset = 0;
    if (LPALGETSOURCEI64VSOFT get = m_device->SourceOffsetWithLatency()) {
        ALint64SOFT values[2] = {0, 0}; // frames in 32.32 fixed point, nanoseconds
        get(m_source, AL_SAMPLE_OFFSET_LATENCY_SOFT, values);
        if (state == AL_PLAYING || state == AL_PAUSED)
            offset = static_cast<uint64_t>(std::max<ALint64SOFT>(values[0], 0) >> 32) * m_align;
        // What a loopback device renders is handed straight to its caller.
        if (m_device->Kind() != DeviceKind::Loopback && values[1] > 0)
            *latency = static_cast<double>(values[1]) / 1e9;
    } else if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint frames = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &frames);
        offset = static_cast<uint64_t>(std::max<ALint>(frames, 0)) * m_align;
    }
    if (state == AL_STOPPED)
        offset = held;
    alGetError(); // a failed query leaves the offset at the queue's start
    *bytes = static_cast<uint32_t>(std::min<uint64_t>(m_consumedAhead + std::min(offset, held), UINT32_MAX));
}

void AlVoice::SetGain(float gain) {
    const AlDevice::Current current(m_device);
    alSourcef(m_source, AL_GAIN, gain);
}

// The game's 3D space is left-handed (z into the screen); OpenAL's is right-handed.
void AlVoice::SetPosition(float x, float y, float z) {
    if (!m_3d)
        return;
    const AlDevice::Current current(m_device);
    alSource3f(m_source, AL_POSITION, x, y, -z);
}

void AlVoice::SetHeadRelative(bool relative) {
    if (!m_3d)
        return;
    const AlDevice::Current current(m_device);
    alSourcei(m_source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void AlVoice::SetRolloff(float factor) {
    if (!m_3d)
        return;
    const AlDevice::Current current(m_device);
    alSourcef(m_source, AL_ROLLOFF_FACTOR, factor);
}

Result AlListener::SetPosition(float x, float y, float z) {
    std::lock_guard lock(m_device->Mutex());
    const AlDevice::Current current(m_device);
    alListener3f(AL_POSITION, x, y, -z);
    return alGetError() == AL_NO_ERROR ? S_OK : E_FAIL;
}

Result AlListener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    std::lock_guard lock(m_device->Mutex());
    const AlDevice::Current current(m_device);
    const ALfloat values[6] = {fx, fy, -fz, tx, ty, -tz};
    alListenerfv(AL_ORIENTATION, values);
    return alGetError() == AL_NO_ERROR ? S_OK : E_FAIL;
}

Result AlListener::SetDistanceFactor(float metersPerUnit) {
    std::lock_guard lock(m_device->Mutex());
    if (!m_device->HasEfx())
        return S_OK; // distances then stay in the game's units
    const AlDevice::Current current(m_device);
    alListenerf(AL_METERS_PER_UNIT, metersPerUnit);
    return alGetError() == AL_NO_ERROR ? S_OK : E_FAIL;
}

Result AlListener::SetRolloffFactor(float factor) {
    // Roll-off is a listener setting here but a source setting in OpenAL: every 3D voice takes it.
    std::lock_guard lock(m_device->Mutex());
    const AlDevice::Current current(m_device);
    m_device->ApplyRolloffLocked(factor);
    return S_OK;
}

} // namespace

std::unique_ptr<Device> OpenNullDeviceQuietly(bool manualClock);

std::unique_ptr<Device> OpenDefaultDevice(bool forceNull) {
    if (!forceNull) {
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            if (ALCcontext* context = alcCreateContext(device, nullptr))
                return std::make_unique<AlDevice>(DeviceKind::Real, device, context);
            alcCloseDevice(device);
        }
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "sound: no sound device could be opened; running without sound\n");
        }
    }
    return OpenNullDeviceQuietly(false);
}

std::unique_ptr<Device> OpenLoopbackDevice(uint32_t rate, uint16_t channels) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open)
        return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device)
        return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 static_cast<ALCint>(rate),
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    auto result = std::make_unique<AlDevice>(DeviceKind::Loopback, device, context);
    result->m_channels = channels == 1 ? 1 : 2;
    return result;
}

} // namespace yf::sound
