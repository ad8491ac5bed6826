#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/wave_format.h"
#include "platform/sound/sound_types.h"

namespace yf::sound {

class Device;

// What a backend does for one buffer: it takes PCM pieces in order and plays them.
class Voice {
public:
    virtual ~Voice() = default;
    virtual void Start() = 0;
    // Stops at once and forgets every piece not yet played.
    virtual void Halt() = 0;
    // Bytes played since the last call.
    virtual uint32_t TakeConsumed() = 0;
    // How many more pieces it can take now, and the largest piece.
    virtual uint32_t FreeSlots() = 0;
    virtual uint32_t PieceBytes() = 0;
    virtual void Feed(const uint8_t* data, uint32_t bytes) = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetHeadRelative(bool relative) = 0;
    virtual void SetRolloff(float factor) = 0;
    // Bytes played beyond those TakeConsumed has reported (the piece playing now, to the sample),
    // and the seconds a byte the mixer has just played still takes to reach the listener (0
    // where the backend cannot tell).
    virtual void PlayedAhead(uint32_t* bytes, double* latency) {
        *bytes = 0;
        *latency = 0.0;
    }
};

struct BufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;
    codec::WaveFormat format;
    Algorithm3D algorithm = Algorithm3D::Default;
    // A streamed buffer: each byte the device takes is silenced in the ring, so that a writer
    // that falls behind leaves the device playing silence, never a stretch it has played before.
    bool silenceTaken = false;
};

// A secondary sound buffer: a ring of PCM bytes that the device plays from its play cursor. The
// caller locks a span, writes it and unlocks; the write cursor marks where the device has taken
// data ahead, so bytes from there on may be rewritten safely while it plays.
class Buffer {
public:
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Gives up to two spans (the second after wrapping) of `bytes` from `offset`; `entire` takes
    // the whole buffer. DSERR_BUFFERLOST while lost.
    Result Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                uint32_t* bytes2, bool entire = false);
    Result Unlock();
    Result Play(uint32_t flags);
    Result Stop();
    Result GetStatus(uint32_t* status);
    Result GetCurrentPosition(uint32_t* play, uint32_t* write);
    Result SetCurrentPosition(uint32_t position);
    // What the device has played of the buffer: every byte since the buffer was made (each pass
    // of a looping buffer counted, the piece playing now to the sample), and its latency, the
    // seconds such a byte still takes to be heard. What has been heard is the bytes played less
    // latency x the format's bytes a second. `taken` (optional): the bytes the device has taken
    // to play, counted the same way (the write cursor, never behind `played`).
    Result GetPlayedPosition(uint64_t* played, double* latency, uint64_t* taken = nullptr);
    // Writes `bytes` (at most the buffer's size) under the device's lock at `*at`, a position
    // counted as `taken` is, or, where the device has already taken data past it (the writer was
    // late), at the first byte it has not taken; `*at` is set to where they went. A position lies
    // at the ring's offset position % Size() only while the buffer has never been halted and
    // played again (see HaltLocked).
    Result WriteAt(uint64_t* at, const void* data, uint32_t bytes);
    Result SetVolume(int32_t hundredthsOfDecibel);
    Result GetVolume(int32_t* hundredthsOfDecibel);
    Result Restore();
    // Notification positions: the event is set whenever the play cursor passes one of them.
    Result SetNotificationPositions(const std::vector<uint32_t>& positions, NotifyEvent* event);

    bool Has3D() const { return (m_desc.flags & DSBCAPS_CTRL3D) != 0; }
    // 3D: the buffer's position (left-handed, as the game gives it) and head-relative mode.
    Result Set3DPosition(float x, float y, float z);
    Result Set3DMode(bool headRelative);

    uint32_t Size() const { return m_desc.bytes; }
    const codec::WaveFormat& Format() const { return m_desc.format; }
    uint32_t Flags() const { return m_desc.flags; }

    // Marks the buffer lost, as a device does when it takes the memory away (tests).
    void MarkLost();

