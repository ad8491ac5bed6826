#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "audio/sound.h"

class YFWmaReaderCallback;

// Where a loop point of `seconds` lies in the decoded stream of `bytesPerSecond`, as the readers'
// windows take it: truncated to whole 4-byte steps, 0 for a point at or before the start, the
// largest multiple of 4 within 2^31 - 1 beyond it.
uint32_t LoopBytePosition(uint32_t bytesPerSecond, double seconds);

// The music: a ring buffer of N notification blocks of S bytes, refilled block by block from the
// music reader whenever the device reports a block played. Plays the music `play count` times
// (0: forever), every pass but the first from the loop start and every pass but the last to the
// loop end, with a second reader decoding ahead for the next pass; stops itself after the last.
class YFStreamingSound : public YFSound {
public:
    // Takes the reader (opened) and starts it for pass 0.
    YFStreamingSound(std::unique_ptr<yf::sound::Buffer> buffer, uint32_t notifySize, const char* path,
                     int32_t playCount, double loopStart, double loopEnd,
                     std::unique_ptr<YFWmaReaderCallback> reader);
    // Waits for a running refill, then destroys both readers.
    ~YFStreamingSound() override;

    // The first fill: what the current reader has queued, whole blocks, silence after it.
    int32_t FillBuffer(yf::sound::Buffer* buffer, bool repeat) override;
    // Clears the cursors and the silence flag, restores a lost buffer (refilling it) and rewinds.
    int32_t Reset();
    // The refill of one block (the notification thread).
    int32_t HandleNotification(int32_t unused);

    // State for the owner's checks and tests, safe beside a running refill.
    YFWmaReaderCallback* GetCurrentReader() const {
        std::lock_guard lock(m_lock);
        return m_current.get();
    }
    YFWmaReaderCallback* GetNextReader() const {
        std::lock_guard lock(m_lock);
        return m_next.get();
    }
    uint32_t GetNextWriteOffset() const { return Locked(m_handlerLock, m_nNextWrite); }
    int32_t GetPassesCompleted() const { return Locked(m_handlerLock, m_nPasses); }
    bool HasEnded() const { return Locked(m_handlerLock, m_bEnded); }
    bool IsSilent() const { return Locked(m_handlerLock, m_bSilence); }
    const yf::codec::WaveFormat& GetFormat() const { return m_format; }

private:
    // A copy of the member taken under the lock (the reference reads nothing before it).
    template <typename T> static T Locked(std::mutex& lock, const T& member) {
        std::lock_guard guard(lock);
        return member;
    }
    static uint64_t NowMs();
    // Windows of the reader for pass p, then its start.
    void PrepareReader(YFWmaReaderCallback* reader, int32_t pass);
    // A new reader on the music path for pass p (null when it cannot be opened).
    void OpenReaderFor(std::unique_ptr<YFWmaReaderCallback>* slot, int32_t pass, int32_t startupWindow,
                       bool pause);
    int32_t FirstFill(yf::sound::Buffer* buffer);

    uint32_t m_nNotifySize;
    uint32_t m_nNextWrite = 0;
    uint32_t m_nLastPlayCursor = 0;
    uint64_t m_nPlayedBytes = 0;
    bool m_bSilence = false;
    uint64_t m_nSilenceStart = 0;
    std::unique_ptr<YFWmaReaderCallback> m_current;
    std::unique_ptr<YFWmaReaderCallback> m_next;
    uint64_t m_nReaderStartTime = 0;
    yf::codec::WaveFormat m_format;
    int32_t m_nPlayCount;
    int32_t m_nPasses = 0;
    double m_dLoopStart;
    double m_dLoopEnd;
    bool m_bEnded = false;
    uint64_t m_nCompletedBytes = 0;
    std::string m_path;
    mutable std::mutex m_lock; // the two reader pointers
    // A refill, a first fill or a reset in progress: the notification thread's refill and the
    // command thread's start never run together, and the destructor waits for either.
    mutable std::mutex m_handlerLock;
};
