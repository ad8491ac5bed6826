#include "audio/streaming_sound.h"

#include <algorithm>
#include <chrono>

#include "audio/wma_reader_callback.h"

using namespace yf::sound;

namespace {

constexpr uint32_t kWholeMusic = 0x7FFFFFFC; // the largest multiple of 4 within 2^31 - 1
constexpr int32_t kFirstStartupWindow = 2200;
constexpr int32_t kPassStartupWindow = 500;
constexpr int32_t kAheadStartupWindow = 10;
constexpr uint64_t kSilenceHoldMs = 1500;

uint32_t QueuedBytes(YFWmaReaderCallback* reader) {
    std::lock_guard lock(reader->m_lock);
    return reader->m_nQueuedBytes;
}

int32_t KeptTotal(YFWmaReaderCallback* reader) {
    std::lock_guard lock(reader->m_lock);
    return reader->m_nKeptTotal;
}

} // namespace

uint32_t LoopBytePosition(uint32_t bytesPerSecond, double seconds) {
    double bytes = static_cast<double>(bytesPerSecond) * seconds;
    if (!(bytes > 0.0))
        return 0;
    if (bytes >= static_cast<double>(kWholeMusic))
        return kWholeMusic;
    uint32_t position = static_cast<uint32_t>(bytes);
    return position - position % 4;
}

uint64_t YFStreamingSound::NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

YFStreamingSound::YFStreamingSound(std::unique_ptr<Buffer> buffer, uint32_t notifySize, const char* path,
                                   int32_t playCount, double loopStart, double loopEnd,
                                   std::unique_ptr<YFWmaReaderCallback> reader)
    : YFSound(std::move(buffer)), m_nNotifySize(notifySize), m_current(std::move(reader)),
      m_nPlayCount(playCount), m_dLoopStart(loopStart), m_dLoopEnd(loopEnd),
      m_path(std::string(path ? path : "").substr(0, 259)) {
    if (m_current) {
        m_format = m_current->m_outputFormat;
        uint32_t avg = m_format.avgBytesPerSec;
        m_current->m_nWindowEnd = m_nPlayCount == 1 ? kWholeMusic : LoopBytePosition(avg, m_dLoopEnd);
        m_current->m_nStartupWindow = kFirstStartupWindow;
        m_current->Start();
        m_nReaderStartTime = NowMs();
    }
}

YFStreamingSound::~YFStreamingSound() {
    std::lock_guard handler(m_handlerLock);
    std::lock_guard lock(m_lock);
    m_current.reset();
    m_next.reset();
}

void YFStreamingSound::PrepareReader(YFWmaReaderCallback* reader, int32_t pass) {
    uint32_t avg = reader->m_outputFormat.avgBytesPerSec;
    reader->m_nWindowStart = LoopBytePosition(avg, m_dLoopStart);
    bool last = m_nPlayCount > 0 && pass == m_nPlayCount - 1;
    reader->m_nWindowEnd = last ? kWholeMusic : LoopBytePosition(avg, m_dLoopEnd);
    reader->Start();
}

void YFStreamingSound::OpenReaderFor(std::unique_ptr<YFWmaReaderCallback>* slot, int32_t pass,
                                     int32_t startupWindow, bool pause) {
    YFWmaReaderCallback* reader;
    {
        std::lock_guard lock(m_lock);
        *slot = std::make_unique<YFWmaReaderCallback>();
        reader = slot->get();
    }
    if (reader->Open(m_path.c_str()) < 0) {
        std::lock_guard lock(m_lock);
        slot->reset();
        return;
    }
    reader->m_nStartupWindow = startupWindow;
    PrepareReader(reader, pass);
    if (pause)
        reader->Pause();
}

int32_t YFStreamingSound::FirstFill(Buffer* buffer) {
    void* data = nullptr;
    uint32_t bytes = 0;
    Result rc = buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, true);
    if (Failed(rc))
        return rc;
    uint32_t read = 0;
    if (m_current && m_nNotifySize > 0) {
        uint32_t want = QueuedBytes(m_current.get());
        want -= want % m_nNotifySize;
        want = std::min(want, bytes);
        rc = m_current->ReadQueued(static_cast<uint8_t*>(data), want, &read);
        if (Failed(rc)) {
            buffer->Unlock();
            return rc;
        }
    }
    FillSilence(static_cast<uint8_t*>(data) + read, bytes - read, m_format);
    buffer->Unlock();
    m_nNextWrite = bytes ? read % bytes : 0;
    return S_OK;
}

int32_t YFStreamingSound::FillBuffer(Buffer* buffer, bool) {
    if (!buffer)
        return CO_E_NOTINITIALIZED;
    std::lock_guard handler(m_handlerLock);
    Result rc = RestoreBuffer(buffer, nullptr);
    if (Failed(rc))
        return rc;
    return FirstFill(buffer);
}

