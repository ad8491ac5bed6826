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
    {
        std::lock_guard lock(m_mutex);
        m_bStop = false;
        m_bFinished = false;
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
    if (m_buffer->GetCurrentPosition(&play, &write) < 0)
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
    if (m_nPlayed >= m_nEnd)
        return false;

    const uint64_t lead = m_nWritten - m_nPlayed;
    std::vector<uint8_t> chunk;
    if (m_nEnd == UINT64_MAX && lead < kLeadBytes) {
        chunk.resize(kLeadBytes - lead);
        const size_t got = m_pDecoder->ReadAudio(chunk.data(), chunk.size()) & ~size_t{3};
        Write(chunk.data(), static_cast<uint32_t>(got));
        if (got == 0 && m_pDecoder->AudioFinished())
            m_nEnd = m_nWritten;
    }
    // Silence after the end, and while the decoder is behind, so the cursor never meets old data.
    const uint64_t now = m_nWritten - m_nPlayed;
    if (now < kMinLeadBytes) {
        std::vector<uint8_t> silence(kMinLeadBytes - now, 0);
        Write(silence.data(), static_cast<uint32_t>(silence.size()));
    }
    return true;
}
