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

#include "platform/codec/movie_frame.h"
#include "platform/codec/movie_times.h"
#include "platform/codec/wave_format.h"

namespace yf::codec {

// Why a movie cannot be opened, step by step.
enum class MovieOpenError {
    None,
    Source, // the file cannot be read as a media file
    Video,  // no video stream that can be decoded
    OutOfMemory,
};

// Decodes a movie file on a worker thread of its own: pictures into a small queue of finished
// frames, the soundtrack (when there is one) into PCM of 44,100 Hz, 16 bits, stereo. The owner
// takes the newest frame that is due and reads the PCM; both calls may come from any thread, and
// neither waits for the decoder.
// The worker first reads the whole file and judges its times (MoviePlan, by the rules of
// MovieTimes); it then decodes the file as FFmpeg does, each packet with the stamps judged, and
// places the pictures and the sound on the movie's clock: the PCM's byte 0 plays at the clock's 0,
// and a picture is due at its time on it.
// A soundtrack that cannot be decoded leaves the movie silent.
// The worker reads the file in its order. Picture packets wait compressed until the picture queue
// has room, so that the sound is read on whenever the PCM queued runs below a second, however
// many pictures lie before it, within kMaxBacklogBytes of compressed pictures. It stops at the end
// of the file, at a read failure, or when stopped; the destructor stops and joins it.
class MovieDecoder {
public:
    static constexpr size_t kQueuedFrames = 4;         // pictures decoded ahead
    static constexpr size_t kAudioAheadBytes = 176400; // PCM decoded ahead: one second
    // Compressed picture packets read ahead of the pictures decoded.
    static constexpr size_t kMaxBacklogBytes = size_t{64} << 20;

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

    // The PCM is not kept (no soundtrack plays it): the sound is still decoded and timed, and
    // counts in DecodedAudioSeconds. Before Start.
    void DropSound() { m_dropSound = true; }
    // Starts the worker: false when no thread can be started.
    bool Start();
    // Stops the worker and waits for it.
    void Stop();

    // Swaps into *frame the newest decoded frame whose time is at most `clock` (seconds), dropping
    // the older ones, and keeps the buffer *frame held for reuse: false when none is due.
    bool TakeFrame(double clock, MovieFrame* frame);
    // The same, first waiting up to `wait` until every picture up to the clock is decoded (a
    // later one is queued, the worker has ended, or it waits for its queues to be drained), so
    // that a run on a stepped clock shows the same pictures every time.
    bool TakeFrameAt(double clock, MovieFrame* frame, std::chrono::milliseconds wait);
    // The time of the next queued picture, without taking it; none while the queue is empty.
    std::optional<double> NextFrameTime();
    // Copies up to `bytes` bytes of decoded PCM; fewer (maybe none) when the decoder is behind.
    size_t ReadAudio(uint8_t* out, size_t bytes);

    // Every picture has been put out (the worker may still wait to put out sound) and every frame
    // has been taken or dropped.
    bool VideoFinished();
    // The soundtrack has been decoded to its end and every PCM byte has been read (at once without
    // a soundtrack, once the worker has ended).
    bool AudioFinished();
    // Seconds of soundtrack decoded so far on the movie's clock, its silences included.
    double DecodedAudioSeconds();
    // Where the movie ends on its clock, as its whole file was judged before it played: the later
    // of its last picture's end and its sound's (NaN: not known yet, or not judged).
    double PlannedEnd();
    // Pictures decoded and given their times so far (tests and benchmarks).
    int64_t DecodedFrames();

    struct Impl;

private:
    enum class Work { Stop, Plan, Publish, Read, DecodePicture, FlushPictures, Finish };

    MovieDecoder();
    void WorkerMain();
    // What the worker does next, waiting until there is something; under m_mutex.
    Work NextWork(std::unique_lock<std::mutex>& lock);
    // Reads the whole file and judges its times; false where stopped first.
    bool Plan();
    // Reads one packet: a picture packet joins the backlog, a sound packet is decoded at once.
    void Read();
    void DecodePicture(); // the first packet of the backlog
    void DrainPictures();
    void DrainSound(bool flush);
    // Hands what the times have put out to the owner's queues.
    void Publish();

    std::unique_ptr<Impl> m_impl; // the decoding state; the worker's alone while it runs
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_hasAudio = false;
    bool m_dropSound = false;
    WaveFormat m_audioFormat;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Under m_mutex:
    std::deque<MovieFrame> m_frames;
    std::vector<std::vector<uint8_t>> m_spare; // pixel buffers to reuse
    std::deque<uint8_t> m_audio;
    uint64_t m_audioRead = 0; // PCM bytes read by the owner
    bool m_stop = false;
    bool m_ended = false;
    bool m_soundDone = false; // every PCM byte has been queued
    // The worker waits for the owner: it can go no further until pictures are taken or PCM read.
    bool m_waitingForOwner = false;
    int64_t m_decodedFrames = 0;
    double m_decodedAudioSeconds = 0.0;
    double m_plannedEnd = std::numeric_limits<double>::quiet_NaN();
    bool m_picturesDone = false;
};

} // namespace yf::codec
