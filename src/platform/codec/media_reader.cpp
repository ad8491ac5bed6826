/*
 * Decodes a music file on a worker thread and hands the PCM to a callback, paced by a time limit
 * the user raises. The calling thread and the worker share the limit and the stop flag under one
 * mutex, and a condition variable wakes the worker when either changes. The decoder has no lock:
 * it is replaced or dropped while no worker runs, so a successful Open comes before Start, and
 * Stop before another Open or Start.
 */
#include "platform/codec/media_reader.h"

#include <vector>

namespace yf::codec {
namespace {
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr uint64_t kUnitsPerSecond = 10000000;
} // namespace

MediaReader::~MediaReader() {
    if (m_worker.joinable()) {
        {
            // Set under the lock, so that the worker cannot miss the wake-up between testing the
            // flag and waiting.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_worker.join();
    }
}

int32_t MediaReader::Open(const std::string& path, MediaReaderCallback* callback) {
    m_path = path;
    m_callback = callback;
    m_decoder = MusicDecoder::Open(path, nullptr);
    int32_t result = m_decoder ? 0 : kFail;
    if (m_callback)
        m_callback->OnStatus(MediaStatus::Opened, result);
    return result;
}

bool MediaReader::GetOutputFormat(uint32_t output, WaveFormat* format) const {
    if (!m_decoder || output != 0 || !format)
        return false;
    *format = m_decoder->OutputFormat();
    return true;
}

int32_t MediaReader::Start() {
    // The worker stays joinable after the end of the file, so a second Start fails until Stop has
    // joined it. The worker calls the callback unchecked, so it must not be null here.
    if (!m_decoder || m_worker.joinable())
        return kFail;
    // Every start decodes from the beginning.
    auto fresh = MusicDecoder::Open(m_path, nullptr);
    if (!fresh)
        return kFail;
    m_decoder = std::move(fresh);
    {
        std::lock_guard lock(m_mutex);
        m_deliverUntil = 0;
        m_stop = false;
    }
    m_worker = std::thread([this] { WorkerMain(); });
    return 0;
}

void MediaReader::DeliverTime(uint64_t time) {
    {
        std::lock_guard lock(m_mutex);
        m_deliverUntil = time;
    }
    m_cv.notify_all();
}

// Joins the worker, so it must not be called from a callback running on that thread.
int32_t MediaReader::Stop() {
    if (m_worker.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_worker.join();
    }
    if (m_callback)
        m_callback->OnStatus(MediaStatus::Stopped, 0);
    return 0;
}

int32_t MediaReader::Close() {
    if (m_worker.joinable())
        Stop();
    // The worker uses the decoder, so it goes only after the join.
    m_decoder.reset();
    if (m_callback)
        m_callback->OnStatus(MediaStatus::Closed, 0);
    return 0;
}

void MediaReader::WorkerMain() {
    m_callback->OnStatus(MediaStatus::Started, 0);
    const uint64_t bytesPerSecond = m_decoder->OutputFormat().avgBytesPerSec;
    uint64_t delivered = 0;
    std::vector<uint8_t> piece;
    bool havePiece = false;
    bool atEnd = false;
    // No limit reported yet; this value lets even the first limit, 0, be reported.
    uint64_t reportedUntil = UINT64_MAX;
    for (;;) {
        if (!havePiece && !atEnd) {
            int rc = m_decoder->ReadPiece(&piece);
            if (rc < 0) {
                m_callback->OnStatus(MediaStatus::Error, kFail);
                break;
            }
            atEnd = rc == 0;
            havePiece = !piece.empty();
        }
        if (!havePiece && atEnd) {
            m_callback->OnStatus(MediaStatus::EndOfFile, 0);
            break;
        }
        if (!havePiece)
            continue;
        // Computed from the total bytes, so rounding does not add up: at 176,400 bytes per second,
        // 88,200 bytes give 5,000,000.
        uint64_t time = delivered * kUnitsPerSecond / bytesPerSecond;
        uint64_t until;
        {
            std::unique_lock lock(m_mutex);
            if (m_stop)
                break;
            until = m_deliverUntil;
            if (time >= until && until == reportedUntil) {
                // Waiting for the user to allow more.
                m_cv.wait(lock, [&] { return m_stop || m_deliverUntil != until; });
                continue;
            }
        }
        // Called without the lock, so OnTime may itself call DeliverTime. A piece starting below
        // the limit is delivered whole, even if it ends beyond it.
        if (time >= until) {
            reportedUntil = until;
            m_callback->OnTime(until);
            continue;
        }
        uint64_t duration = piece.size() * kUnitsPerSecond / bytesPerSecond;
        m_callback->OnSample(0, time, duration, piece.data(), static_cast<uint32_t>(piece.size()));
        delivered += piece.size();
        havePiece = false;
    }
    // After the end the worker idles until stopped, as the runtime keeps its reader open.
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_stop; });
}

} // namespace yf::codec
