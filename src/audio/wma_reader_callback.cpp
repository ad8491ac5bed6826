/*
 * Decodes a music file in the background and queues the PCM that falls inside a byte window for
 * another thread to read. Open waits for the reader's status, Start begins a run, and from then on
 * OnSample fills the queue while OnTime sets the pace by how full it is; ReadQueued drains it. The
 * queue and its byte count are shared under m_lock, and m_statusEvent carries status answers back
 * to the waiting caller. A further run needs Stop first, since Start accepts just the opened
 * state. The loop point functions at the end work without a reader.
 */
#include "audio/wma_reader_callback.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "io/game_path.h"
#include "platform/codec/music_decoder.h"

using yf::codec::MediaStatus;
using yf::sound::E_FAIL;
using yf::sound::E_UNEXPECTED;

namespace {

constexpr uint64_t kUnitsPerMs = 10000;
constexpr size_t kPathLimit = 260;
constexpr size_t kDescriptionLimit = 1000;
constexpr size_t kLineLimit = 999;

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Music paths come as the sound manager builds them: the current folder, then a game path with
// backslashes ("...\data\bgm\BGM01.wma"); the game path part is looked up inside the game folder
// without regard to case, and never leaves it. A path without backslashes is a real path (tools,
// tests) and is taken as it is.
std::string ResolveMusicPath(const std::string& path) {
    if (path.find('\\') == std::string::npos)
        return path;
    std::error_code ec;
    std::string relative = path;
    std::string cwd = std::filesystem::current_path(ec).string();
    // The separator test keeps a folder that merely begins with the same letters from matching.
    // With the current folder "/game", "/game\data\bgm\BGM01.wma" becomes "data\bgm\BGM01.wma",
    // while "/game2\data" is left whole.
    if (!ec && !cwd.empty() && relative.size() > cwd.size() && relative.compare(0, cwd.size(), cwd) == 0 &&
        (relative[cwd.size()] == '\\' || relative[cwd.size()] == '/'))
        relative = relative.substr(cwd.size() + 1);
    std::optional<std::string> resolved = yf::ResolveGamePath(relative);
    return resolved ? *resolved : std::string(); // missing or refused: opening fails
}

} // namespace

YFWmaReaderCallback::~YFWmaReaderCallback() {
    if (GetState() != kClosed)
        Close();
    m_reader.reset();
    ClearQueue();
}

int32_t YFWmaReaderCallback::Open(const char* path) {
    m_path = path ? path : "";
    // Held through the wait for the status below. OnStatus therefore has to signal without taking
    // this lock, or the open could end only by its timeout.
    std::lock_guard lock(m_lock);
    if (m_nState != kClosed)
        return E_FAIL;
    if (m_path.empty() || m_path.size() >= kPathLimit)
        return E_FAIL;
    m_reader = std::make_unique<yf::codec::MediaReader>();
    // Cleared before the request, so that a signal left from an earlier status cannot pass for the
    // answer to this one.
    m_statusEvent.Reset();
    m_reader->Open(ResolveMusicPath(m_path), this);
    auto fail = [&](int32_t result) {
        m_reader.reset();
        m_nState = kClosed;
        return result;
    };
    // The runtime answers with its "opened" status; one that never answers fails the open
    // rather than hold the reader lock for ever.
    if (!m_statusEvent.Wait(m_nOpenTimeoutMs)) {
        m_reader->Close();
        return fail(E_FAIL);
    }
    if (int32_t result = m_lastStatusResult; result < 0) {
        m_reader->Close();
        return fail(result);
    }
    bool found = false;
    // The first 44100 Hz 16-bit PCM output wins, whatever its channel count; OnSample later drops
    // the samples of other outputs by this index.
    for (uint32_t i = 0; i < m_reader->GetOutputCount() && !found; ++i) {
        yf::codec::WaveFormat format;
        if (m_reader->GetOutputFormat(i, &format) && format.IsPcm() && format.samplesPerSec == 44100 &&
            format.bitsPerSample == 16) {
            m_nOutput = i;
            m_outputFormat = format;
            found = true;
        }
    }
    if (!found) {
        m_reader->Close();
        return fail(E_UNEXPECTED);
    }
    m_nState = kOpened;
    return 0;
}

int32_t YFWmaReaderCallback::Start() {
    std::lock_guard lock(m_lock);
    if (m_nState != kOpened || !m_reader) {
        m_nState = kStartFailed;
        return E_FAIL;
    }
    // Window positions are counted in bytes from the start of a run, so each run begins at 0. The
    // queue is not emptied here or in Stop; that is left to ClearQueue.
    m_nDeliveredPosition = 0;
    // The kept total counts this run only: a reader restarted for a later pass must not count
    // its earlier pass again, or the music's end would be reckoned too late.
    m_nKeptTotal = 0;
    int32_t rc = m_reader->Start();
    if (rc < 0) {
        m_nState = kStartFailed;
        return rc;
    }
    m_nState = kStarted;
    m_nPaused = 0;
    return 0;
}

