#include "world/movie/movie_soundtrack.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "platform/codec/movie_decoder.h"
#include "platform/sound/sound_system.h"

YFMovieSoundtrack::~YFMovieSoundtrack() {
    Stop();
}

int32_t YFMovieSoundtrack::Start(yf::sound::Device* device, yf::codec::MovieDecoder* decoder, int32_t volume,
                                 bool begun) {
    Stop();
    if (!device || !decoder)
        return yf::sound::E_INVALIDARG;
    yf::sound::BufferDesc desc;
    desc.flags = yf::sound::DSBCAPS_CTRLVOLUME | yf::sound::DSBCAPS_GETCURRENTPOSITION2 |
                 yf::sound::DSBCAPS_GLOBALFOCUS;
    desc.bytes = kBufferBytes;
    desc.format = decoder->AudioFormat();
    desc.silenceTaken = true;
    int32_t hr = device->CreateBuffer(desc, &m_buffer);
    if (hr < 0 || !m_buffer) {
        m_buffer.reset();
        return hr < 0 ? hr : yf::sound::E_FAIL;
    }
    m_buffer->SetVolume(volume);
    m_pDecoder = decoder;
    m_nBytesPerSecond = m_buffer->Format().avgBytesPerSec;
    m_nAlign = std::max<uint32_t>(m_buffer->Format().blockAlign, 1);
    {
        std::lock_guard feed(m_feedMutex);
        m_nWritten = 0;
        m_nEnd = UINT64_MAX;
        m_nPcmRead = 0;
        m_nPcmWrittenEnd = 0;
    }
    {
        std::lock_guard lock(m_mutex);
        m_lastHeard = Heard{};
        m_bStop = false;
        m_bBegun = begun;
        m_bFinished = false;
        m_spans.clear();
        m_nPcmEnd = UINT64_MAX;
        m_nNextAt = 0;
    }
    FeedOnce();
    // Not yet begun, the buffer waits to play until Begin: silence queued on the device before
    // the first PCM would only put that PCM later.
    hr = begun ? m_buffer->Play(yf::sound::DSBPLAY_LOOPING) : 0;
    if (hr < 0) {
        m_buffer.reset();
        return hr;
    }
    try {
        m_feeder = std::thread([this] { FeederMain(); });
    } catch (const std::system_error&) {
        m_buffer.reset();
        return yf::sound::E_FAIL;
    }
    return 0;
}

void YFMovieSoundtrack::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_bFinished = true;
    }
    m_cv.notify_all();
    if (m_feeder.joinable())
        m_feeder.join();
    if (m_buffer)
        m_buffer->Stop();
    m_buffer.reset();
    m_pDecoder = nullptr;
}

bool YFMovieSoundtrack::IsFinished() {
    std::lock_guard lock(m_mutex);
    return m_bFinished;
}

void YFMovieSoundtrack::Begin(double after) {
    if (m_buffer && after > 0.0) {
        // The first byte goes where the device will put it out `after` from now, its latency
        // counted (or where it has not yet taken, if later); the buffer's silence plays until
        // then. Placed before the feeder may write, under its lock.
        uint64_t played = 0, taken = 0;
        double latency = 0.0;
        if (m_buffer->GetPlayedPosition(&played, &latency, &taken) >= 0) {
            std::lock_guard feed(m_feedMutex);
            const double wait = std::min(after, kMaxLatency) - std::clamp(latency, 0.0, kMaxLatency);
            if (wait > 0.0) {
                uint64_t at = played + static_cast<uint64_t>(wait * m_nBytesPerSecond);
                at -= at % m_nAlign;
                m_nWritten = std::max(m_nWritten, at);
            }
        }
    }
    bool begun = false;
    {
        std::lock_guard lock(m_mutex);
        begun = m_bBegun;
        m_bBegun = true;
    }
    FeedOnce();
    // Started not begun, the buffer plays from now; one that fails to start is heard as a device
    // that has stopped (the clock then leaves it).
    if (m_buffer && !begun)
        m_buffer->Play(yf::sound::DSBPLAY_LOOPING);
}

void YFMovieSoundtrack::HoldFeeder(bool held) {
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = held;
    }
    m_cv.notify_all();
}

void YFMovieSoundtrack::FeedOnce(const std::function<void()>& beforeWrite) {
    if (!m_buffer)
        return;
    const bool more = Feed(beforeWrite);
    std::lock_guard lock(m_mutex);
    if (!more)
        m_bFinished = true;
}

uint64_t YFMovieSoundtrack::LatencyBytes(double latency) const {
    return static_cast<uint64_t>(std::clamp(latency, 0.0, kMaxLatency) * m_nBytesPerSecond);
}

uint64_t YFMovieSoundtrack::HeardBytes(uint64_t played, double latency) const {
    const uint64_t late = LatencyBytes(latency);
    const uint64_t heard = played > late ? played - late : 0;
    return heard - heard % m_nAlign;
}

