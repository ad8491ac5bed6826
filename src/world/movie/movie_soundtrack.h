#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace yf::codec {
class MovieDecoder;
}
namespace yf::sound {
class Buffer;
class Device;
} // namespace yf::sound

// The soundtrack of a playing movie: a looping sound buffer of one second that a feeder thread of
// its own keeps filled half a second ahead of the play cursor with the decoder's PCM (silence
// while the decoder is behind). It keeps a record of where in what the device plays the decoder's
// PCM lies, so that what has been heard of it can be told apart from the silence of its own (and
// from what it skipped when late). It has ended once everything decoded has been heard.
class YFMovieSoundtrack {
public:
    // What has been heard of the decoder's PCM at one reading of the device.
    struct Heard {
        double seconds = 0.0;     // the decoder's PCM heard so far, in seconds of it
        bool running = false;     // what is heard now is the decoder's PCM, not silence of its own
        bool ended = false;       // all of the decoder's PCM has been heard (or it was stopped)
        uint64_t deviceBytes = 0; // bytes the device has played, its own silence too
        double latency = 0.0;     // seconds from the device's mixer to the listener
    };
    // The longest latency believed of a device.
    static constexpr double kMaxLatency = 1.0;

    static constexpr uint32_t kBufferBytes = 176400; // one second of 44,100 Hz 16-bit stereo
    static constexpr uint32_t kLeadBytes = 88200;    // filled this far ahead of the play cursor
    // Below this lead, silence keeps the cursor fed; more than a device takes ahead of its cursor.
    static constexpr uint32_t kMinLeadBytes = 32768;
    // Kept between the device's write cursor and the next byte written.
    static constexpr uint32_t kMarginBytes = 8192;

    YFMovieSoundtrack() = default;
    // Stops the feeder and the buffer.
    ~YFMovieSoundtrack();
    YFMovieSoundtrack(const YFMovieSoundtrack&) = delete;
    YFMovieSoundtrack& operator=(const YFMovieSoundtrack&) = delete;

    // Makes the buffer on the device at the volume (hundredths of a decibel), starts the feeder
    // and plays: 0, or the sound layer's failure (nothing is left running then).
    int32_t Start(yf::sound::Device* device, yf::codec::MovieDecoder* decoder, int32_t volume);
    // Stops the feeder (waiting for it) and destroys the buffer. The decoder must outlive Start
    // until Stop.
    void Stop();
    // Everything the decoder gave has been heard (true also once stopped).
    bool IsFinished();
    // Reads the device: what of the decoder's PCM has been heard. Main thread (the owner's).
    Heard GetHeard();

private:
    void FeederMain();
    // One pass: counts what played, writes up to the lead; false once the end has played.
    bool Feed();
    // Appends at the write offset, then leaves silence behind it.
    void Write(const uint8_t* data, uint32_t bytes);
    void CopyAt(uint32_t offset, const uint8_t* data, uint32_t bytes);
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
    bool m_bFinished = false;        // under m_mutex
    std::deque<Span> m_spans;        // under m_mutex, in order
    uint64_t m_nPcmEnd = UINT64_MAX; // under m_mutex: the byte after the last PCM byte, once known
    uint32_t m_nBytesPerSecond = 0;
    uint32_t m_nAlign = 1;
    Heard m_lastHeard; // under m_mutex
    // The feeder's own (and Start's, before the feeder runs):
    uint32_t m_nLastPlay = 0;
    uint32_t m_nWriteOffset = 0;
    uint64_t m_nPlayed = 0;
    uint64_t m_nWritten = 0;
    uint64_t m_nEnd = UINT64_MAX;  // the byte after the last PCM byte, once the decoder has ended
    uint64_t m_nPcmRead = 0;       // PCM bytes read from the decoder
    uint64_t m_nPcmWrittenEnd = 0; // the byte after the last PCM byte written
};
