#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/codec/media_reader.h"
#include "platform/sound/sound_types.h"

// One music reader over one music file: opens it, takes its 44.1 kHz 16-bit PCM output, decodes
// at a pace the program sets, and keeps the decoded bytes that fall inside a byte window of the
// stream in a queue from which the streaming sound reads. The window cuts out the loop region.
class YFWmaReaderCallback : public yf::codec::MediaReaderCallback {
public:
    enum State : int32_t { kClosed = 0, kOpened = 1, kStarted = 2, kEnded = 4, kStartFailed = 5 };
    static constexpr uint32_t kNoWindowEnd = 0xFFFFFFFFu;
    static constexpr int32_t kQueueTarget = 500000;

    YFWmaReaderCallback() = default;
    ~YFWmaReaderCallback() override;
    YFWmaReaderCallback(const YFWmaReaderCallback&) = delete;
    YFWmaReaderCallback& operator=(const YFWmaReaderCallback&) = delete;

    // 0, or the failure: E_FAIL when not closed or unreadable, E_UNEXPECTED without PCM audio.
    int32_t Open(const char* path);
    // From state 1 only: decoding from the start; else state 5 and the failure.
    int32_t Start();
    int32_t Stop();
    int32_t Close();
    int32_t GetState();
    int32_t GetQueuedSampleCount();
    // Copies up to size bytes from the front of the queue; *count the bytes copied. 0.
    int32_t ReadQueued(uint8_t* destination, uint32_t size, uint32_t* count);
    int32_t ClearQueue();
    void Pause() { m_nPaused = 1; }
    void Resume() { m_nPaused = 0; }

    // The runtime's callbacks.
    void OnStatus(yf::codec::MediaStatus status, int32_t result) override;
    int32_t OnSample(uint32_t output, uint64_t time, uint64_t duration, const uint8_t* data,
                     uint32_t bytes) override;
    void OnTime(uint64_t time) override;

    // Read and written by the streaming sound (see its notes on locking).
    std::mutex m_lock;
    uint32_t m_nWindowStart = 0;
    uint32_t m_nWindowEnd = kNoWindowEnd;
    uint32_t m_nDeliveredPosition = 0;
    int32_t m_nKeptTotal = 0;
    std::atomic<int32_t> m_nPaused{0};
    uint32_t m_nQueuedBytes = 0;
    int32_t m_nQueueTarget = kQueueTarget;
    int32_t m_nStartupWindow = 500;  // milliseconds
    int32_t m_nOpenTimeoutMs = 5000; // the longest Open waits for the runtime's answer
    yf::codec::WaveFormat m_outputFormat;

private:
    struct Entry {
        int32_t length;
        std::unique_ptr<uint8_t[]> data;
        int32_t readOffset;
    };
    // Stop with the lock held by the caller's unique_lock (released while waiting).
    void StopLocked(std::unique_lock<std::mutex>& lock);

    std::string m_path;
    uint32_t m_nOutput = 0;
    int32_t m_lastStatusResult = 0;
    yf::sound::NotifyEvent m_statusEvent;
    std::unique_ptr<yf::codec::MediaReader> m_reader;
    std::atomic<int32_t> m_nState{kClosed};
    std::deque<Entry> m_queue;
};

// Reads a music file's loop region from its description ("#loop START END", seconds): 0 with
// both set, or E_FAIL with both untouched.
int32_t ReadWmaLoopPoints(const char* path, double* start, double* end);
// The parsing alone, on a description text.
int32_t ParseWmaLoopPoints(const std::string& description, double* start, double* end);
