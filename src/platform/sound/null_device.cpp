// A device without output: buffers play in time (by the steady clock, or a manual one that
// tests move on), so cursors, notifications and "finished" answers behave as with sound.
#include <algorithm>
#include <chrono>
#include <deque>

#include "platform/sound/sound_system.h"

namespace yf::sound {
namespace {

constexpr uint32_t kPieceFrames = 1024;
constexpr uint32_t kSlots = 4;

class NullDevice;

class NullVoice final : public Voice {
public:
    NullVoice(NullDevice* device, const BufferDesc& desc)
        : m_device(device), m_bytesPerSec(desc.format.avgBytesPerSec), m_align(desc.format.blockAlign),
          m_pieceBytes(kPieceFrames * desc.format.blockAlign) {}
    void Start() override;
    void Halt() override {
        m_started = false;
        m_pieces.clear();
    }
    uint32_t TakeConsumed() override;
    uint32_t FreeSlots() override { return kSlots - static_cast<uint32_t>(m_pieces.size()); }
    uint32_t PieceBytes() override { return m_pieceBytes; }
    void Feed(const uint8_t*, uint32_t bytes) override;
    void SetGain(float) override {}
    void SetPosition(float, float, float) override {}
    void SetHeadRelative(bool) override {}
    void SetRolloff(float) override {}
    void PlayedAhead(uint32_t* bytes, double* latency) override;

private:
    // Bytes due by the clock since the run of pieces began.
    uint64_t Due() const;
    NullDevice* m_device;
    uint64_t m_bytesPerSec;
    uint32_t m_align;
    uint32_t m_pieceBytes;
    std::deque<uint32_t> m_pieces; // bytes left of each piece
    bool m_started = false;
    uint64_t m_baseMicros = 0; // when the current run of pieces began to play
    uint64_t m_reported = 0;   // bytes of that run reported as played
};

class NullListener final : public Listener {
public:
    Result SetPosition(float, float, float) override { return S_OK; }
    Result SetOrientation(float, float, float, float, float, float) override { return S_OK; }
    Result SetDistanceFactor(float) override { return S_OK; }
    Result SetRolloffFactor(float) override { return S_OK; }
};

class NullDevice final : public Device {
public:
    NullDevice(bool manual, double latency)
        : Device(DeviceKind::Null), m_manual(manual), m_latency(latency > 0.0 ? latency : 0.0) {
        m_start = std::chrono::steady_clock::now();
        if (!manual)
            StartPumpThread();
    }
    ~NullDevice() override { StopPumpThread(); }
    Listener* GetListener() override { return &m_listener; }
    bool HasManualClock() const override { return m_manual; }
    void Advance(uint32_t milliseconds) override {
        if (!m_manual)
            return;
        // Millisecond steps, so that voices are refilled as a real mixer would refill them; the
        // lock is taken for each step alone, so the threads that refill music get their turn.
        for (uint32_t i = 0; i < milliseconds; ++i) {
            std::lock_guard lock(Mutex());
            m_micros += 1000;
            PumpLocked();
        }
    }
    double Latency() const { return m_latency; }
    uint64_t NowMicros() const {
        if (m_manual)
            return m_micros;
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start)
                .count());
    }

protected:
    std::unique_ptr<Voice> NewVoice(const BufferDesc& desc) override {
        return std::make_unique<NullVoice>(this, desc);
    }

private:
    bool m_manual;
    double m_latency;
    uint64_t m_micros = 0;
    std::chrono::steady_clock::time_point m_start;
    NullListener m_listener;
};

void NullVoice::Start() {
    m_started = true;
    m_baseMicros = m_device->NowMicros();
    m_reported = 0;
}

uint64_t NullVoice::Due() const {
    uint64_t due = (m_device->NowMicros() - m_baseMicros) * m_bytesPerSec / 1000000;
    return due - due % m_align;
}

uint32_t NullVoice::TakeConsumed() {
    if (!m_started || m_pieces.empty())
        return 0;
    const uint64_t due = Due();
    uint64_t want = due > m_reported ? due - m_reported : 0;
    uint32_t taken = 0;
    while (want > 0 && !m_pieces.empty()) {
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(want, m_pieces.front()));
        m_pieces.front() -= n;
        taken += n;
        want -= n;
        if (m_pieces.front() == 0)
            m_pieces.pop_front();
    }
    m_reported += taken;
    return taken;
}

void NullVoice::PlayedAhead(uint32_t* bytes, double* latency) {
    *latency = m_device->Latency();
    *bytes = 0;
    if (!m_started || m_pieces.empty())
        return;
    uint64_t held = 0;
    for (uint32_t piece : m_pieces)
        held += piece;
    const uint64_t due = Due();
    *bytes = static_cast<uint32_t>(std::min(due > m_reported ? due - m_reported : 0, held));
}

void NullVoice::Feed(const uint8_t*, uint32_t bytes) {
    if (bytes == 0 || FreeSlots() == 0)
        return;
    if (m_pieces.empty() && m_started) {
        // Ran dry (or first piece): playing resumes now.
        m_baseMicros = m_device->NowMicros();
        m_reported = 0;
    }
    m_pieces.push_back(bytes);
}

} // namespace

std::unique_ptr<Device> OpenNullDeviceQuietly(bool manualClock) {
    return std::make_unique<NullDevice>(manualClock, 0.0);
}

std::unique_ptr<Device> OpenNullDevice(bool manualClock, double latency) {
    return std::make_unique<NullDevice>(manualClock, latency);
}

} // namespace yf::sound
