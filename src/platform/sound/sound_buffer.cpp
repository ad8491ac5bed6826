/*
 * Plays each sound buffer as a ring of sample bytes: callers write into the ring, and pump passes
 * hand it piece by piece to the backend's voice and count what was played. m_play is the offset
 * counted as played, m_feed the offset fed up to, m_pending the bytes fed but not yet counted, and
 * m_played a running total that does not wrap. The device's mutex guards this state and the voice
 * calls; functions ending in Locked expect it held. Passes come from the device's thread, from
 * backends that render or step a clock, and from starting or moving a buffer.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/sound/sound_system.h"

namespace yf::sound {

// Amplitude falls tenfold for every 2000 units: -2000 (-20 dB) gives 0.1. The lowest volume is
// true silence, which the power alone would never reach.
float GainFromHundredthsOfDecibel(int32_t volume) {
    if (volume <= DSBVOLUME_MIN)
        return 0.0f;
    if (volume >= DSBVOLUME_MAX)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

Buffer::Buffer(Device* device, BufferDesc desc, std::unique_ptr<Voice> voice)
    : m_device(device), m_desc(std::move(desc)), m_voice(std::move(voice)), m_data(m_desc.bytes, 0) {
    // 8-bit PCM is unsigned, so its silence is the midpoint 128; the zeros already there are
    // silence for 16-bit samples only.
    if (m_desc.format.bitsPerSample == 8)
        std::fill(m_data.begin(), m_data.end(), uint8_t{128});
}

// Leaves the device's list under the lock, so no pump pass can reach a buffer that is half
// destroyed. The device must outlive its buffers.
Buffer::~Buffer() {
    std::lock_guard lock(m_device->m_mutex);
    auto& list = m_device->m_buffers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_voice.reset(); // backend calls happen under the device lock
}

Result Buffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                    uint32_t* bytes2, bool entire) {
    std::lock_guard lock(m_device->m_mutex);
    if (m_lost)
        return DSERR_BUFFERLOST;
    uint32_t size = Size();
    if (entire) {
        offset = 0;
        bytes = size;
    }
    if (!part1 || !bytes1 || offset >= size || bytes == 0 || bytes > size)
        return E_INVALIDARG;
    // A span past the end comes back in two parts: with size 1000, offset 900 and 300 bytes, part1
    // has 100 bytes at 900 and part2 has 200 at 0. A caller that passes no second part gets an
    // error if the span wraps.
    uint32_t first = std::min(bytes, size - offset);
    *part1 = m_data.data() + offset;
    *bytes1 = first;
    if (part2 && bytes2) {
        *part2 = first < bytes ? m_data.data() : nullptr;
        *bytes2 = bytes - first;
    } else if (first < bytes) {
        return E_INVALIDARG;
    }
    return S_OK;
}

// Takes the device lock once: what the caller wrote into the span reaches the pump thread, which
// reads the buffer under that lock, before any later read of it.
Result Buffer::Unlock() {
    std::lock_guard lock(m_device->m_mutex);
    return S_OK;
}

void Buffer::HaltLocked() {
    // What the voice played of the pieces it drops still counts as played.
    uint32_t ahead = 0;
    double latency = 0.0;
    // Asked before Halt, which drops the queued pieces and with them the answer.
    m_voice->PlayedAhead(&ahead, &latency);
    m_played += std::min(ahead, m_pending);
    m_voice->Halt();
    m_playing = false;
    m_pending = 0;
    // Dropped pieces are fed again from the play cursor when the buffer next starts.
    m_feed = m_play;
    m_fedToEnd = false;
}

Result Buffer::Play(uint32_t flags) {
    std::lock_guard lock(m_device->m_mutex);
    if (m_lost)
        return DSERR_BUFFERLOST;
    m_looping = (flags & DSBPLAY_LOOPING) != 0;
    // Looping was switched on while the last pieces still play: feeding goes on from the start of
    // the ring, without a gap.
    if (m_looping && m_fedToEnd) {
        m_fedToEnd = false;
        m_feed = 0;
    }
    if (!m_playing) {
        m_playing = true;
        m_feed = m_play;
        m_pending = 0;
        m_fedToEnd = false;
        // The voice starts before the pass feeds it, since a voice not yet started only queues its
        // pieces. Pumping here spares the wait for the next pass.
        m_voice->Start();
        PumpLocked();
    }
    return S_OK;
}

Result Buffer::Stop() {
    std::lock_guard lock(m_device->m_mutex);
    if (m_playing)
        HaltLocked();
    return S_OK;
}

Result Buffer::GetStatus(uint32_t* status) {
    if (!status)
        return E_INVALIDARG;
    std::lock_guard lock(m_device->m_mutex);
    *status = 0;
    if (m_lost)
        *status |= DSBSTATUS_BUFFERLOST;
    if (m_playing) {
        *status |= DSBSTATUS_PLAYING;
        if (m_looping)
            *status |= DSBSTATUS_LOOPING;
    }
    return S_OK;
}

Result Buffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
    std::lock_guard lock(m_device->m_mutex);
    if (m_lost)
        return DSERR_BUFFERLOST;
    if (play)
        *play = m_play;
    // m_feed equals Size() once a buffer played once is wholly fed, hence the remainder.
    if (write)
        *write = m_playing ? m_feed % Size() : m_play;
    return S_OK;
}

Result Buffer::GetPlayedPosition(uint64_t* played, double* latency, uint64_t* taken) {
    if (!played || !latency)
        return E_INVALIDARG;
    std::lock_guard lock(m_device->m_mutex);
    if (m_lost)
        return DSERR_BUFFERLOST;
    uint32_t ahead = 0;
    *latency = 0.0;
    // Adds what the voice has played since the last pass without moving any cursor: with m_played
    // 8192, m_pending 4096 and 1000 bytes ahead, played is 9192 and taken 12288.
    m_voice->PlayedAhead(&ahead, latency);
    *played = m_played + (m_playing ? std::min(ahead, m_pending) : 0);
    if (taken)
        *taken = m_played + m_pending;
    if (!(*latency > 0.0)) // NaN too
        *latency = 0.0;
    return S_OK;
}

Result Buffer::WriteAt(uint64_t* at, const void* data, uint32_t bytes) {
    if (!at || (!data && bytes > 0) || bytes > Size())
        return E_INVALIDARG;
    std::lock_guard lock(m_device->m_mutex);
    if (m_lost)
        return DSERR_BUFFERLOST;
    // The count maps to the ring's offsets only while the pump's cursors keep in step with it; a
    // buffer halted and played again (HaltLocked) has them out of step. The one buffer written
    // here, a movie's soundtrack, is never played again once stopped.
    assert((m_played + m_pending) % Size() == m_feed % Size());
    *at = std::max(*at, m_played + m_pending);
    // A position the voice has already taken was moved up above, and the caller reads the real one
    // back from at. The copy wraps like Lock's spans.
    const auto* from = static_cast<const uint8_t*>(data);
    const auto offset = static_cast<uint32_t>(*at % Size());
    const uint32_t first = std::min(bytes, Size() - offset);
    std::copy_n(from, first, m_data.data() + offset);
    std::copy_n(from + first, bytes - first, m_data.data());
    return S_OK;
}

Result Buffer::SetCurrentPosition(uint32_t position) {
    std::lock_guard lock(m_device->m_mutex);
    if (m_lost)
        return DSERR_BUFFERLOST;
    // Wraps into the ring, then rounds down to a whole frame: 4103 in a 4096-byte ring of 4-byte
    // frames becomes 7, then 4.
    position %= Size();
    position -= position % std::max<uint32_t>(1, m_desc.format.blockAlign);
    bool playing = m_playing;
    // Halting drops the pieces queued from the old place, which would otherwise be heard before
    // the new one.
    if (playing)
        HaltLocked();
    m_play = m_feed = position;
    if (playing) {
        m_playing = true;
        m_voice->Start();
        PumpLocked();
    }
    return S_OK;
}

Result Buffer::SetVolume(int32_t volume) {
    std::lock_guard lock(m_device->m_mutex);
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return E_INVALIDARG;
    m_volume = volume;
    m_voice->SetGain(GainFromHundredthsOfDecibel(volume));
    return S_OK;
}

Result Buffer::GetVolume(int32_t* volume) {
    if (!volume)
        return E_INVALIDARG;
    std::lock_guard lock(m_device->m_mutex);
    *volume = m_volume;
    return S_OK;
}

// Only lifts the mark; MarkLost overwrote the samples with silence, so the caller has to write
// them again.
Result Buffer::Restore() {
    std::lock_guard lock(m_device->m_mutex);
    m_lost = false;
    return S_OK;
}

void Buffer::MarkLost() {
    std::lock_guard lock(m_device->m_mutex);
    if (m_playing)
        HaltLocked();
    m_lost = true;
    m_play = m_feed = 0;
    std::fill(m_data.begin(), m_data.end(), m_desc.format.bitsPerSample == 8 ? uint8_t{128} : uint8_t{0});
}

Result Buffer::SetNotificationPositions(const std::vector<uint32_t>& positions, NotifyEvent* event) {
    if ((m_desc.flags & DSBCAPS_CTRLPOSITIONNOTIFY) == 0)
        return E_FAIL;
    std::lock_guard lock(m_device->m_mutex);
    if (m_playing)
        return E_FAIL;
    // Everything is checked before anything is stored, so a refused call keeps the earlier
    // positions. An empty list with a null event clears them.
    for (uint32_t p : positions)
        if (p >= Size())
            return E_INVALIDARG;
    if (!positions.empty() && !event)
        return E_INVALIDARG;
    m_notify = positions;
    m_event = event;
    return S_OK;
}

Result Buffer::Set3DPosition(float x, float y, float z) {
    if (!Has3D())
        return E_FAIL;
    std::lock_guard lock(m_device->m_mutex);
    m_voice->SetPosition(x, y, z);
    return S_OK;
}

Result Buffer::Set3DMode(bool headRelative) {
    if (!Has3D())
        return E_FAIL;
    std::lock_guard lock(m_device->m_mutex);
    m_voice->SetHeadRelative(headRelative);
    return S_OK;
}

void Buffer::PumpLocked() {
    if (!m_playing)
        return;
    uint32_t size = Size();
    uint32_t consumed = std::min(m_voice->TakeConsumed(), m_pending);
    if (consumed > 0) {
        // The played range may run past the end, so each position is also tried one ring later:
        // with size 1000, m_play 900 and 200 consumed, the range is 900 to 1100 and position 50
        // matches as 1050. One pass sets the event once, however many positions it crosses.
        uint64_t from = m_play, to = from + consumed;
        if (m_event)
            for (uint32_t p : m_notify)
                if ((p >= from && p < to) || (p + uint64_t{size} >= from && p + uint64_t{size} < to)) {
                    m_event->Set();
                    break;
                }
        m_pending -= consumed;
        m_played += consumed;
        m_play = static_cast<uint32_t>(to % size);
    }
    // Being fed to the end is not enough: the last pieces must also have been played, or Halt
    // would cut them off.
    if (!m_looping && m_fedToEnd && m_pending == 0) {
        // A buffer played once stops at its end and rewinds.
        m_voice->Halt();
        m_playing = false;
        m_fedToEnd = false;
        m_play = m_feed = 0;
        return;
    }
    // At least one frame, so that each turn of the loop moves m_feed on.
    uint32_t piece = std::max<uint32_t>(m_voice->PieceBytes(), m_desc.format.blockAlign);
    // At most the slots free when the pass began: a voice that ran dry frees its slots again while
    // it is fed, and a short looping buffer would otherwise be fed for ever under the device lock.
    for (uint32_t slots = m_voice->FreeSlots(); slots > 0 && !m_fedToEnd && m_voice->FreeSlots() > 0;
         --slots) {
        // The last piece is cut at the ring's end: 10000 bytes in pieces of 4096 go as 4096, 4096
        // and 1808.
        uint32_t n = std::min(piece, size - m_feed);
        m_voice->Feed(m_data.data() + m_feed, n);
        // Silenced only after the voice has taken the bytes; a loop whose writer falls behind then
        // plays silence instead of old sound.
        if (m_desc.silenceTaken)
            std::fill_n(m_data.data() + m_feed, n,
                        m_desc.format.bitsPerSample == 8 ? uint8_t{128} : uint8_t{0});
        m_pending += n;
        m_feed += n;
        if (m_feed >= size) {
            if (m_looping)
                m_feed = 0;
            else
                m_fedToEnd = true;
        }
    }
}

Device::Device(DeviceKind kind) : m_kind(kind) {}

// A backend stops the thread in its own destructor, because its members, which the voices use, are
// gone by the time this runs. The call here then finds nothing to join.
Device::~Device() {
    StopPumpThread();
}

// Only checks the format; nothing is stored, and buffers keep playing in their own formats.
Result Device::SetPrimaryFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 100 || rate > 200000)
        return E_INVALIDARG;
    return S_OK;
}

Result Device::CreateBuffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out) {
    if (!out)
        return E_INVALIDARG;
    const codec::WaveFormat& f = desc.format;
    if (!f.IsPcm() || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.channels < 1 || f.channels > 2 ||
        f.blockAlign != f.bitsPerSample / 8 * f.channels || f.samplesPerSec < 100 || f.samplesPerSec > 200000)
        return E_INVALIDARG;
    if (desc.bytes < 4 || desc.bytes > 0x0FFFFFFF || (desc.flags & DSBCAPS_PRIMARYBUFFER))
        return E_INVALIDARG;
    if ((desc.flags & DSBCAPS_CTRL3D) && f.channels != 1)
        return E_INVALIDARG; // 3D buffers are mono
    BufferDesc d = desc;
    // Whole frames only: 4099 bytes of 4-byte frames become 4096. With at least 4 bytes asked for
    // and frames of at most 4, the size never reaches zero, which the remainders by Size() rely
    // on.
    d.bytes -= d.bytes % f.blockAlign;
    std::lock_guard lock(m_mutex);
    std::unique_ptr<Voice> voice = NewVoice(d);
    if (!voice)
        return E_OUTOFMEMORY;
    // ApplyRolloffLocked reaches only listed buffers, so a new voice is given the current factor
    // here.
    voice->SetRolloff(m_rolloff);
    out->reset(new Buffer(this, std::move(d), std::move(voice)));
    m_buffers.push_back(out->get());
    bool wantsVirtual = desc.algorithm == Algorithm3D::HrtfFull || desc.algorithm == Algorithm3D::HrtfLight;
    // The buffer has been made and handed out by now; this result only tells that it plays without
    // the virtualization asked for.
    if ((desc.flags & DSBCAPS_CTRL3D) && wantsVirtual && !OffersVirtualization())
        return DS_NO_VIRTUALIZATION;
    return S_OK;
}

void Device::PumpLocked() {
    for (Buffer* b : m_buffers)
        b->PumpLocked();
}

void Device::ApplyRolloffLocked(float factor) {
    m_rolloff = factor;
    for (Buffer* b : m_buffers)
        b->m_voice->SetRolloff(factor);
}

void Device::Pump() {
    std::lock_guard lock(m_mutex);
    PumpLocked();
}

// The default is silence, at two floats a frame.
void Device::Render(float* out, uint32_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
}

void Device::Advance(uint32_t) {}

void Device::StartPumpThread() {
    m_pump = std::thread([this] {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            PumpLocked();
            // The wait releases the lock, which gives other threads their turn. At 44100 Hz a
            // 1024-frame piece lasts about 23 ms, so a pass every 5 ms refills a voice well before
            // its four slots run dry.
            m_quitCv.wait_for(lock, std::chrono::milliseconds(5));
        }
    });
}

// Must be called without the device lock, which the thread needs in order to see m_quit and end. A
// second call returns at once, as a joined thread is no longer joinable.
void Device::StopPumpThread() {
    if (!m_pump.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_quitCv.notify_all();
    m_pump.join();
}

} // namespace yf::sound
