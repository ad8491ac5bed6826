#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace yf::codec {
class MovieDecoder;
}
namespace yf::sound {
class Buffer;
class Device;
} // namespace yf::sound

// The soundtrack of a playing movie: a looping sound buffer of one second that a feeder thread of
// its own keeps filled half a second ahead of the device with the decoder's PCM. The buffer silences
// what the device takes, so while the decoder is behind (or the feeder is late) the device plays
// silence of the buffer's own. The feeder counts what was played from the device's own count,
// which loses no pass of the ring however late it comes, and keeps a record of where in what the
// device plays the decoder's PCM lies, so that what has been heard of it can be told apart from
// the buffer's silence. It has ended once everything decoded has been heard.
class YFMovieSoundtrack {
public:
    // What has been heard of the decoder's PCM at one reading of the device.
    struct Heard {
        // The decoder's PCM heard so far, in seconds of it. Before its first byte is heard, less
        // than 0 by the buffer's silence still to play before it (where no PCM has come yet, at
        // least what the device has taken).
        double seconds = 0.0;
        bool running = false;     // what is heard now is the decoder's PCM, not silence of its own
        bool ended = false;       // all of the decoder's PCM has been heard (or it was stopped)
        uint64_t deviceBytes = 0; // bytes the device has played, its own silence too
        double latency = 0.0;     // seconds from the device's mixer to the listener
    };
    // The longest latency believed of a device.
    static constexpr double kMaxLatency = 1.0;

    static constexpr uint32_t kBufferBytes = 176400; // one second of 44,100 Hz 16-bit stereo
    static constexpr uint32_t kLeadBytes = 88200;    // filled this far ahead of the device

    YFMovieSoundtrack() = default;
    // Stops the feeder and the buffer.
    ~YFMovieSoundtrack();
    YFMovieSoundtrack(const YFMovieSoundtrack&) = delete;
    YFMovieSoundtrack& operator=(const YFMovieSoundtrack&) = delete;

    // Makes the buffer on the device at the volume (hundredths of a decibel), starts the feeder
    // and plays: 0, or the sound layer's failure (nothing is left running then). `begun`: the
    // decoder's PCM is written from the start; otherwise the buffer waits to play until Begin.
    int32_t Start(yf::sound::Device* device, yf::codec::MovieDecoder* decoder, int32_t volume,
                  bool begun = true);
    // The decoder's PCM goes to the device from now on (the owner is ready to show pictures), its
    // first byte heard `after` seconds from now (at most kMaxLatency), or as soon after as the
    // device can.
    void Begin(double after = 0.0);
    // Stops the feeder (waiting for it) and destroys the buffer. The decoder must outlive Start
    // until Stop.
    void Stop();
    // Everything the decoder gave has been heard (true also once stopped).
    bool IsFinished();
    // Reads the device: what of the decoder's PCM has been heard. Main thread (the owner's).
    Heard GetHeard();

    // Tests of a feeder that comes late: while held, the feeder thread makes no pass of its own,
    // and FeedOnce makes one; `beforeWrite` runs in it between the read of the decoder's PCM and
    // its write, where the device may take on.
    void HoldFeeder(bool held);
    void FeedOnce(const std::function<void()>& beforeWrite = {});

private:
    void FeederMain();
    // One pass: counts what played, writes up to the lead; false once the end has played.
    bool Feed(const std::function<void()>& beforeWrite);
    // The bytes the device's latency spans (at most kMaxLatency).
    uint64_t LatencyBytes(double latency) const;
    // Bytes of what the buffer plays that have been heard, of those the device has played.
    uint64_t HeardBytes(uint64_t played, double latency) const;
    // Notes that the decoder's next PCM bytes go to the buffer's byte `at` on.
    void Record(uint64_t at, uint64_t bytes);

    // A stretch of what the buffer plays that is the decoder's PCM.
    struct Span {
        uint64_t at = 0;  // the first byte, counted from the buffer's first
        uint64_t pcm = 0; // the decoder's PCM byte it holds
        uint64_t bytes = 0;
    };

    std::unique_ptr<yf::sound::Buffer> m_buffer;
    yf::codec::MovieDecoder* m_pDecoder = nullptr; // not owned
    std::thread m_feeder;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bStop = false;            // under m_mutex
    bool m_bHeld = false;            // under m_mutex: the feeder waits for FeedOnce
    bool m_bBegun = true;            // under m_mutex: the decoder's PCM may be written
    bool m_bFinished = false;        // under m_mutex
    std::deque<Span> m_spans;        // under m_mutex, in order
    uint64_t m_nPcmEnd = UINT64_MAX; // under m_mutex: the byte after the last PCM byte, once known
    uint64_t m_nNextAt = 0;          // under m_mutex: where the next PCM byte will go at the soonest
    uint32_t m_nBytesPerSecond = 0;
    uint32_t m_nAlign = 1;
    Heard m_lastHeard;      // under m_mutex
    std::mutex m_feedMutex; // one pass at a time
    // The feeder's own (under m_feedMutex):
    uint64_t m_nWritten = 0;       // the byte after the last one written (or skipped)
    uint64_t m_nEnd = UINT64_MAX;  // the byte after the last PCM byte, once the decoder has ended
    uint64_t m_nPcmRead = 0;       // PCM bytes read from the decoder
    uint64_t m_nPcmWrittenEnd = 0; // the byte after the last PCM byte written
    std::vector<uint8_t> m_chunk;
};