// Entered and left with the lock held, but it is released in between, so state and queue may have
// changed on return. Close reads the state after this call for that reason.
void YFWmaReaderCallback::StopLocked(std::unique_lock<std::mutex>& lock) {
    if (m_nState == kStarted && m_reader) {
        m_statusEvent.Reset();
        // The worker may be inside OnSample waiting for this lock: wait with it released.
        lock.unlock();
        m_reader->Stop();
        m_statusEvent.Wait(0);
        lock.lock();
    } else if (m_nState == kEnded && m_reader) {
        lock.unlock();
        m_reader->Stop();
        lock.lock();
    }
}

int32_t YFWmaReaderCallback::Stop() {
    std::unique_lock lock(m_lock);
    StopLocked(lock);
    m_nState = kOpened;
    return 0;
}

int32_t YFWmaReaderCallback::Close() {
    std::unique_lock lock(m_lock);
    StopLocked(lock);
    int32_t state = m_nState;
    int32_t result = 0;
    if (state >= kOpened && state <= kEnded && m_reader) {
        lock.unlock();
        m_reader->Close();
        lock.lock();
    } else {
        result = E_FAIL;
    }
    // Whatever the result, the reader is destroyed and the state ends closed, so a second Close
    // returns E_FAIL and changes nothing more.
    lock.unlock();
    m_reader.reset();
    m_nState = kClosed;
    return result;
}

int32_t YFWmaReaderCallback::GetState() {
    return m_nState;
}

int32_t YFWmaReaderCallback::GetQueuedSampleCount() {
    std::lock_guard lock(m_lock);
    return static_cast<int32_t>(m_queue.size());
}

int32_t YFWmaReaderCallback::ReadQueued(uint8_t* destination, uint32_t size, uint32_t* count) {
    std::vector<std::unique_ptr<uint8_t[]>> done; // freed after the lock is left
    uint32_t copied = 0;
    {
        std::lock_guard lock(m_lock);
        // Whole entries are moved out and a larger one is read in part. With two entries of 4096
        // bytes and a size of 6000, the first goes entirely and the second gives 1904, keeping
        // 2192 for the next call. An empty queue still returns 0, so a shortage shows only in the
        // count.
        while (!m_queue.empty() && copied < size) {
            Entry& e = m_queue.front();
            uint32_t left = static_cast<uint32_t>(e.length - e.readOffset);
            uint32_t wanted = size - copied;
            if (left > wanted) {
                std::copy(e.data.get() + e.readOffset, e.data.get() + e.readOffset + wanted,
                          destination + copied);
                e.readOffset += static_cast<int32_t>(wanted);
                copied += wanted;
                break;
            }
            std::copy(e.data.get() + e.readOffset, e.data.get() + e.length, destination + copied);
            copied += left;
            done.push_back(std::move(e.data));
            m_queue.pop_front();
        }
        m_nQueuedBytes -= copied;
    }
    if (count)
        *count = copied;
    return 0;
}

int32_t YFWmaReaderCallback::ClearQueue() {
    // Declared before the lock guard and so destroyed after it: the entries are freed once the
    // lock is released.
    std::deque<Entry> gone;
    std::lock_guard lock(m_lock);
    gone.swap(m_queue);
    m_nQueuedBytes = 0;
    return 0;
}

void YFWmaReaderCallback::OnStatus(MediaStatus status, int32_t result) {
    switch (status) {
    case MediaStatus::Opened:
    case MediaStatus::Stopped:
    case MediaStatus::Closed:
        // The result is stored before the event is set, because Open reads it as soon as its wait
        // returns.
        m_lastStatusResult = result;
        m_statusEvent.Set();
        break;
    case MediaStatus::Started:
        // The first time request of a run; each OnTime then makes the next one. A startup window
        // of 2000 ms is passed as 20000000 units.
        if (m_reader)
            m_reader->DeliverTime(static_cast<uint64_t>(m_nStartupWindow) * kUnitsPerMs);
        m_nState = kStarted;
        break;
    case MediaStatus::EndOfFile:
    case MediaStatus::Error:
        m_nState = kEnded;
        break;
    }
}