private:
    friend class Device;
    Buffer(Device* device, BufferDesc desc, std::unique_ptr<Voice> voice);
    // Under the device lock: takes what the voice has played, moves the cursor, signals
    // notifications and feeds the voice.
    void PumpLocked();
    // Under the device lock: stops the voice and drops the pieces it holds, counting what it played
    // of them as played; feeding starts again from the play cursor, which that count did not move,
    // so the count of what was taken no longer maps to the ring's offsets as WriteAt maps it.
    void HaltLocked();

    Device* m_device;
    BufferDesc m_desc;
    std::unique_ptr<Voice> m_voice;
    std::vector<uint8_t> m_data;
    bool m_playing = false;
    bool m_looping = false;
    bool m_lost = false;
    bool m_fedToEnd = false;
    uint32_t m_play = 0;    // play cursor
    uint32_t m_feed = 0;    // next byte handed to the voice
    uint32_t m_pending = 0; // handed but not yet played
    uint64_t m_played = 0;  // played since the buffer was made, as the voice reported it
    int32_t m_volume = 0;
    std::vector<uint32_t> m_notify;
    NotifyEvent* m_event = nullptr;
};

// The device's one listener.
class Listener {
public:
    virtual ~Listener() = default;
    virtual Result SetPosition(float x, float y, float z) = 0;
    virtual Result SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) = 0;
    virtual Result SetDistanceFactor(float metersPerUnit) = 0;
    virtual Result SetRolloffFactor(float factor) = 0;
};

enum class DeviceKind { Real, Loopback, Null };

// A sound device: creates buffers and mixes them. Buffers must be destroyed before their device.
class Device {
public:
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    DeviceKind Kind() const { return m_kind; }
    Result SetPrimaryFormat(uint16_t channels, uint32_t rate, uint16_t bits);
    Result CreateBuffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out);
    // Null when the device has no 3D listener.
    virtual Listener* GetListener() = 0;

    // Moves every playing buffer on: cursors, notifications, feeding. A worker calls it for the
    // real device; loopback and manual-clock devices are pumped by their renders and advances.
    void Pump();

    // Loopback devices: mixes `frames` frames of interleaved float samples (the device's channel
    // count) into out, pumping the buffers as it goes. Others write two channels of silence.
    virtual void Render(float* out, uint32_t frames);
    // Null devices with a manual clock: moves the clock on and pumps, one millisecond at a time
    // under the device lock. Others do nothing.
    virtual void Advance(uint32_t milliseconds);
    // True when time passes for the device only through Advance.
    virtual bool HasManualClock() const { return false; }

    std::mutex& Mutex() { return m_mutex; }
    // Under the lock: the roll-off factor of every 3D buffer, present and future.
    void ApplyRolloffLocked(float factor);

protected:
    explicit Device(DeviceKind kind);
    virtual std::unique_ptr<Voice> NewVoice(const BufferDesc& desc) = 0;
    virtual bool OffersVirtualization() const { return false; }
    // Starts the worker that pumps every few milliseconds (real-time devices).
    void StartPumpThread();
    void StopPumpThread();
    void PumpLocked();
    float m_rolloff = 1.0f;

private:
    friend class Buffer;
    DeviceKind m_kind;
    std::mutex m_mutex;
    std::vector<Buffer*> m_buffers; // not owned
    std::thread m_pump;
    bool m_quit = false;
    std::condition_variable m_quitCv;
};

// The sound libraries' own messages (OpenAL's log, the ALSA library's errors on a machine without
// a sound card) reach stderr only when `show` is true; the program's own line about a missing
// device stays either way. Call before the first device is opened. An OpenAL log level the user
// set in the environment is left as it is.
void ShowSoundLibraryMessages(bool show);

// The default output through OpenAL; where none can be opened, a null device that plays in
// real time without output (the first such fallback in the process says so on stderr).
// `forceNull` (headless runs) takes the null device without trying.
std::unique_ptr<Device> OpenDefaultDevice(bool forceNull = false);
// OpenAL's loopback device, rendered on demand as float samples (tests); null when unavailable.
std::unique_ptr<Device> OpenLoopbackDevice(uint32_t rate, uint16_t channels);
// A device without output. With a manual clock it moves only through Advance. `latency` is the
// delay it reports between playing a byte and its being heard (tests of what is heard).
std::unique_ptr<Device> OpenNullDevice(bool manualClock, double latency = 0.0);

// Hundredths of a decibel to a linear gain (-10000 and below: 0).
float GainFromHundredthsOfDecibel(int32_t volume);

} // namespace yf::sound