int32_t YFStreamingSound::Reset() {
    std::lock_guard handler(m_handlerLock);
    Buffer* buffer = GetBuffer(0);
    if (!buffer || !m_current)
        return CO_E_NOTINITIALIZED;
    m_nLastPlayCursor = 0;
    m_nPlayedBytes = 0;
    m_nNextWrite = 0;
    m_bSilence = false;
    bool restored = false;
    Result rc = RestoreBuffer(buffer, &restored);
    if (Failed(rc))
        return rc;
    if (restored) {
        rc = FirstFill(buffer);
        if (Failed(rc))
            return rc;
    }
    return buffer->SetCurrentPosition(0);
}

int32_t YFStreamingSound::HandleNotification(int32_t) {
    std::lock_guard handler(m_handlerLock);
    Buffer* buffer = GetBuffer(0);
    // Without a reader only an ended sound goes on: with silence, until it stops itself.
    if (!buffer || (!m_current && !m_bEnded))
        return S_OK;
    bool restored = false;
    Result rc = RestoreBuffer(buffer, &restored);
    if (Failed(rc))
        return rc;
    if (restored)
        return FirstFill(buffer);

    const uint32_t size = GetBufferSize();
    const uint32_t S = m_nNotifySize;
    uint32_t P = 0, W = 0;
    rc = buffer->GetCurrentPosition(&P, &W);
    if (Failed(rc))
        return rc;
    uint64_t w = W;
    if (P > W)
        w += size;
    // The block must keep clear of the span the device is playing and has taken ahead.
    uint64_t X = m_nNextWrite;
    if ((X < P && X + S >= P) || (X >= P && X < w) || (X >= P && X + S > size && X + S - size >= P))
        return S_OK;
    if (m_current && m_current->GetState() != YFWmaReaderCallback::kEnded && QueuedBytes(m_current.get()) < S)
        return S_OK;

    uint32_t L = std::min<uint32_t>(S, size - static_cast<uint32_t>(X));
    void* data = nullptr;
    uint32_t granted = 0;
    rc = buffer->Lock(static_cast<uint32_t>(X), L, &data, &granted, nullptr, nullptr);
    if (Failed(rc))
        return rc;
    if (granted != L) {
        buffer->Unlock();
        return S_OK;
    }
    uint8_t* block = static_cast<uint8_t*>(data);
    uint64_t now = NowMs();
    const int32_t c = m_nPlayCount;
    bool moreAfterThis = c == 0 || m_nPasses < c - 1;
    bool moreAfterNext = c == 0 || m_nPasses + 1 < c - 1;

    if (m_bSilence || !m_current) {
        FillSilence(block, L, m_format);
    } else {
        uint32_t got = 0;
        rc = m_current->ReadQueued(block, L, &got);
        if (Failed(rc)) {
            buffer->Unlock();
            return rc;
        }
        if (got < L && m_current->GetState() == YFWmaReaderCallback::kEnded &&
            m_current->GetQueuedSampleCount() == 0) {
            if (moreAfterThis) {
                m_nCompletedBytes += static_cast<uint64_t>(KeptTotal(m_current.get()));
                {
                    std::lock_guard lock(m_lock);
                    std::swap(m_current, m_next);
                }
                if (YFWmaReaderCallback* retired = m_next.get()) {
                    retired->Stop();
                    retired->ClearQueue();
                    if (moreAfterNext) {
                        PrepareReader(retired, m_nPasses + 2);
                        retired->Pause();
                    }
                }
                if (!m_current) {
                    // None was prepared ahead: open one now.
                    OpenReaderFor(&m_current, m_nPasses + 1, kPassStartupWindow, false);
                    m_nReaderStartTime = now;
                }
                if (m_current) {
                    if (m_current->m_nPaused)
                        m_current->Resume();
                    uint32_t more = 0;
                    rc = m_current->ReadQueued(block + got, L - got, &more);
                    if (Failed(rc)) {
                        buffer->Unlock();
                        return rc;
                    }
                    got += more;
                } else {
                    m_bEnded = true; // no reader for the next pass: the music ends here
                }
                ++m_nPasses;
            } else {
                m_bEnded = true;
            }
        }
        if (got < L) {
            FillSilence(block + got, L - got, m_format);
            m_bSilence = true;
            m_nSilenceStart = now;
        }
    }
    buffer->Unlock();

    if (m_bSilence && m_current && QueuedBytes(m_current.get()) > 0 && now - m_nSilenceStart > kSilenceHoldMs)
        m_bSilence = false;

    if (moreAfterThis && !m_next && now - m_nReaderStartTime > 1)
        OpenReaderFor(&m_next, m_nPasses + 1, kAheadStartupWindow, true);

    uint32_t play = 0;
    if (!Failed(buffer->GetCurrentPosition(&play, nullptr))) {
        m_nPlayedBytes += (play + size - m_nLastPlayCursor) % size;
        m_nLastPlayCursor = play;
        uint64_t written =
            m_nCompletedBytes + (m_current ? static_cast<uint64_t>(KeptTotal(m_current.get())) : 0);
        if (m_bEnded && m_nPlayedBytes > written + m_format.avgBytesPerSec / 4)
            Stop();
    }
    m_nNextWrite = static_cast<uint32_t>((X + L) % size);
    return S_OK;
}