int32_t YFWmaReaderCallback::OnSample(uint32_t output, uint64_t, uint64_t, const uint8_t* data,
                                      uint32_t bytes) {
    if (output != m_nOutput)
        return 0;
    uint64_t pos = m_nDeliveredPosition;
    uint64_t end = pos + bytes;
    uint64_t windowEnd = m_nWindowEnd;
    if (pos < windowEnd) {
        // Keeps the overlap of this sample with the window, whose end is exclusive. For 4096 bytes
        // at position 4096 and a window from 6000 to 100000, from is 6000 and to is 8192, so 2192
        // bytes are copied starting 1904 into the data. The copy is made before locking, which
        // keeps ReadQueued from waiting on it.
        uint64_t from = std::max<uint64_t>(pos, m_nWindowStart);
        uint64_t to = std::min(end, windowEnd);
        if (to > from && to - from <= 0xFF000000u) {
            uint32_t length = static_cast<uint32_t>(to - from);
            std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[length]);
            if (copy) {
                std::copy(data + (from - pos), data + (to - pos), copy.get());
                std::lock_guard lock(m_lock);
                m_nQueuedBytes += length;
                m_nKeptTotal += static_cast<int32_t>(length);
                m_queue.push_back(Entry{static_cast<int32_t>(length), std::move(copy), 0});
            }
        }
    }
    // Advances even past bytes that were not kept, since OnTime finds the end of the window by it.
    // It stops at the 32-bit maximum; wrapping to 0 would bring later bytes back into the window.
    m_nDeliveredPosition = static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFFu));
    return 0;
}

void YFWmaReaderCallback::OnTime(uint64_t time) {
    int32_t state = m_nState;
    if (state == kEnded || state == kClosed || state == kOpened)
        return;
    uint64_t next;
    int sleep;
    {
        std::lock_guard lock(m_lock);
        // Returning without another time request breaks the chain of OnTime calls, and the run
        // counts as ended although queued bytes may still wait to be read.
        if (m_nDeliveredPosition >= m_nWindowEnd) {
            if (m_nState == kStarted)
                m_nState = kEnded;
            return;
        }
        uint32_t q = m_nQueuedBytes;
        uint32_t target = static_cast<uint32_t>(m_nQueueTarget);
        bool paused = m_nPaused != 0;
        // Steers the queue towards its target. With a target of 100000 bytes, 40000 queued asks
        // for 60 ms more and sleeps 20, 150000 asks for 15 and sleeps 50, and 250000 asks for 1
        // and sleeps 300. The test for twice the target must come before the plain one, which
        // would also match it.
        if (q < target / 2) {
            next = time + (paused ? 20 : 60) * kUnitsPerMs;
            sleep = paused ? 40 : 20;
        } else if (q > 2 * target) {
            next = time + 1 * kUnitsPerMs;
            sleep = 300;
        } else if (q > target) {
            next = time + 15 * kUnitsPerMs;
            sleep = 50;
        } else {
            next = time + 30 * kUnitsPerMs;
            sleep = paused ? 60 : 20;
        }
    }
    // Done after the lock is left, so that the sleep of up to 300 ms does not hold up ReadQueued.
    m_reader->DeliverTime(next);
    SleepMs(sleep);
}

int32_t ParseWmaLoopPoints(const std::string& description, double* start, double* end) {
    std::string text = description.substr(0, kDescriptionLimit - 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t stop = nl == std::string::npos ? text.size() : nl;
        size_t lineEnd = stop;
        if (lineEnd > pos && text[lineEnd - 1] == '\r' && nl != std::string::npos)
            --lineEnd; // "\r\n"
        std::string line = text.substr(pos, std::min(lineEnd - pos, kLineLimit));
        pos = nl == std::string::npos ? text.size() : nl + 1;
        // The first line with this prefix decides: "#loop 12.5 98.25" gives 12.5 and 98.25, while
        // one with a single value fails without trying later lines and leaves both outputs
        // untouched. A value that is not a number reads as 0.
        if (line.compare(0, 6, "#loop ") != 0)
            continue;
        size_t at = 6;
        auto token = [&](std::string* out) {
            while (at < line.size() &&
                   (line[at] == ' ' || line[at] == '\t' || line[at] == '\r' || line[at] == '\n'))
                ++at;
            if (at >= line.size())
                return false;
            size_t from = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\n')
                ++at;
            *out = line.substr(from, at - from);
            return true;
        };
        std::string first, second;
        if (!token(&first) || !token(&second))
            return E_FAIL;
        if (start)
            *start = std::atof(first.c_str());
        if (end)
            *end = std::atof(second.c_str());
        return 0;
    }
    return E_FAIL;
}

int32_t ReadWmaLoopPoints(const char* path, double* start, double* end) {
    if (!path || std::string(path).size() >= kPathLimit)
        return E_FAIL;
    std::string description;
    int found = yf::codec::ReadMediaDescription(ResolveMusicPath(path), &description);
    // A file that cannot be read and one without a description both return E_FAIL; they differ
    // just in the printed message.
    if (found < 0) {
        std::printf("Could not open outfile %s (hr=0x%08x).\n", path, static_cast<unsigned>(E_FAIL));
        return E_FAIL;
    }
    if (found == 0) {
        std::printf("GetAttributeByName failed for Attribute name Description (hr=0x%08x).\n",
                    static_cast<unsigned>(E_FAIL));
        return E_FAIL;
    }
    return ParseWmaLoopPoints(description, start, end);
}
