#include "world/movie/movie_soundtrack.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/codec/movie_decoder.h"
#include "platform/sound/sound_system.h"

YFMovieSoundtrack::~YFMovieSoundtrack() {
    Stop();
}

int32_t YFMovieSoundtrack::Start(yf::sound::Device* device, yf::codec::MovieDecoder* decoder,
                                 int32_t volume) {
    Stop();
    if (!device || !decoder)
        return yf::sound::E_INVALIDARG;
    yf::sound::BufferDesc desc;
    desc.flags = yf::sound::DSBCAPS_CTRLVOLUME | yf::sound::DSBCAPS_GETCURRENTPOSITION2 |
                 yf::sound::DSBCAPS_GLOBALFOCUS;
    desc.bytes = kBufferBytes;
    desc.format = decoder->AudioFormat();
    int32_t hr = device->CreateBuffer(desc, &m_buffer);
    if (hr < 0 || !m_buffer) {
        m_buffer.reset();
        return hr < 0 ? hr : yf::sound::E_FAIL;
    }
    m_buffer->SetVolume(volume);
    m_pDecoder = decoder;
    m_nLastPlay = 0;
    m_nWriteOffset = 0;
    m_nPlayed = 0;
    m_nWritten = 0;
    m_nEnd = UINT64_MAX;
    m_nPcmRead = 0;
    m_nPcmWrittenEnd = 0;
    m_nBytesPerSecond = m_buffer->Format().avgBytesPerSec;
    m_nAlign = std::max<uint32_t>(m_buffer->Format().blockAlign, 1);
    {
        std::lock_guard lock(m_mutex);
        m_lastHeard = Heard{};
        m_bStop = false;
        m_bFinished = false;
        m_spans.clear();
        m_nPcmEnd = UINT64_MAX;
    }
    Feed();
    hr = m_buffer->Play(yf::sound::DSBPLAY_LOOPING);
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

uint64_t YFMovieSoundtrack::HeardBytes(uint64_t played, double latency) const {
    const auto late = static_cast<uint64_t>(std::clamp(latency, 0.0, kMaxLatency) * m_nBytesPerSecond);
    const uint64_t heard = played > late ? played - late : 0;
    return heard - heard % m_nAlign;
}

YFMovieSoundtrack::Heard YFMovieSoundtrack::GetHeard() {
    uint64_t played = 0;
    double latency = 0.0;
    const bool read = m_buffer && m_buffer->GetPlayedPosition(&played, &latency) >= 0;
    std::lock_guard lock(m_mutex);
    if (!read) {
        // A lost buffer has ended the soundtrack where it was heard last.
        m_lastHeard.running = false;
        m_lastHeard.ended = true;
        return m_lastHeard;
    }
    const uint64_t heard = HeardBytes(played, latency);
    // Spans heard to their end a second before are forgotten: the latency may move the byte heard
    // back a little, never that far.
    while (m_spans.size() > 1 && m_spans[1].at + m_nBytesPerSecond <= heard)
        m_spans.pop_front();
    Heard result;
    uint64_t pcm = 0;
    for (const Span& span : m_spans) {
        if (heard <= span.at)
            break;
        if (heard <= span.at + span.bytes) {
            pcm = span.pcm + (heard - span.at);
            result.running = true;
            break;
        }
        pcm = span.pcm + span.bytes;
    }
    result.seconds = m_nBytesPerSecond > 0 ? static_cast<double>(pcm) / m_nBytesPerSecond : 0.0;
    result.ended = m_bFinished || heard >= m_nPcmEnd;
    result.running = result.running && !result.ended;
    result.deviceBytes = played;
    result.latency = std::clamp(latency, 0.0, kMaxLatency);
    m_lastHeard = result;
    return result;
}

void YFMovieSoundtrack::FeederMain() {
    for (;;) {
        const bool more = Feed();
        std::unique_lock lock(m_mutex);
        if (!more) {
            m_bFinished = true;
            break;
        }
        if (m_cv.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bStop; }))
            break;
    }
    // Once ended the buffer falls silent rather than replay its last second.
    if (m_buffer)
        m_buffer->Stop();
}

void YFMovieSoundtrack::CopyAt(uint32_t offset, const uint8_t* data, uint32_t bytes) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    if (m_buffer->Lock(offset, bytes, &p1, &b1, &p2, &b2) < 0)
        return;
    std::memcpy(p1, data, b1);
    if (p2 && b2 > 0)
        std::memcpy(p2, data + b1, b2);
    m_buffer->Unlock();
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

void YFMovieSoundtrack::Write(const uint8_t* data, uint32_t bytes) {
    while (bytes > 0) {
        const uint32_t n = std::min(bytes, kBufferBytes - kMarginBytes);
        CopyAt(m_nWriteOffset, data, n);
        m_nWriteOffset = (m_nWriteOffset + n) % kBufferBytes;
        m_nWritten += n;
        data += n;
        bytes -= n;
    }
    // Silence right behind what was written: should the cursor ever overtake the feeder, it
    // plays that rather than a stretch of a second ago.
    static const std::vector<uint8_t> s_silence(kMarginBytes, 0);
    CopyAt(m_nWriteOffset, s_silence.data(), kMarginBytes);
}

bool YFMovieSoundtrack::Feed() {
    uint32_t play = 0, write = 0;
    uint64_t played = 0;
    double latency = 0.0;
    if (m_buffer->GetCurrentPosition(&play, &write) < 0 || m_buffer->GetPlayedPosition(&played, &latency) < 0)
        return false;
    m_nPlayed += (play + kBufferBytes - m_nLastPlay) % kBufferBytes;
    m_nLastPlay = play;
    // The device may take bytes up to its write cursor at any moment: writing goes on a margin
    // behind it (after a late pass the cursor has played the silence left behind the last write).
    const uint64_t safe = m_nPlayed + (write + kBufferBytes - play) % kBufferBytes + kMarginBytes;
    if (m_nWritten < safe) {
        const uint64_t skip = safe - m_nWritten;
        m_nWriteOffset = static_cast<uint32_t>((m_nWriteOffset + skip) % kBufferBytes);
        m_nWritten = safe;
    }
    // Silence goes on until the last of the decoder's PCM has been heard, past the device's latency.
    if (HeardBytes(played, latency) >= m_nEnd)
        return false;

    const uint64_t lead = m_nWritten - m_nPlayed;
    std::vector<uint8_t> chunk;
    if (m_nEnd == UINT64_MAX && lead < kLeadBytes) {
        chunk.resize(kLeadBytes - lead);
        const size_t got = m_pDecoder->ReadAudio(chunk.data(), chunk.size()) & ~size_t{3};
        if (got > 0)
            Record(m_nWritten, got);
        Write(chunk.data(), static_cast<uint32_t>(got));
        if (got == 0 && m_pDecoder->AudioFinished()) {
            m_nEnd = m_nPcmWrittenEnd;
            std::lock_guard lock(m_mutex);
            m_nPcmEnd = m_nEnd;
        }
    }
    // Silence after the end, and while the decoder is behind, so the cursor never meets old data.
    const uint64_t now = m_nWritten - m_nPlayed;
    if (now < kMinLeadBytes) {
        std::vector<uint8_t> silence(kMinLeadBytes - now, 0);
        Write(silence.data(), static_cast<uint32_t>(silence.size()));
    }
    return true;
}
