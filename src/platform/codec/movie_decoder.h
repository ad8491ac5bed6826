#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/wave_format.h"

namespace yf::codec {

// One decoded picture of a movie as a device-independent bitmap holds it: rows bottom-up, three
// bytes per pixel (blue, green, red), each row starting at a multiple of 4 bytes.
struct MovieFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // (width x 3 + 3) rounded down to a multiple of 4
    double time = 0.0; // seconds on the movie's clock; never before the picture before it
    std::vector<uint8_t> pixels;

    static int32_t PitchFor(int32_t width) { return (width * 3 + 3) & ~3; }
};

// Why a movie cannot be opened, step by step.
enum class MovieOpenError {
    None,
    Source, // the file cannot be read as a media file
    Video,  // no video stream that can be decoded
    Audio,  // a soundtrack whose decoder cannot be opened
    OutOfMemory,
};

// Decodes a movie file on a worker thread of its own: pictures into a small queue of finished
// frames, the soundtrack (when there is one) into PCM of 44,100 Hz, 16 bits, stereo. The owner
// takes the newest frame that is due and reads the PCM; both calls may come from any thread, and
// neither waits for the decoder.
// Pictures and sound keep one clock, the movie's: its 0 is the earliest start of the video and the
// soundtrack, and the PCM begins with silence up to the sound's start. Each picture is due at the
// time the file gives it (its own stamp, or the time inferred from the container's). One whose
// time the file contradicts is damaged and follows the picture before it by a frame duration: a
// time going back, a leap the next stamped picture goes back from, a time more than 10 s before
// the soundtrack's start or after its end, in a silent file a time past the header's end, or where
// the header gives no length, a gap of more than 10 s (the pictures after it go on from it). A
// real gap keeps its length. Where the file gives the soundtrack's end neither in its header nor
// by its stamps, a picture more than 10 s past the sound decoded so far is not queued until the
// sound reaches it or ends, and one then more than 10 s past the sound's end is damage.
// The worker stops at the end of the file, at a read or decode failure that cannot be passed
// over, or when stopped; the destructor stops and joins it.
class MovieDecoder {
public:
    static constexpr size_t kQueuedFrames = 4;         // the decoder runs this far ahead
    // While the soundtrack still needs data, the pictures queued may reach this many, or as many
    // as fit in kMaxQueuedBytes if more: a muxer may put seconds of small pictures before the
    // sound that goes with them, and the clock waits for that sound.
    static constexpr size_t kMaxQueuedFrames = 30;
    static constexpr size_t kMaxQueuedBytes = size_t{64} << 20;
    static constexpr size_t kAudioAheadBytes = 176400; // one second of the PCM

    // Null with the failing step in *error when the file holds no movie this decoder can play.
    static std::unique_ptr<MovieDecoder> Open(const std::string& path, MovieOpenError* error);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool HasAudio() const { return m_hasAudio; }
    // The PCM format of the soundtrack.
    const WaveFormat& AudioFormat() const { return m_audioFormat; }

    // Starts the worker: false when no thread can be started.
    bool Start();
    // Stops the worker and waits for it.
    void Stop();

    // Swaps into *frame the newest decoded frame whose time is at most `clock` (seconds), dropping
    // the older ones, and keeps the buffer *frame held for reuse: false when none is due.
    bool TakeFrame(double clock, MovieFrame* frame);
    // The same, first waiting up to `wait` until every picture up to the clock is decoded (a
    // later one is queued, or the worker has ended), so that a run on a stepped clock shows the
    // same pictures every time.
    bool TakeFrameAt(double clock, MovieFrame* frame, std::chrono::milliseconds wait);
    // The time of the next queued picture, without taking it; none while the queue is empty.
    std::optional<double> NextFrameTime();
    // Copies up to `bytes` bytes of decoded PCM; fewer (maybe none) when the decoder is behind.
    size_t ReadAudio(uint8_t* out, size_t bytes);

    // The worker has ended and every frame has been taken or dropped.
    bool VideoFinished();
    // The worker has ended and every PCM byte has been read (at once without a soundtrack).
    bool AudioFinished();
    // Seconds of soundtrack queued so far on the movie's clock, the silence before it included.
    double DecodedAudioSeconds();
    // Pictures decoded and given their times so far (tests and benchmarks).
    int64_t DecodedFrames();

    struct Impl;

private:
    MovieDecoder();
    void WorkerMain();
    // Waits until the queues have room or the worker is stopped; false when stopped.
    bool WaitForRoom();
    // Queues the pictures the worker has placed (Impl::placed).
    void PushPlaced();
    void PushAudio(const std::vector<uint8_t>& pcm);

    std::unique_ptr<Impl> m_impl; // the decoding state; the worker's alone while it runs
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_hasAudio = false;
    WaveFormat m_audioFormat;
    size_t m_maxQueuedFrames = kMaxQueuedFrames; // while the soundtrack still needs data

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Under m_mutex:
    std::deque<MovieFrame> m_frames;
    std::vector<std::vector<uint8_t>> m_spare; // pixel buffers to reuse
    std::deque<uint8_t> m_audio;
    bool m_stop = false;
    bool m_ended = false;
    int64_t m_decodedFrames = 0;
    uint64_t m_decodedAudioBytes = 0;
};

} // namespace yf::codec
