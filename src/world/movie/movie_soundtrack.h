#pragma once
#include <condition_variable>
#include <cstdint>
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
// while the decoder is behind). It has ended once everything decoded has been played.
class YFMovieSoundtrack {
public:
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
    // Everything the decoder gave has been played (true also once stopped).
    bool IsFinished();

private:
    void FeederMain();
    // One pass: counts what played, writes up to the lead; false once the end has played.
    bool Feed();
    // Appends at the write offset, then leaves silence behind it.
    void Write(const uint8_t* data, uint32_t bytes);
    void CopyAt(uint32_t offset, const uint8_t* data, uint32_t bytes);

    std::unique_ptr<yf::sound::Buffer> m_buffer;
    yf::codec::MovieDecoder* m_pDecoder = nullptr; // not owned
    std::thread m_feeder;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bStop = false;     // under m_mutex
    bool m_bFinished = false; // under m_mutex
    // The feeder's own (and Start's, before the feeder runs):
    uint32_t m_nLastPlay = 0;
    uint32_t m_nWriteOffset = 0;
    uint64_t m_nPlayed = 0;
    uint64_t m_nWritten = 0;
    uint64_t m_nEnd = UINT64_MAX; // the byte after the last decoded one, once known
};