YFMovieSoundtrack::Heard YFMovieSoundtrack::GetHeard() {
    uint64_t played = 0, taken = 0;
    double latency = 0.0;
    const bool read = m_buffer && m_buffer->GetPlayedPosition(&played, &latency, &taken) >= 0;
    std::lock_guard lock(m_mutex);
    if (!read) {
        // A lost buffer has ended the soundtrack where it was heard last.
        m_lastHeard.running = false;
        m_lastHeard.ended = true;
        return m_lastHeard;
    }
    const uint64_t heard = HeardBytes(played, latency);
    // A device that has played less than its latency has put nothing out yet: what it heard last
    // lies that many bytes before its first.
    const uint64_t late = LatencyBytes(latency);
    const uint64_t early = played < late ? late - played : 0;
    // Spans heard to their end a second before are forgotten: the latency may move the byte heard
    // back a little, never that far.
    while (m_spans.size() > 1 && m_spans[1].at + m_nBytesPerSecond <= heard)
        m_spans.pop_front();
    Heard result;
    const double perByte = m_nBytesPerSecond > 0 ? 1.0 / m_nBytesPerSecond : 0.0;
    if (m_spans.empty()) {
        // No PCM yet: the first byte goes where the device has not yet taken.
        const uint64_t next = std::max(m_nNextAt, taken);
        result.seconds = -static_cast<double>((next > heard ? next - heard : 0) + early) * perByte;
    } else if (heard < m_spans.front().at || early > 0) {
        const Span& first = m_spans.front();
        result.seconds =
            (static_cast<double>(first.pcm) - static_cast<double>(first.at - heard + early)) * perByte;
    } else {
        uint64_t pcm = 0;
        for (const Span& span : m_spans) {
            if (heard < span.at)
                break;
            if (heard < span.at + span.bytes) {
                pcm = span.pcm + (heard - span.at);
                result.running = true;
                break;
            }
            pcm = span.pcm + span.bytes;
        }
        result.seconds = static_cast<double>(pcm) * perByte;
    }
    result.ended = m_bFinished || heard >= m_nPcmEnd;
    result.running = result.running && !result.ended;
    result.deviceBytes = played;
    result.latency = std::clamp(latency, 0.0, kMaxLatency);
    m_lastHeard = result;
    return result;
}

void YFMovieSoundtrack::FeederMain() {
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_bHeld)
                m_cv.wait(lock, [this] { return m_bStop || !m_bHeld; });
            if (m_bStop)
                break;
        }
        const bool more = Feed({});
        std::unique_lock lock(m_mutex);
        if (!more) {
            m_bFinished = true;
            break;
        }
        if (m_cv.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bStop; }))
            break;
    }
    // Once ended the buffer falls silent, for good: nothing plays it again (played again, its ring
    // would no longer hold the count where WriteAt puts it).
    if (m_buffer)
        m_buffer->Stop();
}

void YFMovieSoundtrack::Record(uint64_t at, uint64_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_spans.empty() && m_spans.back().at + m_spans.back().bytes == at &&
            m_spans.back().pcm + m_spans.back().bytes == m_nPcmRead)
            m_spans.back().bytes += bytes;
        else
            m_spans.push_back(Span{at, m_nPcmRead, bytes});
    }
    m_nPcmRead += bytes;
    m_nPcmWrittenEnd = at + bytes;
}

bool YFMovieSoundtrack::Feed(const std::function<void()>& beforeWrite) {
    std::lock_guard feed(m_feedMutex);
    uint64_t played = 0, taken = 0;
    double latency = 0.0;
    if (m_buffer->GetPlayedPosition(&played, &latency, &taken) < 0)
        return false;
    // Silence plays on until the last of the decoder's PCM has been heard, past the latency.
    if (HeardBytes(played, latency) >= m_nEnd)
        return false;
    // What the device has taken is past: after a late pass the next byte goes where it has not
    // yet taken (it played the buffer's silence in between).
    m_nWritten = std::max(m_nWritten, taken);
    const uint64_t lead = m_nWritten - std::min(m_nWritten, played);
    bool begun = false;
    {
        std::lock_guard lock(m_mutex);
        begun = m_bBegun;
    }
    if (begun && m_nEnd == UINT64_MAX && lead < kLeadBytes) {
        m_chunk.resize(kLeadBytes - lead);
        const size_t got = m_pDecoder->ReadAudio(m_chunk.data(), m_chunk.size()) & ~size_t{3};
        if (got > 0) {
            // The device takes on while the PCM is read (its pump has a thread of its own), so by
            // the write it may have taken past m_nWritten: the buffer then writes the PCM where it
            // has not taken, and the span records where it went. Every byte read is heard, and
            // numbered as what it is, after silence of the buffer's own.
            if (beforeWrite)
                beforeWrite();
            uint64_t at = m_nWritten;
            if (m_buffer->WriteAt(&at, m_chunk.data(), static_cast<uint32_t>(got)) < 0)
                return false;
            Record(at, got);
            m_nWritten = at + got;
        } else if (m_pDecoder->AudioFinished()) {
            m_nEnd = m_nPcmWrittenEnd;
            std::lock_guard lock(m_mutex);
            m_nPcmEnd = m_nEnd;
        }
    }
    std::lock_guard lock(m_mutex);
    m_nNextAt = m_nWritten;
    return true;
}
